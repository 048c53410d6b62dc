// A lighting-stage script on a camera that draws nothing by itself: on its first update it renders its camera once
// into `target`, a cube render texture that a quad of the scene shows a face of, and asks once more with `locked`, a
// cubemap that is not readable, which the engine refuses with its error. It logs both answers:
// "CubemapCapture: render texture true, locked cubemap false".
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

class CubemapCapture final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CubemapCapture, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::RenderTexture> target;
    zorbel::Ref<Managed::OrvanEngine::Cubemap> locked;
    bool captured;

    static constexpr const char* Prefix = "CubemapCapture: ";

    void Update();
};

void RegisterCubemapCapture(zorbel::ImageBuilder& b);

}  // namespace Game
