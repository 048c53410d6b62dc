/*
 * Connects sprite atlases between scripts and the native engine. RequestAtlas hands listeners a
 * tag together with a delegate to Register, and a listener answers by calling that delegate with
 * an atlas, which Register passes to native code. PostRegisteredAtlas tells the onAtlasRegistered
 * listeners about an atlas. That event is changed and read atomically, since threads may add and
 * remove listeners at the same time.
 */
#include "Managed/Engine/CoreModule/SpriteAtlases.h"

#include <atomic>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::U2D {

namespace {
// Replaces the registered-atlas event with change(current) unless another thread changed it meanwhile; then again.
template <class F>
void ChangeOnAtlasRegistered(F change) {
    std::atomic_ref<Ref<SpriteAtlasManager::AtlasCallback>> field(SpriteAtlasManager::onAtlasRegistered);
    Ref<SpriteAtlasManager::AtlasCallback> seen = field.load();
    Ref<SpriteAtlasManager::AtlasCallback> wanted;
    do {
        // On failure compare_exchange_weak loads the field's current value into seen, so the next
        // round starts from it. If two threads add X and Y to an empty event and X gets in first,
        // the second retries with X and stores X plus Y. As change may run several times, it must
        // do nothing but compute.
        wanted = change(seen);
    } while (!field.compare_exchange_weak(seen, wanted));
}
}  // namespace

bool SpriteAtlas::CanBindTo(Ref<Sprite> sprite) {
    return ZORBEL_ICALL(bool(native::Obj, native::Obj), "OrvanEngine.U2D.SpriteAtlas::CanBindTo(OrvanEngine.Sprite)")(
        this, native::Raw(sprite));
}

bool SpriteAtlasManager::RequestAtlas(Ref<System::String> tag) {
    // A local copy keeps the tested and the invoked delegate the same, even if the field changes
    // in between.
    Ref<AtlasRequest> listeners = atlasRequested;
    if (!listeners)
        return false;
    // Made on the first request that has a listener, then reused for later ones.
    if (!s_RegisterDelegate)
        s_RegisterDelegate = AtlasCallback::BindStatic<&SpriteAtlasManager::Register>();
    listeners->Invoke(tag, s_RegisterDelegate);
    // True means that somebody was asked, not that an atlas was supplied.
    return true;
}

void SpriteAtlasManager::PostRegisteredAtlas(Ref<SpriteAtlas> spriteAtlas) {
    // Invokes the list as it was when loaded; listeners added during the call are not told about
    // this atlas.
    if (Ref<AtlasCallback> listeners = std::atomic_ref<Ref<AtlasCallback>>(onAtlasRegistered).load())
        listeners->Invoke(spriteAtlas);
}

void SpriteAtlasManager::add_onAtlasRegistered(Ref<AtlasCallback> value) {
    ChangeOnAtlasRegistered([&](Ref<AtlasCallback> current) {
        // Combine makes a new delegate and leaves current untouched, which is what allows the
        // retry. With no listeners yet, the result is value itself.
        return zorbel::Cast<AtlasCallback>(System::Delegate::Combine(Ref<System::Delegate>(current), Ref<System::Delegate>(value)));
    });
}

void SpriteAtlasManager::remove_onAtlasRegistered(Ref<AtlasCallback> value) {
    ChangeOnAtlasRegistered([&](Ref<AtlasCallback> current) {
        // Removing the last listener gives null, which PostRegisteredAtlas tests for; removing one
        // that is not in the list changes nothing.
        return zorbel::Cast<AtlasCallback>(System::Delegate::Remove(Ref<System::Delegate>(current), Ref<System::Delegate>(value)));
    });
}

void SpriteAtlasManager::Register(Ref<SpriteAtlas> spriteAtlas) {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.U2D.SpriteAtlasManager::Register(OrvanEngine.U2D.SpriteAtlas)")(native::Raw(spriteAtlas));
}

ZORBEL_CLASS_BEGIN(SpriteAtlas, "OrvanEngine.U2D", "SpriteAtlas", CoreModuleImage)
    ZORBEL_METHOD(CanBindTo, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteAtlasManager, "OrvanEngine.U2D", "SpriteAtlasManager", CoreModuleImage)
    ZORBEL_STATIC_FIELD(atlasRequested, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(onAtlasRegistered, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_RegisterDelegate, zorbel::kPrivate)
    ZORBEL_METHOD(RequestAtlas, zorbel::kPrivate)
    ZORBEL_METHOD(PostRegisteredAtlas, zorbel::kPrivate)
    ZORBEL_METHOD(add_onAtlasRegistered, zorbel::kPublic)
    ZORBEL_METHOD(remove_onAtlasRegistered, zorbel::kPublic)
    ZORBEL_METHOD(Register, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterSpriteAtlasTypes(zorbel::ImageBuilder& b) {
    b.Add<SpriteAtlas>();
    b.Add<SpriteAtlasManager>();
}

}  // namespace Managed::OrvanEngine::U2D
