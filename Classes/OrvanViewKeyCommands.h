#pragma once
// The rendering view's hardware-keyboard commands: each command becomes one key press of the
// engine, down when it arrives and up at the next command or the next query of the command list.
// No commands are offered while the on-screen keyboard edits, so typing reaches its field.
// Main thread only.
#include <cstdint>
#include <vector>

#include "Host/UIKit/TextInput.h"

// Releases the key left down, then the command list (built on first use), or null while the
// on-screen keyboard is editing.
const std::vector<host::uikit::KeyCommand>* OrvanViewKeyCommands();
void OrvanViewHandleKeyCommand(const host::uikit::KeyCommand& command);
void OrvanViewReleaseKeyCommandButton();
bool OrvanViewIsValidCodeForButton(int32_t code);
