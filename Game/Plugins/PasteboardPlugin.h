// The game's native plug-in for the system pasteboard, called from its scripts.
#pragma once

extern "C" {
// A fresh malloc'd UTF-8 copy of the general pasteboard's text, or null when it holds none; the caller frees it.
char* ReadPasteboardString();
}
