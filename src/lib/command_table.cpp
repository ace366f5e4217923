/*
 * Lists every command the pages may call, with a kind that helps decide where its body runs, and
 * finds a name's position in that list. That position is the slot the dispatcher uses in its body
 * arrays, so binding and invoking both go through find_command and always agree on it.
 */
#include "lib/command_table.h"

namespace vorn {
namespace {
// In Dispatcher::invoke, a body bound with bind_deferred runs on the caller's thread whatever its
// kind. For a body bound with bind, S runs it before invoke returns, and any other letter here (M
// or P) sends it to app.runtime.spawn_blocking.
constexpr auto S = CommandKind::sync;
constexpr auto M = CommandKind::main;
constexpr auto P = CommandKind::pool;
constexpr auto D = CommandKind::deferred;
}  // namespace

// Names must be unique: find_command returns the first match, so a later entry with the same name
// could never be reached or bound.
const std::array<CommandInfo, kCommandCount> kCommandTable = {{
    // Application shell
    {"quit", S},
    {"get_version", S},
    {"get_platform", S},
    {"get_app_info", S},
    {"open_external", S},
    {"get_settings", S},
    {"save_settings", S},
    {"register_app_shortcut", S},
    {"get_permissions_status", S},
    {"request_screen_capture_access", S},
    {"get_microphone_status", P},  // the sound server may be slow to answer: never on the main thread
    {"request_microphone_access", P},
    {"open_settings_pane", S},
    {"check_for_update", P},
    {"install_update", P},
    // Local stores and documents
    {"get_notes", S},
    {"create_note", S},
    {"update_note", S},
    {"delete_note", S},
    {"search_notes", S},
    {"filter_notes", S},
    {"get_automatic_notes", S},
    {"get_manual_notes", S},
    {"clear_all_notes", S},
    {"cleanup_old_notes", S},
    {"upload_resume", P},
    {"get_resume_status", S},
    {"get_resume_context", S},
    {"clear_resume", S},
    {"upload_context_attachment", P},
    {"get_context_attachments", S},
    {"clear_context_attachment", S},
    {"get_conversations", S},
    {"get_conversation", S},
    {"create_conversation", S},
    {"add_message", S},
    {"rename_conversation", S},
    {"delete_conversation", S},
    {"toggle_pin", S},
    {"link_conversation_to_note", S},
    {"cleanup_old_conversations", S},
    // Account and AI services
    {"sign_in", S},
    {"sign_out", D},
    {"get_auth_state", D},
    {"save_token", P},
    {"clear_token", P},
    {"validate_token", P},
    {"refresh_token", P},
    {"stream_chat", D},
    {"stream_claude_chat", D},
    {"stream_vision_chat", D},
    {"generate_note_from_transcript", P},
    // Live listening
    {"start_realtime_session", P},
    {"stop_realtime_session", P},
    {"pause_realtime_session", S},
    {"resume_realtime_session", S},
    {"send_audio_chunk", S},
    {"get_live_session", S},
    {"set_listen_context", S},
    {"get_listen_context", S},
    {"clear_listen_context", S},
    {"update_listen_context", S},
    {"set_preferred_language", S},
    {"get_recent_transcript", S},
    {"capture_screen", D},
    // Windows and panels
    {"has_notch", S},
    {"show_notch_notification", S},
    {"set_notch_interactive", S},
    {"hud_drag_start", S},
    {"hud_drag_move", S},
    {"hud_drag_end", S},
    {"apply_transparency", S},
    {"open_listen_window", M},
    {"close_listen_window", S},
    {"open_listen_rail_window", M},
    {"close_listen_rail_window", S},
    {"get_listen_rail_target_rect", S},
    {"set_window_frame_atomic", D},
    {"set_listen_window_visible", S},
    {"open_listen_transcript_window", M},
    {"close_listen_transcript_window", S},
    {"open_context_window", M},
    {"close_context_window", S},
    {"open_input_window", M},
    {"close_input_window", S},
    {"open_input_history_window", S},
    {"close_input_history_window", S},
    {"open_context_history_window", S},
    {"close_context_history_window", S},
    {"open_panel_window", M},
    {"close_panel_window", S},
    {"open_notes_window", M},
    {"close_notes_window", S},
    {"open_notes_rail_window", M},
    {"open_hub_brightness_window", M},
    {"close_hub_brightness_window", S},
    {"open_detached_note_window", M},
    {"close_detached_note_window", S},
    {"open_help_window", M},
    {"open_auth_window", M},
    {"close_auth_window", S},
    {"open_permissions_window", M},
    {"close_permissions_window", S},
    {"open_update_window", M},
    {"show_update_window", S},
    {"close_update_window", S},
    {"dock_get_state", S},
    {"dock_drag_start", S},
    {"dock_drag_move", S},
    {"dock_drag_end", S},
    {"dock_reflow", S},
}};

// Scans the table in order, comparing lengths before bytes, and returns the index of the first
// entry whose name matches exactly; case and surrounding spaces are not ignored.
std::optional<std::size_t> find_command(std::string_view name) {
  // The table's names run from 4 bytes ("quit") to 30 ("close_listen_transcript_window"), so
  // anything outside that range is refused without scanning; a new name outside these limits would
  // not be found until they change.
  if (name.size() < 4 || name.size() > 30) return std::nullopt;
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
    const auto& entry = kCommandTable[i].name;
    if (entry.size() == name.size() && entry == name) return i;
  }
  // An empty name, or one absent from the table, ends here; invoke then answers false and bind
  // aborts.
  return std::nullopt;
}

}  // namespace vorn
