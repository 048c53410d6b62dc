#pragma once
// The player's process entry: takes the host options out of the command line, prepares the host
// (GPU offer and Mesa environment before EGL starts, clock and pacing, entropy, bundle and home,
// frame capture, scripted and recorded input, and the default environment of ApplicationMain),
// then runs the app's entry function with the remaining arguments.
#include "Host/Player/HostOptions.h"
#include "Host/UIKit/ApplicationMain.h"

namespace host::player
{
using EntryFunction = int (*)(int argc, char** argv);

// The app's status (1 instead of 0 when captured frames or recorded input were lost), or 2 with a
// message on stderr when the command line or a file it names is bad; then nothing has started.
int RunLauncher(int argc, char** argv, EntryFunction entry);

// The options of this run (defaults before the launcher has run).
const HostOptions& LaunchedHostOptions();
// The application environment the options ask for: device profile and frame limit.
uikit::ApplicationEnvironment LaunchedApplicationEnvironment();
}
