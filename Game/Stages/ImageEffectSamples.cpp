/*
 * Puts a camera's image through a material inside OnRenderImage, with the shared work done by
 * SampleImageEffect::Draw, which finds the shader once and keeps the material. The derived effects
 * differ in the shader name they pass and in what they do around that call. MotionVectorProbe also
 * moves the camera in Update, so that every frame has a known motion, and on one frame reads the
 * drawn result back and logs how many texels match the value computed from that step.
 */
#include "Game/Stages/ImageEffectSamples.h"

#include <cmath>
#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Graphics;
using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::RenderTexture;
using Managed::OrvanEngine::Shader;

// The name counts only until a material exists. Later calls reuse that material even if they pass
// another name, so each object should keep to one shader.
void SampleImageEffect::Draw(Ref<RenderTexture> source, Ref<RenderTexture> destination, const char* shaderName) {
    if (zorbel::IsNull(material)) {
        Ref<Shader> shader = Shader::Find(Managed::System::String::FromUtf8(shaderName));
        if (zorbel::IsNull(shader)) {
            Managed::OrvanEngine::Debug::LogError(Managed::System::String::FromUtf8(std::string("Image effect shader missing: ") + shaderName));
            // A plain copy keeps the destination filled when the shader is missing. The material
            // stays null, so the search and the error line repeat on every call.
            Graphics::Blit(source, destination);
            return;
        }
        material = zorbel::New<Material>(shader);
    }
    Graphics::Blit(source, destination, material);
}

void InvertImageEffect::Update() {
    // A comparison with >= also catches the case where no Update falls exactly on DisableFrame.
    // Enabling the effect again later lasts only until its next Update.
    if (Managed::OrvanEngine::Time::get_frameCount() >= DisableFrame) set_enabled(false);
}

void InvertImageEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) { Draw(source, destination, ShaderName); }

void HalveRedImageEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) { Draw(source, destination, ShaderName); }

void MotionVectorProbe::Start() {
    // The mode is a set of bits, so both requests combine into 5.
    constexpr int32_t kDepthAndMotionVectors = 1 | 4;
    if (Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>()) camera->set_depthTextureMode(kDepthAndMotionVectors);
}

void MotionVectorProbe::Update() {
    Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    Managed::OrvanEngine::Vector3 position = transform->get_position();
    // A fixed step per frame, not scaled by elapsed time: ExpectedRed relies on every frame moving
    // the camera by the same distance.
    position.x += StepX;
    transform->set_position(position);
}

float MotionVectorProbe::ExpectedRed(float orthographicSize, float aspect) {
    // Size times aspect is half the view's width in world units, so this holds for an orthographic
    // camera. With size 5 and aspect 1, -0.05 / 5 x 0.5 gives -0.005, and the encoded red is 0.5 -
    // 0.02 = 0.48.
    const float motion = -StepX / (orthographicSize * aspect) * 0.5f;
    return 0.5f + MotionScale * motion;
}

void MotionVectorProbe::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    Draw(source, destination, ShaderName);
    // The drawing above happens on every frame, the check on one only. A null destination has no
    // size to read.
    if (Managed::OrvanEngine::Time::get_frameCount() != CheckFrame || zorbel::IsNull(destination)) return;
    // The blit left the destination bound: read it back.
    CheckTexels(destination->get_width(), destination->get_height());
}

void MotionVectorProbe::CheckTexels(int32_t width, int32_t height) {
    readBack = zorbel::New<Managed::OrvanEngine::Texture2D>(width, height);
    readBack->ReadPixels(Managed::OrvanEngine::Rect{0.0f, 0.0f, float(width), float(height)}, 0, 0, false);
    Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>();
    if (zorbel::IsNull(camera)) return;
    const float expected = ExpectedRed(camera->get_orthographicSize(), camera->get_aspect());
    int32_t matching = 0;
    const Managed::OrvanEngine::Color first = readBack->GetPixelBilinear(0.5f / width, 0.5f / height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Adding 0.5 samples at the texel's centre, where bilinear filtering returns that
            // texel unmixed: x = 1 of 4 gives 0.375.
            const Managed::OrvanEngine::Color c = readBack->GetPixelBilinear((x + 0.5f) / width, (y + 0.5f) / height);
            // The tolerance of about 0.0059 allows for rounding to 8 bits, where 0.5 is stored as
            // 127 or 128. Green must read as zero motion because the camera moves along x only.
            if (std::abs(c.r - expected) <= 1.5f / 255.0f && std::abs(c.g - 0.5f) <= 1.5f / 255.0f) ++matching;
        }
    char line[200];
    // Undoes the encoding for the log, so a red of 0.48 prints as -0.0050.
    std::snprintf(line, sizeof line, "%s%d of %d texels hold the camera's motion (%.4f, 0.0000); the first reads (%.4f, %.4f)", LogPrefix,
        matching, width * height, (expected - 0.5f) / MotionScale, (first.r - 0.5f) / MotionScale, (first.g - 0.5f) / MotionScale);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
}

ZORBEL_CLASS_BEGIN(SampleImageEffect, "", "SampleImageEffect", GameImage)
    ZORBEL_FIELD(material, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InvertImageEffect, "", "InvertImageEffect", GameImage)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(HalveRedImageEffect, "", "HalveRedImageEffect", GameImage)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MotionVectorProbe, "", "MotionVectorProbe", GameImage)
    ZORBEL_FIELD(readBack, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterImageEffectSamples(zorbel::ImageBuilder& b) {
    b.Add<MotionVectorProbe>();
    b.Add<SampleImageEffect>();
    b.Add<InvertImageEffect>();
    b.Add<HalveRedImageEffect>();
}

}  // namespace Game
