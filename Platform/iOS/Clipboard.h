#pragma once
// The system clipboard's text.
#include "Runtime/Core/CoreString.h"

// Empty when the clipboard holds no text.
core::string ClipboardGetText();
void ClipboardSetText(const core::string& text);
