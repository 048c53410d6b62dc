/*
 * Start builds the updating texture and two more for reading it back; the engine then redraws the
 * zones by itself. Once the frame count reaches ReadFrame, Update takes the pixels along the path
 * texture, copy, readBack, and LogTexels prints four of them. This happens once, and not at all if
 * the shader was missing.
 */
#include "Game/Stages/CustomRenderTextureSamples.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

void CustomRenderTextureZones::Start() {
    namespace Engine = Managed::OrvanEngine;
    Ref<Engine::Shader> shader = Engine::Shader::Find(Managed::System::String::FromUtf8(ShaderName));
    // Returning here leaves `texture` null, which Update tests, so the script stays idle after
    // this one error.
    if (zorbel::IsNull(shader)) {
        Engine::Debug::LogError(Managed::System::String::FromUtf8(std::string("CustomRenderTextureZones needs the shader ") + ShaderName));
        return;
    }
    material = zorbel::New<Engine::Material>(shader);
    texture = zorbel::New<Engine::CustomRenderTexture>(Size, Size, Engine::RenderTextureFormat::ARGB32);
    texture->set_name(Managed::System::String::FromUtf8("Zones"));
    // The zones cover just part of the texture, so this blue is what remains above and below them.
    texture->set_initializationColor(Engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    texture->set_updateMaterial(material);
    texture->set_updateMode(Engine::CustomRenderTexture::kRealtime);
    auto zones = Managed::System::Array<Engine::CustomRenderTextureUpdateZone>::New(2);
    // Centre and size are fractions of the texture. Here x runs from 0.25 - 0.25 = 0 to 0.5 and y
    // from 0.25 to 0.75, which is texels 0 to 31 across and 16 to 47 up; the second zone has the
    // same rows and columns 32 to 63. Pass -1 leaves the choice of pass to the texture's own
    // setting.
    zones[0] = Engine::CustomRenderTextureUpdateZone{{0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, 0.0f, -1, false};
    zones[1] = Engine::CustomRenderTextureUpdateZone{{0.75f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, 0.0f, -1, false};
    texture->SetUpdateZones(zones);
    copy = zorbel::New<Engine::RenderTexture>(Size, Size, 0, Engine::RenderTextureFormat::ARGB32);
    readBack = zorbel::New<Engine::Texture2D>(Size, Size, Engine::TextureFormat::RGBA32, false);
}

void CustomRenderTextureZones::Update() {
    // Uses "less than" rather than equality, so a script that starts after ReadFrame still reads,
    // on its first update.
    if (read || zorbel::IsNull(texture) || Managed::OrvanEngine::Time::get_frameCount() < ReadFrame) return;
    read = true;
    // The copy is left bound: its texels are read from there.
    Managed::OrvanEngine::Graphics::Blit(texture, copy);
    // Fills the texture's CPU-side pixels, which GetPixelBilinear reads, so no upload to the GPU
    // is needed before logging.
    readBack->ReadPixels(Managed::OrvanEngine::Rect{0.0f, 0.0f, float(Size), float(Size)}, 0, 0, false);
    LogTexels();
}

void CustomRenderTextureZones::LogTexels() {
    // Left zone, right zone, below and above the band.
    const int32_t points[4][2] = {{16, 32}, {48, 32}, {32, 8}, {32, 56}};
    for (const auto& p : points) {
        // Half a texel is added to aim at the texel's centre, where filtering mixes in no
        // neighbour: for 16 this is 16.5 / 64 = 0.2578.
        const Managed::OrvanEngine::Color c = readBack->GetPixelBilinear((p[0] + 0.5f) / Size, (p[1] + 0.5f) / Size);
        char line[160];
        std::snprintf(line, sizeof line, "%stexel (%d, %d) RGBA(%.3f, %.3f, %.3f, %.3f) after %d updates", LogPrefix, p[0], p[1], c.r, c.g,
            c.b, c.a, texture->get_updateCount());
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
    }
}

ZORBEL_CLASS_BEGIN(CustomRenderTextureZones, "", "CustomRenderTextureZones", GameImage)
    ZORBEL_FIELD(material, zorbel::kPrivate)
    ZORBEL_FIELD(texture, zorbel::kPrivate)
    ZORBEL_FIELD(copy, zorbel::kPrivate)
    ZORBEL_FIELD(readBack, zorbel::kPrivate)
    ZORBEL_FIELD(read, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCustomRenderTextureSamples(zorbel::ImageBuilder& b) { b.Add<CustomRenderTextureZones>(); }

}  // namespace Game
