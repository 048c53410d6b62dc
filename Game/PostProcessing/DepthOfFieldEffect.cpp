/*
 * Turns lens settings into a circle-of-confusion texture and a blurred half-size image for the
 * combined pass to mix in. PrepareFrame derives focal length, focus distance, lens coefficient and
 * circle limit through the small helpers, loads them into a cached material, then runs the passes
 * in a fixed order, each reading what an earlier one wrote. While temporal smoothing runs,
 * cocPrevious carries the circle from one frame to the next, and OnEffectDisable hands it back.
 * IsActive has to be asked first, because PrepareFrame uses the shader's material without testing
 * for it.
 */
#include "Game/PostProcessing/DepthOfFieldEffect.h"

#include <algorithm>
#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Engine::RenderTexture;

namespace {
constexpr int32_t kDefaultFormat = 7, kDefaultHdrFormat = 9, kSingleByteFormat = 16, kSingleHalfFormat = 15;
constexpr int32_t kLinear = 1, kDefaultReadWrite = 0, kBilinear = 1, kClamp = 1;

struct FocusProperties {
    int32_t blurred, coc, distance, lensCoefficient, maxCoc, rcpMaxCoc, rcpAspect, cocInput, temporalParameters, uberParameters;
    static const FocusProperties& Get() {
        // The values fill the fields by position and all are int32_t, so a swapped pair would
        // still compile; keep both lists in the same order.
        static const FocusProperties ids{PostPropertyId(PostNames::DepthOfFieldBlurred), PostPropertyId(PostNames::DepthOfFieldCocTexture),
            PostPropertyId(PostNames::DepthOfFieldDistance), PostPropertyId(PostNames::DepthOfFieldLensCoefficient),
            PostPropertyId(PostNames::DepthOfFieldMaxCoc), PostPropertyId(PostNames::DepthOfFieldRcpMaxCoc),
            PostPropertyId(PostNames::DepthOfFieldRcpAspect), PostPropertyId(PostNames::DepthOfFieldCocInput),
            PostPropertyId(PostNames::DepthOfFieldTemporalParameters), PostPropertyId(PostNames::DepthOfFieldUberParameters)};
        return ids;
    }
};
}  // namespace

bool DepthOfFieldEffect::IsActive() {
    // The shader test comes last, so it is not reached, and nothing is logged, while the effect is
    // disabled or the context halted.
    return config->enabled && !context->halted && ShaderAvailable(context, PostNames::DepthOfFieldShader, missingShaderReported);
}

void DepthOfFieldEffect::OnEffectDisable() {
    if (!zorbel::IsNull(cocPrevious)) RenderTexture::ReleaseTemporary(cocPrevious);
    // Cleared so that the next temporal frame neither blends with nor releases a texture already
    // handed back.
    cocPrevious = nullptr;
}

float DepthOfFieldEffect::FocalLength() {
    if (!config->values.focalFromFov) return config->values.focalLengthMm / 1000.0f;
    const float fov = context->camera->get_fieldOfView() * 0.017453292f;
    // Half the film height over the tangent of half the view angle: 60 degrees give 0.012 / 0.577,
    // about 0.0208 m.
    return 0.012f / std::tan(fov * 0.5f);
}

// Kernel 2 at 1080 rows gives 14 / 1080, about 0.013; kernel 0 at 100 rows would give 0.06 and is
// held at 0.05.
float DepthOfFieldEffect::CocLimit(float height) { return std::min(0.05f, (config->values.blurKernel * 4.0f + 6.0f) / height); }

bool DepthOfFieldEffect::PreviousCocUsable(int32_t width, int32_t height) {
    return !zorbel::IsNull(cocPrevious) && cocPrevious->IsCreated() && cocPrevious->get_width() == width && cocPrevious->get_height() == height;
}

int32_t DepthOfFieldEffect::FirstSupportedFormat(int32_t first, int32_t second) {
    if (Engine::SystemInfo::SupportsRenderTextureFormat(first)) return first;
    if (Engine::SystemInfo::SupportsRenderTextureFormat(second)) return second;
    // The last resort is returned without asking the device.
    return kDefaultFormat;
}

float DepthOfFieldEffect::FocusDistance(float sharpDistance, float focalLength) {
    return std::max(sharpDistance, focalLength + MinFocusBeyondFocalLength);
}

// A 0.05 m lens at f-number 5.6 focused at 10 m gives 0.0025 / (5.6 * 9.95 * 0.048), about
// 0.00093.
float DepthOfFieldEffect::LensCoefficient(float focalLength, float focusDistance, float aperture) {
    // 0.024 m is the film's height; its double is the circle's diameter to radius.
    return focalLength * focalLength / (std::max(aperture, MinAperture) * (focusDistance - focalLength) * 0.024f * 2.0f);
}

void DepthOfFieldEffect::PrepareFrame(Ref<RenderTexture> source, Ref<Engine::Material> uber, bool temporalActive, Engine::Vector2 jitter,
    float temporalBlending) {
    const DepthOfFieldValues& v = config->values;
    const FocusProperties& ids = FocusProperties::Get();
    Ref<PostRenderTextureFactory> pool = context->texturePool;
    const int32_t w = context->get_Width(), h = context->get_Height();
    const int32_t cocFormat = FirstSupportedFormat(kSingleByteFormat, kSingleHalfFormat);
    const float f = FocalLength();
    const float s1 = FocusDistance(v.sharpDistance, f);
    const float aspect = float(source->get_width()) / float(source->get_height());
    const float coeff = LensCoefficient(f, s1, v.aperture);
    const float maxCoc = CocLimit(float(source->get_height()));

    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::DepthOfFieldShader));
    material->SetFloat(ids.distance, s1);
    material->SetFloat(ids.lensCoefficient, coeff);
    material->SetFloat(ids.maxCoc, maxCoc);
    material->SetFloat(ids.rcpMaxCoc, 1.0f / maxCoc);
    material->SetFloat(ids.rcpAspect, 1.0f / aspect);

    Ref<Managed::System::String> name = Lit(PostNames::TemporaryTextureName);
    Ref<RenderTexture> coc = pool->Get(w, h, 0, cocFormat, kLinear, kBilinear, kClamp, name);
    Engine::Graphics::Blit(nullptr, coc, material, CocPass);
    if (temporalActive) {
        material->SetTexture(ids.cocInput, coc);
        // On the first temporal frame, or after a resize or a lost texture, the weight passed is 0
        // instead of temporalBlending.
        const float blend = PreviousCocUsable(w, h) ? temporalBlending : 0.0f;
        material->SetVector(ids.temporalParameters, Engine::Vector4{jitter.x, jitter.y, blend, 0.0f});
        // Taken from the engine rather than the pool because it must outlive this frame as the
        // next one's history.
        Ref<RenderTexture> next = RenderTexture::GetTemporary(w, h, 0, Engine::RenderTextureFormat(cocFormat));
        Engine::Graphics::Blit(cocPrevious, next, material, TemporalCocPass);
        pool->Release(coc);
        // The old history may go only now, after the blit above that reads it.
        if (!zorbel::IsNull(cocPrevious)) RenderTexture::ReleaseTemporary(cocPrevious);
        cocPrevious = next;
        coc = next;
    }

    Ref<RenderTexture> half1 = pool->Get(w / 2, h / 2, 0, kDefaultHdrFormat, kDefaultReadWrite, kBilinear, kClamp, name);
    material->SetTexture(ids.cocInput, coc);
    Engine::Graphics::Blit(source, half1, material, DownsamplePass);
    Ref<RenderTexture> half2 = pool->Get(w / 2, h / 2, 0, kDefaultHdrFormat, kDefaultReadWrite, kBilinear, kClamp, name);
    // The kernel number picks the pass, 2 giving pass 5; it must stay within 0 to 3, since pass 7
    // is the upsampling filter.
    Engine::Graphics::Blit(half1, half2, material, FirstBlurPass + v.blurKernel);
    // Filtering back into half1 leaves the finished blur there, so half2 can be released below.
    Engine::Graphics::Blit(half2, half1, material, UpsampleFilterPass);

    uber->SetVector(ids.uberParameters, Engine::Vector4{s1, coeff, maxCoc, 0.0f});
    if (context->profile->debugViewsConfig->IsViewMode(int32_t(DebugViewMode::DepthOfFieldView))) {
        uber->EnableKeyword(Lit(PostNames::DepthOfFieldViewKeyword));
        // Halting the context makes later IsActive calls here return false, so this effect does
        // not run over the debug view.
        context->halted = true;
    } else {
        uber->SetTexture(ids.blurred, half1);
        uber->SetTexture(ids.coc, coc);
        uber->EnableKeyword(Lit(PostNames::DepthOfFieldKeyword));
    }
    // half1 and, without temporal smoothing, the circle stay out until the frame's end.
    pool->Release(half2);
}

ZORBEL_CLASS_BEGIN(DepthOfFieldEffect, "", "DepthOfFieldEffect", GameImage)
    ZORBEL_FIELD(cocPrevious, zorbel::kPrivate)
    ZORBEL_METHOD(FocalLength, zorbel::kPublic)
    ZORBEL_METHOD(CocLimit, zorbel::kPublic)
    ZORBEL_METHOD(PreviousCocUsable, zorbel::kPublic)
    ZORBEL_METHOD(PrepareFrame, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterDepthOfFieldEffect(zorbel::ImageBuilder& b) { b.Add<DepthOfFieldEffect>(); }

}  // namespace Game
