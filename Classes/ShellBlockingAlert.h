#pragma once
// A "Debug" alert that holds the calling code until it is dismissed, while the main run loop keeps
// running (timers, the pump, UIKit). Main thread only.

// `pump`, when given, runs before each wait of about a tenth of a second.
void ShellShowBlockingAlert(const char* message, void (*pump)());
