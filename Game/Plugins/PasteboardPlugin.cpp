/*
 * Copies the pasteboard's text into malloc'd memory, which a C caller can own after the local
 * string is gone.
 */
#include "Game/Plugins/PasteboardPlugin.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Host/UIKit/Pasteboard.h"

extern "C" char* ReadPasteboardString() {
    const std::optional<std::string> text = host::uikit::GeneralPasteboard().String();
    if (!text) return nullptr;
    // The extra byte holds the terminating zero; null also means a failed allocation.
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}
