/*
 * Backs the scripts' system copy buffer with the clipboard functions, converting between managed
 * strings and UTF-8.
 */
#include "Platform/iOS/ClipboardBindings.h"

#include "Platform/iOS/Clipboard.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingValues.h"

namespace
{
ScriptingStringPtr Clipboard_get_systemCopyBuffer()
{
    // Passed as a C string, so text after an embedded null character is lost.
    return NewManagedString(ClipboardGetText().c_str());
}

void Clipboard_set_systemCopyBuffer(ScriptingStringPtr text)
{
    ClipboardSetText(ManagedStringToUtf8(text));
}
}

void RegisterClipboardBindings()
{
    RegisterInternalCall("OrvanEngine.GUIUtility::get_systemCopyBuffer", &Clipboard_get_systemCopyBuffer);
    RegisterInternalCall("OrvanEngine.GUIUtility::set_systemCopyBuffer", &Clipboard_set_systemCopyBuffer);
}
