/*
 * The component adds its handler to a delegate shared by all listeners when enabled and takes it
 * out when disabled. Between the two, a request passes through OnAtlasRequested, which either
 * ignores it or answers within the same call.
 */
#include "Game/Stages/AtlasRequestListener.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

using Managed::OrvanEngine::U2D::SpriteAtlasManager;

void AtlasRequestListener::OnEnable() {
    // Made once and reused on later enables, so that OnDisable removes the same delegate that was
    // combined here.
    if (!m_Handler)
        m_Handler = AtlasRequest::Bind<&AtlasRequestListener::OnAtlasRequested>(this);
    // Combining keeps handlers that others have put in the field; plain assignment would drop
    // them. Combine returns the base delegate type, hence the cast back.
    SpriteAtlasManager::atlasRequested = zorbel::Cast<AtlasRequest>(Managed::System::Delegate::Combine(
        Ref<Managed::System::Delegate>(SpriteAtlasManager::atlasRequested), Ref<Managed::System::Delegate>(m_Handler)));
}

void AtlasRequestListener::OnDisable() {
    // Takes out this handler alone and leaves the others in place; when it was the last one,
    // Remove gives null and the field becomes empty.
    SpriteAtlasManager::atlasRequested = zorbel::Cast<AtlasRequest>(Managed::System::Delegate::Remove(
        Ref<Managed::System::Delegate>(SpriteAtlasManager::atlasRequested), Ref<Managed::System::Delegate>(m_Handler)));
}

void AtlasRequestListener::OnAtlasRequested(Ref<Managed::System::String> tag, Ref<AtlasCallback> callback) {
    // Other listeners may answer other tags.
    if (!callback || !atlas || !(tag == atlasTag))
        return;
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(std::string(AnsweredPrefix) + tag->ToUtf8()));
    callback->Invoke(atlas);
}

ZORBEL_CLASS_BEGIN(AtlasRequestListener, "", "AtlasRequestListener", GameImage)
    ZORBEL_FIELD(atlas, zorbel::kPublic)
    ZORBEL_FIELD(atlasTag, zorbel::kPublic)
    ZORBEL_FIELD(m_Handler, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(OnAtlasRequested, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterAtlasRequestListener(zorbel::ImageBuilder& b) {
    b.Add<AtlasRequestListener>();
}

}  // namespace Game
