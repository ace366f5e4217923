#pragma once
// The floor of the app's windows: its own web engine and window system open the windows of a meeting
// with the same page, routes, sizes and process model as the app, and nothing else runs.
namespace vorn::bench {

// Opens "main" at once, then each window whose label arrives as a line on standard input ("listen",
// "listenrail", "input", "context", "listentranscript"); prints "page of window `LABEL` loaded" as
// each page loads. Returns when the process is told to end.
int run_meeting_floor(int argc, char** argv);

}  // namespace vorn::bench
