// The image-effects stage's scripts, on the camera: each draws the camera's image through a material of its own
// sample shader in "OnRenderImage". The inverting effect switches itself off at a frame of its own.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

using zorbel::Ref;

// Draws the source through the named shader's material into the destination; the material is made on first use.
class SampleImageEffect : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SampleImageEffect, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Material> material;

protected:
    void Draw(Ref<Managed::OrvanEngine::RenderTexture> source, Ref<Managed::OrvanEngine::RenderTexture> destination, const char* shaderName);
};

class InvertImageEffect final : public SampleImageEffect {
    ZORBEL_CLASS(InvertImageEffect, SampleImageEffect)
    static constexpr const char* ShaderName = "Sample/ImageInvert";
    // The frame from which the effect is off.
    static constexpr int32_t DisableFrame = 60;
    void Update();
    void OnRenderImage(Ref<Managed::OrvanEngine::RenderTexture> source, Ref<Managed::OrvanEngine::RenderTexture> destination);
};

class HalveRedImageEffect final : public SampleImageEffect {
    ZORBEL_CLASS(HalveRedImageEffect, SampleImageEffect)
    static constexpr const char* ShaderName = "Sample/ImageHalveRed";
    void OnRenderImage(Ref<Managed::OrvanEngine::RenderTexture> source, Ref<Managed::OrvanEngine::RenderTexture> destination);
};

// On a camera drawing into a texture with depth and motion vectors: the camera moves StepX along x every frame,
// its effect draws the camera's motion-vector texture encoded as 0.5 + MotionScale x motion in red and green,
// and at CheckFrame the result is read back and every texel compared with the motion the step makes.
class MotionVectorProbe final : public SampleImageEffect {
    ZORBEL_CLASS(MotionVectorProbe, SampleImageEffect)
    static constexpr const char* ShaderName = "Sample/ShowMotionVectors";
    static constexpr float StepX = 0.05f;
    static constexpr float MotionScale = 4.0f;
    static constexpr int32_t CheckFrame = 30;
    static constexpr const char* LogPrefix = "MotionVectorProbe: ";
    Ref<Managed::OrvanEngine::Texture2D> readBack;

    // The camera's depth-texture mode is not stored: depth and motion vectors are asked for here.
    void Start();
    void Update();
    void OnRenderImage(Ref<Managed::OrvanEngine::RenderTexture> source, Ref<Managed::OrvanEngine::RenderTexture> destination);
    // The texel value the camera's step gives: the scene moves against the camera, a half of the view per unit
    // of normalised device coordinates.
    static float ExpectedRed(float orthographicSize, float aspect);

private:
    void CheckTexels(int32_t width, int32_t height);
};

void RegisterImageEffectSamples(zorbel::ImageBuilder& b);

}  // namespace Game
