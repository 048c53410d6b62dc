// The clipboard's text for the game: one reader, made on first use, over the game's pasteboard plug-in.
#pragma once
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Game {

class IClipboardSource {
    ZORBEL_INTERFACE(IClipboardSource)
    virtual zorbel::Ref<Managed::System::String> GetText() = 0;
};

class ClipboardReader final : public Managed::System::Object, public IClipboardSource {
    ZORBEL_CLASS(ClipboardReader, Managed::System::Object)
    // Null when the pasteboard holds no text.
    zorbel::Ref<Managed::System::String> GetText() override { return ReadPasteboard(); }

    // The plug-in's text as a managed string; the native copy is freed. The two entry points are the same call.
    static zorbel::Ref<Managed::System::String> ReadPasteboard();
    static zorbel::Ref<Managed::System::String> ReadPasteboardText() { return ReadPasteboard(); }
};

void RegisterClipboardReader(zorbel::ImageBuilder& b);

}  // namespace Game
