/*
 * Measures the image's brightness in a compute histogram and turns it into a 1 x 1 exposure
 * texture. PrepareFrame copies the source to half size, counts it into binBuffer, and lets the
 * material read the bins together with the exposure of the frame before. Two exposure textures
 * swap the roles of source and destination through pingPong; after a restart, or outside play
 * mode, both are filled at once instead. GPU objects are made on demand and survive between frames
 * until OnEffectDisable frees them, so PrepareFrame can run again after a disable.
 */
#include "Game/PostProcessing/EyeAdaptationEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Scenes.h"

namespace Game {

using Engine::RenderTexture;
using Engine::Vector4;

namespace {
struct AdaptationProperties {
    int32_t parameters, speeds, scaleOffsetResolution, exposureKey, debugWidth;
    static const AdaptationProperties& Get() {
        static const AdaptationProperties ids{PostPropertyId(PostNames::EyeAdaptationParameters), PostPropertyId(PostNames::EyeAdaptationSpeeds),
            PostPropertyId(PostNames::HistogramScaleOffsetResolution), PostPropertyId(PostNames::EyeAdaptationExposureKey), PostPropertyId(PostNames::EyeAdaptationDebugWidth)};
        return ids;
    }
};

// Converts stops to factors, as exp(ev * Ln2) is 2 to the power of ev: an ev of -5 gives 0.03125.
constexpr float Ln2 = 0.6931472f;
constexpr int32_t SingleFloatFormat = 14;
}  // namespace

void EyeAdaptationEffect::ctor() {
    // Both slots start out null; PrepareFrame fills them, and the set restart flag sends the first
    // frame down the immediate path.
    exposurePool = Managed::System::Array<Ref<RenderTexture>>::New(2);
    restart = true;
}

bool EyeAdaptationEffect::IsActive() {
    if (!config->enabled || !Engine::SystemInfo::get_supportsComputeShaders() || context->halted) return false;
    // Once found missing it is not looked up again every frame.
    if (zorbel::IsNull(histogramShader) && !missingProgramReported)
        histogramShader = Engine::Resources::Load<Engine::ComputeShader>(Lit(PostNames::HistogramComputePath));
    if (zorbel::IsNull(histogramShader)) {
        if (!missingProgramReported)
            Engine::Debug::LogWarning(Managed::System::String::FromUtf8(std::string(PostNames::MissingComputeText) + PostNames::HistogramComputePath));
        // The flag is static, so one warning serves all instances and the load above is not tried
        // again by any of them.
        missingProgramReported = true;
        return false;
    }
    return ShaderAvailable(context, PostNames::EyeAdaptationShader, missingShaderReported);
}

float EyeAdaptationEffect::ClampedHigh(float high) { return std::clamp(high, 1.01f, 99.0f); }
// Needs the result of ClampedHigh, not the raw value, or the upper bound could fall below 1. With
// high 95, a low of 97 becomes 94.99.
float EyeAdaptationEffect::ClampedLow(float low, float clampedHigh) { return std::clamp(low, 1.0f, clampedHigh - 0.01f); }
// Rounds up so that a partly filled last group still runs: 540 pixels give 33.75, hence 34 groups.
int32_t EyeAdaptationEffect::ThreadGroups(int32_t pixels) { return int32_t(std::ceil(float(pixels) * 0.0625f)); }

// The first two parts map log luminance to 0..1 as x * scale + offset. For -8 to 4 they are 1/12
// and 8/12, so -8 lands on 0 and 4 on 1. logMax must be greater than logMin.
Vector4 EyeAdaptationEffect::Mapping(int32_t logMin, int32_t logMax, int32_t width, int32_t height) {
    const float scale = 1.0f / float(logMax - logMin);
    return Vector4{scale, -float(logMin) * scale, std::floor(float(width) * 0.5f), std::floor(float(height) * 0.5f)};
}

Vector4 EyeAdaptationEffect::HistogramMapping() {
    return Mapping(config->values.histogramLogMin, config->values.histogramLogMax, context->get_Width(), context->get_Height());
}

Ref<Engine::Texture> EyeAdaptationEffect::PrepareFrame(Ref<RenderTexture> source) {
    const EyeAdaptationValues& values = config->values;
    const AdaptationProperties& ids = AdaptationProperties::Get();
    if (zorbel::IsNull(histogramShader))
        histogramShader = Engine::Resources::Load<Engine::ComputeShader>(Lit(PostNames::HistogramComputePath));
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::EyeAdaptationShader));
    // The cached material keeps its keywords between frames; without this the dynamic key would
    // stay on after the setting is turned off.
    material->set_shaderKeywords(nullptr);
    if (zorbel::IsNull(binBuffer)) binBuffer = zorbel::New<Engine::ComputeBuffer>(BinCount, 4);
    // Shared by all instances and only ever read as a source of zeros, so it must not be written
    // to.
    if (zorbel::IsNull(emptyHistogram)) emptyHistogram = Managed::System::Array<uint32_t>::New(BinCount);

    const Vector4 sor = HistogramMapping();
    // At least one pixel: a size of 0 would make the pool hand out a camera-sized texture.
    Ref<RenderTexture> half = context->texturePool->Get(std::max(1, int32_t(sor.z)), std::max(1, int32_t(sor.w)), 0, int32_t(source->get_format()),
        0, 1, 1, Lit(PostNames::TemporaryTextureName));
    Engine::Graphics::Blit(source, half);
    for (int32_t i = 0; i < 2; ++i) {
        // A texture that still exists is kept, since it holds the exposure to adapt from; only a
        // missing or lost one is replaced.
        if (!zorbel::IsNull(exposurePool[i]) && exposurePool[i]->IsCreated()) continue;
        exposurePool[i] = zorbel::New<RenderTexture>(1, 1, 0, Engine::RenderTextureFormat(SingleFloatFormat));
    }
    // The buffer persists between frames, so the old counts are overwritten with zeros before the
    // dispatch.
    binBuffer->SetData(emptyHistogram);
    const int32_t kernel = histogramShader->FindKernel(Lit(PostNames::HistogramKernel));
    histogramShader->SetBuffer(kernel, Lit(PostNames::HistogramBuffer), binBuffer);
    histogramShader->SetTexture(kernel, Lit(PostNames::HistogramSource), half);
    histogramShader->SetVector(Lit(PostNames::HistogramScaleOffsetResolution), sor);
    histogramShader->Dispatch(kernel, ThreadGroups(half->get_width()), ThreadGroups(half->get_height()), 1);
    // The copy can return to the pool once the dispatch that reads it has been issued.
    context->texturePool->Release(half);

    const float high = ClampedHigh(values.highPercentile);
    const float low = ClampedLow(values.lowPercentile, high);
    material->SetBuffer(Lit(PostNames::HistogramBuffer), binBuffer);
    // Percentiles go in as fractions, 95 becoming 0.95, and the exposure limits as powers of two.
    material->SetVector(ids.parameters, Vector4{low * 0.01f, high * 0.01f, std::exp(values.minEv * Ln2), std::exp(values.maxEv * Ln2)});
    material->SetVector(ids.speeds, Vector4{values.lowerSpeed, values.raiseSpeed, 0.0f, 0.0f});
    material->SetVector(ids.scaleOffsetResolution, sor);
    material->SetFloat(ids.exposureKey, values.exposureKey);
    if (values.dynamicKey) material->EnableKeyword(Lit(PostNames::EyeAdaptationDynamicKeyKeyword));

    if (!restart && Engine::Application::get_isPlaying()) {
        // With pingPong 0, slot 1 is read and slot 0 written; the next frame reads slot 0 and
        // writes slot 1. Source and destination therefore always differ.
        Ref<RenderTexture> src = exposurePool[(pingPong + 1) % 2];
        Ref<RenderTexture> dst = exposurePool[pingPong % 2];
        // The adaptation mode serves directly as the pass index.
        Engine::Graphics::Blit(src, dst, material, values.adaptationMode);
        pingPong = (pingPong + 1) % 2;
        currentExposure = dst;
    } else {
        currentExposure = exposurePool[0];
        Engine::Graphics::Blit(nullptr, exposurePool[0], material, ImmediatePass);
        // Filling the second slot too means the next adapting frame finds this exposure whichever
        // slot pingPong makes the source.
        Engine::Graphics::Blit(exposurePool[0], exposurePool[1]);
    }

    if (context->profile->debugViewsConfig->IsViewMode(int32_t(DebugViewMode::ExposureHistogram))) {
        // Made only once the histogram view is asked for, and made again if its contents were
        // lost.
        if (zorbel::IsNull(histogramView) || !histogramView->IsCreated()) {
            histogramView = zorbel::New<RenderTexture>(HistogramViewWidth, HistogramViewHeight, 0, Engine::RenderTextureFormat::ARGB32);
            histogramView->set_filterMode(Engine::FilterMode::Point);
            histogramView->set_wrapMode(Engine::TextureWrapMode::Clamp);
        }
        material->SetFloat(ids.debugWidth, float(histogramView->get_width()));
        Engine::Graphics::Blit(nullptr, histogramView, material, HistogramViewPass);
    }
    // Cleared only after the branch above has used it, so a restart lasts for one prepared frame.
    restart = false;
    return currentExposure;
}

void EyeAdaptationEffect::OnEffectDisable() {
    for (int32_t i = 0; i < 2; ++i) {
        // These textures were created with New rather than taken from the pool, so the effect has
        // to destroy them itself.
        if (!zorbel::IsNull(exposurePool[i])) PostProcessingUtilities::Destroy(exposurePool[i]);
        exposurePool[i] = nullptr;
    }
    if (!zorbel::IsNull(binBuffer)) binBuffer->Release();
    binBuffer = nullptr;
    if (!zorbel::IsNull(histogramView)) histogramView->Release();
    histogramView = nullptr;
}

void EyeAdaptationEffect::DrawHistogramOnGui() {
    // Until PrepareFrame has run with the histogram view on, there is no texture and nothing is
    // drawn.
    if (zorbel::IsNull(histogramView) || !histogramView->IsCreated()) return;
    DrawOverCameraGui(context, histogramView);
}

ZORBEL_CLASS_BEGIN(EyeAdaptationEffect, "", "EyeAdaptationEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(histogramShader, zorbel::kPrivate)
    ZORBEL_FIELD(binBuffer, zorbel::kPrivate)
    ZORBEL_FIELD(exposurePool, zorbel::kPrivate)
    ZORBEL_FIELD(pingPong, zorbel::kPrivate)
    ZORBEL_FIELD(currentExposure, zorbel::kPrivate)
    ZORBEL_FIELD(histogramView, zorbel::kPrivate)
    ZORBEL_FIELD(restart, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEyeAdaptationEffect(zorbel::ImageBuilder& b) { b.Add<EyeAdaptationEffect>(); }

}  // namespace Game
