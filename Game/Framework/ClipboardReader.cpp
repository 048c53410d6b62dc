/*
 * Fetches the pasteboard text from the native plug-in and hands it on as a managed string,
 * releasing the native buffer on the way.
 */
#include "Game/Framework/ClipboardReader.h"

#include <cstdlib>

#include "Game/GameImage.h"
#include "Game/Plugins/PasteboardPlugin.h"

namespace Game {

zorbel::Ref<Managed::System::String> ClipboardReader::ReadPasteboard() {
    char* text = ReadPasteboardString();
    // No text means there is no buffer to release, so null goes straight back to the caller.
    if (text == nullptr) return nullptr;
    zorbel::Ref<Managed::System::String> managed = Managed::System::String::FromUtf8(text);
    // The buffer is owned here once the plug-in returns it; it must be freed only after the
    // conversion has read it.
    std::free(text);
    return managed;
}

ZORBEL_INTERFACE_BEGIN(IClipboardSource, "", "IClipboardSource", GameImage)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ClipboardReader, "", "ClipboardReader", GameImage)
    ZORBEL_IMPLEMENTS(IClipboardSource)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReadPasteboard, zorbel::kPublic)
    ZORBEL_METHOD(ReadPasteboardText, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterClipboardReader(zorbel::ImageBuilder& b) {
    b.Add<IClipboardSource>();
    b.Add<ClipboardReader>();
}

}  // namespace Game
