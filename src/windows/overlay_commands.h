#pragma once
// The page commands of the overlays, the notes rail, the brightness popover and the launcher-bar drag,
// and the shared states they use.
namespace vorn {

class Dispatcher;
struct App;

void register_overlay_commands(Dispatcher& dispatcher);
// The overlay record (empty), the bar's drag (none) and sign-out's way to forget the record.
void register_overlay_states(App& app);

}  // namespace vorn
