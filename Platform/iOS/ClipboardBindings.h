#pragma once
// The managed system copy buffer over the host's general pasteboard.
void RegisterClipboardBindings();
