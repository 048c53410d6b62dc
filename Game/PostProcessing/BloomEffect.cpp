/*
 * Builds the bloom image for a frame and hands it to the combined pass's material. PrepareFrame
 * filters the source into a half-size texture, blits it down through downBuffers and back up
 * through upBuffers, then gives the last texture to the uber material with its settings. The
 * static helpers turn the configured radius, threshold and knee into the pyramid's depth and the
 * shader constants. The two buffer arrays hold textures only while PrepareFrame runs and are all
 * null again when it returns.
 */
#include "Game/PostProcessing/BloomEffect.h"

#include <algorithm>
#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Engine::RenderTexture;
using Engine::Vector4;

namespace {
struct BloomProperties {
    // The initialiser in Get is positional, so these fields and the names listed there must stay
    // in the same order.
    int32_t autoExposure, threshold, curve, prefilterOffset, sampleScale, base, bloom, settings, dirt, dirtIntensity;
    static const BloomProperties& Get() {
        static const BloomProperties ids{PostPropertyId(PostNames::AutoExposureProperty), PostPropertyId(PostNames::BloomThreshold), PostPropertyId(PostNames::BloomCurve),
            PostPropertyId(PostNames::BloomPrefilterOffset), PostPropertyId(PostNames::BloomSampleScale), PostPropertyId(PostNames::BloomBaseTexture), PostPropertyId(PostNames::BloomTexture),
            PostPropertyId(PostNames::BloomSettings), PostPropertyId(PostNames::BloomDirtTexture), PostPropertyId(PostNames::BloomDirtIntensity)};
        return ids;
    }
};
}  // namespace

void BloomEffect::ctor() {
    // Sized once for the deepest pyramid. Levels clamps to the same MaxLevels, which keeps each
    // level index within both arrays.
    downBuffers = Managed::System::Array<Ref<RenderTexture>>::New(MaxLevels);
    upBuffers = Managed::System::Array<Ref<RenderTexture>>::New(MaxLevels);
}

bool BloomEffect::IsActive() {
    // The shader check comes last, so it is not made while bloom is switched off, has no intensity
    // or is halted.
    return config->enabled && config->values.core.intensity > 0.0f && !context->halted &&
        ShaderAvailable(context, PostNames::BloomShader, missingShaderReported);
}

float BloomEffect::LogHeight(int32_t halfWidth, int32_t halfHeight, float radius) {
    // From the smaller side, so that a portrait frame does not halve its width down to nothing.
    return std::log2(float(std::max(1, std::min(halfWidth, halfHeight)))) + radius - 8.0f;
}

// Truncates, so a half-size frame of 960 x 540 with radius 4 gives log2(540) + 4 - 8 = 5.08 and 5
// levels; SampleScale turns the lost 0.08 into 0.58. Small frames can give a negative value, which
// still yields one level.
int32_t BloomEffect::Levels(float logHeight) { return std::clamp(int32_t(logHeight), 1, MaxLevels); }

Vector4 BloomEffect::Curve(float linearThreshold, float kneeWidth) {
    // The small addend keeps 0.25 / knee finite when the threshold or the knee width is 0. For a
    // threshold of 1 and a width of 0.5 the result is about (0.5, 1, 0.5, 0).
    const float knee = linearThreshold * kneeWidth + 0.00001f;
    return Vector4{linearThreshold - knee, knee * 2.0f, 0.25f / knee, 0.0f};
}

float BloomEffect::LinearThreshold(const BloomCoreValues& core) { return Engine::Mathf::GammaToLinearSpace(core.threshold); }

void BloomEffect::PrepareFrame(Ref<RenderTexture> source, Ref<Engine::Material> uber, Ref<Engine::Texture> autoExposure) {
    const BloomCoreValues& core = config->values.core;
    const BloomDirtValues& dirt = config->values.lensDirt;
    const BloomProperties& ids = BloomProperties::Get();
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::BloomShader));
    // The material comes from a cache, so keywords are cleared first; otherwise the anti-flicker
    // keyword would stay on after stablePrefilter is turned off.
    material->set_shaderKeywords(nullptr);
    material->SetTexture(ids.autoExposure, autoExposure);
    // Every size at least 1: a size of 0 would make the pool hand out a camera-sized texture.
    const int32_t tw = std::max(1, context->get_Width() / 2), th = std::max(1, context->get_Height() / 2);
    const int32_t format = int32_t(Engine::Application::get_isMobilePlatform() ? Engine::RenderTextureFormat::Default : Engine::RenderTextureFormat::DefaultHDR);
    const float logh = LogHeight(tw, th, core.radius);
    const int32_t levels = Levels(logh);
    const float threshold = LinearThreshold(core);
    material->SetFloat(ids.threshold, threshold);
    material->SetVector(ids.curve, Curve(threshold, core.kneeWidth));
    material->SetFloat(ids.prefilterOffset, core.stablePrefilter ? -0.5f : 0.0f);
    const float sampleScale = SampleScale(logh);
    material->SetFloat(ids.sampleScale, sampleScale);
    if (core.stablePrefilter) material->EnableKeyword(Lit(PostNames::BloomAntiFlickerKeyword));

    Ref<PostRenderTextureFactory> pool = context->texturePool;
    Ref<Managed::System::String> name = Lit(PostNames::TemporaryTextureName);
    const auto get = [&](int32_t w, int32_t h) { return pool->Get(std::max(1, w), std::max(1, h), 0, format, 0, 1, 1, name); };
    Ref<RenderTexture> prefiltered = get(tw, th);
    Engine::Graphics::Blit(source, prefiltered, material, PrefilterPass);
    Ref<RenderTexture> last = prefiltered;
    // Each level halves the one before, starting from the prefiltered texture. Only the first step
    // uses its own pass.
    for (int32_t level = 0; level < levels; ++level) {
        downBuffers[level] = get(last->get_width() / 2, last->get_height() / 2);
        Engine::Graphics::Blit(last, downBuffers[level], material, level == 0 ? FirstDownPass : DownPass);
        last = downBuffers[level];
    }
    // Starts one above the smallest level, so 5 levels fill upBuffers[3] down to upBuffers[0].
    // With a single level the loop is skipped and downBuffers[0] is the result.
    for (int32_t level = levels - 2; level >= 0; --level) {
        Ref<RenderTexture> base = downBuffers[level];
        material->SetTexture(ids.base, base);
        upBuffers[level] = get(base->get_width(), base->get_height());
        Engine::Graphics::Blit(last, upBuffers[level], material, UpPass);
        last = upBuffers[level];
    }
    Ref<RenderTexture> result = last;
    // The result stays handed out until the pool takes everything back at the end of the frame.
    for (int32_t i = 0; i < MaxLevels; ++i) {
        // The result can sit in either array, so both are checked against it. Clearing the entries
        // keeps the next frame from releasing these textures a second time.
        if (!zorbel::IsNull(downBuffers[i]) && downBuffers[i] != result) pool->Release(downBuffers[i]);
        if (!zorbel::IsNull(upBuffers[i]) && upBuffers[i] != result) pool->Release(upBuffers[i]);
        downBuffers[i] = nullptr;
        upBuffers[i] = nullptr;
    }
    // Never the result, since at least one down level is drawn after it.
    pool->Release(prefiltered);

    uber->SetTexture(ids.bloom, result);
    uber->SetVector(ids.settings, Vector4{sampleScale, core.intensity, 0.0f, 0.0f});
    // Exactly one of the two bloom keywords is enabled here; lens dirt needs both a positive
    // intensity and a texture.
    if (dirt.dirtIntensity > 0.0f && !zorbel::IsNull(dirt.dirtTexture)) {
        uber->SetTexture(ids.dirt, dirt.dirtTexture);
        uber->SetFloat(ids.dirtIntensity, dirt.dirtIntensity);
        uber->EnableKeyword(Lit(PostNames::BloomLensDirtKeyword));
    } else {
        uber->EnableKeyword(Lit(PostNames::BloomKeyword));
    }
}

ZORBEL_CLASS_BEGIN(BloomEffect, "", "BloomEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(downBuffers, zorbel::kPrivate)
    ZORBEL_FIELD(upBuffers, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterBloomEffect(zorbel::ImageBuilder& b) { b.Add<BloomEffect>(); }

}  // namespace Game
