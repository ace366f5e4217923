#pragma once
// The floor of the app's windows: its own web engine and window system open the windows of a meeting
// with the same page, routes, sizes and process model as the app, and nothing else runs.
namespace vorn::bench {

// Opens "main" as the app does, then each window whose label arrives as a line on standard input
// ("listen", "listenrail", "input", "context", "listentranscript"); prints "page of window `LABEL` loaded"
// as each page loads. The pages' shell operations (their windows' frames, showing and hiding them, events)
// run through the app's shell; of the app's commands only the start-up's questions are answered, as for a
// returning user (signed in, the tour seen, a microphone there), so "main" goes through its start-up steps
// to the launcher bar and shows itself as in the app; every other command is answered as unknown. Returns
// when the process is told to end.
int run_meeting_floor(int argc, char** argv);

}  // namespace vorn::bench
