/*
 * Converts text between the engine's string type and the general pasteboard's.
 */
#include "Platform/iOS/Clipboard.h"

#include "Host/UIKit/Pasteboard.h"
#include "Platform/iOS/StringConversions.h"

core::string ClipboardGetText()
{
    const std::optional<std::string> text = host::uikit::GeneralPasteboard().String();
    // A null pointer stands for a pasteboard without text.
    return NSStringToEngineString(text ? &*text : nullptr);
}

void ClipboardSetText(const core::string& text)
{
    host::uikit::GeneralPasteboard().SetString(EngineStringToNSString(text));
}
