/*
 * All work happens in one Update call, latched by `captured`; the component needs a camera on its
 * own object.
 */
#include "Game/Stages/CubemapCapture.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void CubemapCapture::Update() {
    if (captured) return;
    // Set before rendering, so a refused capture is not tried again on the next frame.
    captured = true;
    zorbel::Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>();
    const bool rendered = camera->RenderToCubemap(target);
    // Runs whatever the first call answered, so the two results are independent and one line can
    // report both.
    const bool lockedRendered = camera->RenderToCubemap(locked);
    const std::string line = std::string(Prefix) + "render texture " + (rendered ? "true" : "false") + ", locked cubemap " +
                             (lockedRendered ? "true" : "false");
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line.c_str()));
}

ZORBEL_CLASS_BEGIN(CubemapCapture, "", "CubemapCapture", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(locked, zorbel::kPublic)
    ZORBEL_FIELD(captured, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCubemapCapture(zorbel::ImageBuilder& b) {
    b.Add<CubemapCapture>();
}

}  // namespace Game
