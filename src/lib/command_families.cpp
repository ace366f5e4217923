/*
 * Binds every command family to the dispatcher, handing each only the members of the shared state
 * it works on. Most arguments dereference pointers that setup_app fills first, so this must run
 * after the stores, account, window, shortcut and sign-out objects exist.
 */
#include "lib/command_families.h"

#include "account/account_commands.h"
#include "account/ai/ai_commands.h"
#include "capture/capture_commands.h"
#include "lib/app_commands.h"
#include "realtime/listening/listen_context_commands.h"
#include "realtime/realtime_commands.h"
#include "resume/resume_commands.h"
#include "shortcuts/shortcut_registration.h"
#include "stores/store_commands.h"
#include "update/update_commands.h"
#include "windows/detached_note_window.h"
#include "windows/notch_window.h"
#include "windows/plain_windows.h"
#include "windows/window_commands.h"

namespace vorn {

// Binding a name twice aborts the process, so each family appears here once; the order of these
// calls does not decide which body a name gets.
void register_all_commands(Dispatcher& dispatcher, AppState& state) {
  register_app_commands(dispatcher, *state.platform.opener, *state.platform.microphone, state.settings_files);
  // The account family also gets a nested group for signing out: the account state, the window
  // system and the sign-out effects.
  register_account_commands(
      dispatcher,
      {*state.account, *state.platform.opener, {*state.account, *state.platform.windows, *state.sign_out_effects}});
  register_capture_commands(dispatcher, {*state.platform.windows, *state.platform.screen_grabber});
  register_resume_commands(dispatcher, {*state.stores, *state.platform.dialog_paths, state.pdf_reader});
  register_store_commands(dispatcher, *state.stores);
  register_ai_commands(dispatcher, state.streams, *state.stores);
  register_realtime_commands(dispatcher, state.live, state.realtime_endpoint);
  register_listen_context_commands(dispatcher, state.live, state.stores->resume);
  register_window_commands(dispatcher, *state.window_app);
  register_detached_note_commands(dispatcher, *state.platform.windows);
  register_plain_window_commands(dispatcher, *state.platform.windows, state.plain_window_closes);
  register_notch_commands(dispatcher, {*state.platform.windows, state.notch_area});
  register_shortcut_commands(dispatcher, *state.shortcuts);
  register_update_commands(dispatcher, state.updates);
}

}  // namespace vorn
