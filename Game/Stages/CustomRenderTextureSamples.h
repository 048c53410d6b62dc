// The command-buffers stage's custom render texture: a 64 x 64 realtime texture, cleared blue and updated by the
// sample zone shader in two zones, the left and right halves of its middle band (red and green by primitive
// index). On a later frame the script copies it into a readable texture and logs the texels at the zone centres
// and above and below the band.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/CustomRenderTexture.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class CustomRenderTextureZones final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CustomRenderTextureZones, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* ShaderName = "Sample/CustomRenderTextureZones";
    static constexpr const char* LogPrefix = "CustomRenderTextureZones: ";
    static constexpr int32_t Size = 64;
    // Realtime updates have drawn the zones by then.
    static constexpr int32_t ReadFrame = 4;
    Ref<Managed::OrvanEngine::Material> material;
    Ref<Managed::OrvanEngine::CustomRenderTexture> texture;
    Ref<Managed::OrvanEngine::RenderTexture> copy;
    Ref<Managed::OrvanEngine::Texture2D> readBack;
    bool read;
    void Start();
    void Update();
    void LogTexels();
};

void RegisterCustomRenderTextureSamples(zorbel::ImageBuilder& b);

}  // namespace Game
