// Late binding of sprite atlases: the engine asks scripts, by name, for an atlas that is not loaded; a script that
// listens loads it and hands it to the callback it was given, and listeners hear of every registered atlas.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine::U2D {

class SpriteAtlas final : public Object {
    ZORBEL_CLASS(SpriteAtlas, Object)
    // Whether the atlas packs the sprite (a null sprite is allowed).
    bool CanBindTo(Ref<Sprite> sprite);
};

class SpriteAtlasManager final : public System::Object {
    ZORBEL_CLASS(SpriteAtlasManager, System::Object)
    using AtlasCallback = System::Action<Ref<SpriteAtlas>>;
    using AtlasRequest = System::Action<Ref<System::String>, Ref<AtlasCallback>>;

    // Called by the engine with a tag: false when nobody listens; true once the listeners were asked, whether or
    // not they answer.
    static bool RequestAtlas(Ref<System::String> tag);
    // Called by the engine after an atlas was registered.
    static void PostRegisteredAtlas(Ref<SpriteAtlas> spriteAtlas);
    // Safe against subscription from other threads.
    static void add_onAtlasRegistered(Ref<AtlasCallback> value);
    static void remove_onAtlasRegistered(Ref<AtlasCallback> value);
    static void Register(Ref<SpriteAtlas> spriteAtlas);

    static inline Ref<AtlasRequest> atlasRequested;
    static inline Ref<AtlasCallback> onAtlasRegistered;
    // The callback handed to listeners: made on the first request and kept.
    static inline Ref<AtlasCallback> s_RegisterDelegate;
};

void RegisterSpriteAtlasTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::U2D
