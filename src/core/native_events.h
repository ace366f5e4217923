#pragma once
// Every event the native side sends to the pages, by name, with how it travels and whether a page hears
// it. The page keeps its own table of the events it listens to; a page test holds the two together.
#include <array>
#include <string_view>

namespace vorn {

// An event addressed to one window still reaches the listeners of every page that listen regardless
// of the target (the launcher bar, Listen, its rail and Vision all follow one window's visibility).
// A chat stream's pieces are the exception: they belong to the window that asked, and no other page
// ever sees them.
enum class Delivery { every_page, addressed_window_only };
enum class Heard { by_pages, by_no_page };

struct NativeEvent {
  std::string_view name;
  Delivery delivery;
  Heard heard;
  constexpr operator std::string_view() const { return name; }
};

namespace native_event {

using enum Delivery;
using enum Heard;

inline constexpr NativeEvent window_visibility_changed{"window-visibility-changed", every_page, by_pages};
inline constexpr NativeEvent dock_zone_changed{"dock-zone-changed", every_page, by_pages};
inline constexpr NativeEvent conversationhistory_show{"conversationhistory:show", every_page, by_pages};
inline constexpr NativeEvent notch_notification{"notch:notification", every_page, by_pages};
inline constexpr NativeEvent toggle_background_opacity{"toggle-background-opacity", every_page, by_pages};
inline constexpr NativeEvent adjust_background_opacity{"adjust-background-opacity", every_page, by_pages};
// The keyboard choice of a suggestion: no view picks suggestions by index (left open by the Parts on
// suggestions and on the bridge).
inline constexpr NativeEvent select_suggestion_by_index{"select-suggestion-by-index", every_page, by_no_page};
inline constexpr NativeEvent update_progress{"update:progress", every_page, by_pages};
inline constexpr NativeEvent update_ready{"update:ready", every_page, by_pages};
inline constexpr NativeEvent auth_callback_success{"auth:callback-success", every_page, by_pages};
inline constexpr NativeEvent auth_callback_error{"auth:callback-error", every_page, by_pages};
inline constexpr NativeEvent auth_signed_out{"auth:signed-out", every_page, by_pages};
inline constexpr NativeEvent notes_created{"notes:created", every_page, by_pages};
inline constexpr NativeEvent notes_updated{"notes:updated", every_page, by_pages};
inline constexpr NativeEvent notes_deleted{"notes:deleted", every_page, by_pages};
inline constexpr NativeEvent notes_cleared{"notes:cleared", every_page, by_pages};
inline constexpr NativeEvent notes_cleanup{"notes:cleanup", every_page, by_pages};
inline constexpr NativeEvent conversations_created{"conversations:created", every_page, by_pages};
inline constexpr NativeEvent conversations_updated{"conversations:updated", every_page, by_pages};
inline constexpr NativeEvent conversations_deleted{"conversations:deleted", every_page, by_pages};
inline constexpr NativeEvent conversations_cleanup{"conversations:cleanup", every_page, by_pages};
inline constexpr NativeEvent text_chat_chunk{"text-chat-chunk", addressed_window_only, by_pages};
inline constexpr NativeEvent text_chat_end{"text-chat-end", addressed_window_only, by_pages};
inline constexpr NativeEvent realtime_connected{"realtime:connected", every_page, by_pages};
inline constexpr NativeEvent realtime_disconnected{"realtime:disconnected", every_page, by_pages};
inline constexpr NativeEvent realtime_mic_level{"realtime:mic-level", every_page, by_pages};
inline constexpr NativeEvent realtime_mic_no_signal{"realtime:mic-no-signal", every_page, by_pages};
inline constexpr NativeEvent realtime_mic_capture_failed{"realtime:mic-capture-failed", every_page, by_pages};
inline constexpr NativeEvent realtime_system_audio_no_signal{"realtime:system-audio-no-signal", every_page, by_pages};
inline constexpr NativeEvent realtime_system_audio_capture_died{"realtime:system-audio-capture-died", every_page,
                                                                by_pages};
inline constexpr NativeEvent realtime_transcript_final{"realtime:transcript-final", every_page, by_pages};
inline constexpr NativeEvent realtime_question_promoted{"realtime:question-promoted", every_page, by_pages};
inline constexpr NativeEvent realtime_answer_start{"realtime:answer-start", every_page, by_pages};
inline constexpr NativeEvent realtime_answer_chunk{"realtime:answer-chunk", every_page, by_pages};
inline constexpr NativeEvent realtime_answer_end{"realtime:answer-end", every_page, by_pages};
inline constexpr NativeEvent realtime_answer_interrupted{"realtime:answer-interrupted", every_page, by_pages};
inline constexpr NativeEvent realtime_answer_error{"realtime:answer-error", every_page, by_pages};
// The raw pieces beside the answer and transcript events that the views follow: no view listens to
// them (the bridge's list of realtime events says so).
inline constexpr NativeEvent realtime_transcript_delta{"realtime:transcript-delta", every_page, by_no_page};
inline constexpr NativeEvent realtime_response_delta{"realtime:response-delta", every_page, by_no_page};
inline constexpr NativeEvent realtime_response_done{"realtime:response-done", every_page, by_no_page};
// Latency figures: the Listen view may keep them but shows nothing of them, so no view listens.
inline constexpr NativeEvent realtime_debug_metrics{"realtime:debug-metrics", every_page, by_no_page};

}  // namespace native_event

inline constexpr std::array kNativeEvents{
    native_event::window_visibility_changed,
    native_event::dock_zone_changed,
    native_event::conversationhistory_show,
    native_event::notch_notification,
    native_event::toggle_background_opacity,
    native_event::adjust_background_opacity,
    native_event::select_suggestion_by_index,
    native_event::update_progress,
    native_event::update_ready,
    native_event::auth_callback_success,
    native_event::auth_callback_error,
    native_event::auth_signed_out,
    native_event::notes_created,
    native_event::notes_updated,
    native_event::notes_deleted,
    native_event::notes_cleared,
    native_event::notes_cleanup,
    native_event::conversations_created,
    native_event::conversations_updated,
    native_event::conversations_deleted,
    native_event::conversations_cleanup,
    native_event::text_chat_chunk,
    native_event::text_chat_end,
    native_event::realtime_connected,
    native_event::realtime_disconnected,
    native_event::realtime_mic_level,
    native_event::realtime_mic_no_signal,
    native_event::realtime_mic_capture_failed,
    native_event::realtime_system_audio_no_signal,
    native_event::realtime_system_audio_capture_died,
    native_event::realtime_transcript_final,
    native_event::realtime_question_promoted,
    native_event::realtime_answer_start,
    native_event::realtime_answer_chunk,
    native_event::realtime_answer_end,
    native_event::realtime_answer_interrupted,
    native_event::realtime_answer_error,
    native_event::realtime_transcript_delta,
    native_event::realtime_response_delta,
    native_event::realtime_response_done,
    native_event::realtime_debug_metrics,
};

// How an event addressed to one window travels. Events between pages are not in the table: they travel
// like every native event but the chat stream's.
constexpr Delivery delivery_of(std::string_view name) {
  for (const auto& event : kNativeEvents)
    if (event.name == name) return event.delivery;
  return Delivery::every_page;
}

}  // namespace vorn
