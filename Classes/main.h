#pragma once
// The shell's process entry, which the player's launcher calls with the command line left after
// its own options.
#include "Host/UIKit/ApplicationMain.h"

int OrvanMain(int argc, char** argv);
// The same, on the given application environment (run loop, device profile, classes).
int OrvanMainWithEnvironment(int argc, char** argv, const host::uikit::ApplicationEnvironment& environment);

// The platform step of the entry: crash reporting, system-version flags, and the log printer
// that sends engine output to the system log unless a debugger is attached.
void PreparePlatform(const host::uikit::DeviceProfile& profile);
