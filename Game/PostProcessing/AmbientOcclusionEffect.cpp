/*
 * Chooses from the settings and the camera's rendering path how occlusion is estimated and where
 * it goes, then records the draws. DepthSourceKind picks the input; its result also serves as the
 * estimate's pass number and decides the depth modes and the first blur. CanWriteAmbient picks the
 * output, and CommandEvent and RecordCommands test it alike, so that the moment of the buffer
 * matches the targets it writes. RecordCommands runs a chain of temporary targets from estimate
 * through two blurs to the output.
 */
#include "Game/PostProcessing/AmbientOcclusionEffect.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Lighting.h"

namespace Game {

using Engine::Rendering::CommandBuffer;
using Engine::Rendering::RenderTargetIdentifier;

namespace {
constexpr int32_t kCameraTarget = 2, kFirstGBufferTarget = 10;
constexpr int32_t kBilinear = 1, kArgb32 = 0, kDefaultFormat = 7, kDefaultHdrFormat = 9, kLinearReadWrite = 1;
// Passes 0 to 2 of the occlusion shader are the estimates, numbered by the depth source, so the
// list for that shader starts at 3. The copy pass belongs to the blit shader.
constexpr int32_t kCopyPass = 0, kBlurPass = 3, kGBufferBlurPass = 4, kSecondBlurPass = 5, kCompositePass = 6, kAmbientPass = 7,
                  kDebugPass = 8;

struct OcclusionProperties {
    int32_t intensity, radius, fogParameters, downsample, sampleCount, occlusion, firstBlur, secondBlur, mainTexture, composite;
    // The identifiers are looked up on the first call and kept. The initialisers go by position
    // and must follow the order of the fields.
    static const OcclusionProperties& Get() {
        static const OcclusionProperties ids{PostPropertyId(PostNames::OcclusionIntensity), PostPropertyId(PostNames::OcclusionRadius),
            PostPropertyId(PostNames::OcclusionFogParameters), PostPropertyId(PostNames::OcclusionDownsample),
            PostPropertyId(PostNames::OcclusionSampleCount), PostPropertyId(PostNames::OcclusionTexture),
            PostPropertyId(PostNames::OcclusionFirstBlur), PostPropertyId(PostNames::OcclusionSecondBlur), PostPropertyId(PostNames::MainTexture),
            PostPropertyId(PostNames::FirstTemporaryTarget)};
        return ids;
    }
};

RenderTargetIdentifier Named(int32_t id) { return RenderTargetIdentifier::FromNameID(id); }
}  // namespace

// The order counts: the ambient pass's first output lands in the G-buffer target, its second in
// the camera's.
void AmbientOcclusionEffect::ctor() {
    ambientTargets = Managed::System::Array<RenderTargetIdentifier>::New(2);
    ambientTargets[0] = RenderTargetIdentifier::FromType(kFirstGBufferTarget);
    ambientTargets[1] = RenderTargetIdentifier::FromType(kCameraTarget);
}

// The G-buffer wins unless the forward path is forced; highPrecisionDepth matters only after that.
// With a G-buffer, forcing on and high precision off, the result is 1.
int32_t AmbientOcclusionEffect::DepthSourceKind() {
    if (context->get_HasGBuffer() && !config->values.forceForwardPath) return GBufferSource;
    return config->values.highPrecisionDepth ? DepthSource : DepthNormalsSource;
}

// Whenever this is true, DepthSourceKind gives GBufferSource, since both ask for a G-buffer and no
// forced forward path.
bool AmbientOcclusionEffect::CanWriteAmbient() {
    const AmbientOcclusionValues& v = config->values;
    return context->get_HdrEnabled() && v.ambientOnlyOutput && context->get_HasGBuffer() && !v.forceForwardPath;
}

// The shader tests come last, so an effect that is off or has zero intensity never reports a
// missing shader. Both tests share one reported flag.
bool AmbientOcclusionEffect::IsActive() {
    return config->enabled && config->values.intensity > 0.0f && !context->halted &&
        ShaderAvailable(context, PostNames::OcclusionShader, missingShaderReported) &&
        ShaderAvailable(context, PostNames::OcclusionBlitShader, missingShaderReported);
}

// The result is a set of bits, not a count: the plain depth source asks for both, 3 in all.
int32_t AmbientOcclusionEffect::DepthModesNeeded() {
    switch (DepthSourceKind()) {
        case DepthSource: return 1 | 2;
        case DepthNormalsSource: return 2;
        default: return 0;
    }
}

// The early event is for the ambient output only. With the debug view on, RecordCommands draws to
// the camera alone, so the buffer stays at the image effects event even if the ambient could be
// written.
int32_t AmbientOcclusionEffect::CommandEvent() {
    if (!CanWriteAmbient()) return BeforeImageEffectsEvent;
    return context->profile->debugViewsConfig->IsViewMode(int32_t(DebugViewMode::AmbientOcclusionView)) ? BeforeImageEffectsEvent
                                                                                                       : BeforeReflectionsEvent;
}

Ref<Managed::System::String> AmbientOcclusionEffect::CommandBufferName() { return Lit(PostNames::OcclusionBufferName); }

void AmbientOcclusionEffect::RecordCommands(Ref<CommandBuffer> cb) {
    const AmbientOcclusionValues& v = config->values;
    const OcclusionProperties& ids = OcclusionProperties::Get();
    Ref<Engine::Material> blit = context->materialCache->Get(Lit(PostNames::OcclusionBlitShader));
    Ref<Engine::Material> occlusion = context->materialCache->Get(Lit(PostNames::OcclusionShader));
    // The material comes from a cache and may still carry the fog keyword of an earlier recording.
    occlusion->set_shaderKeywords(nullptr);
    occlusion->SetFloat(ids.intensity, v.intensity);
    occlusion->SetFloat(ids.radius, v.radius);
    occlusion->SetFloat(ids.downsample, v.downsample ? 0.5f : 1.0f);
    occlusion->SetInt(ids.sampleCount, v.samples);

    const bool gbuffer = context->get_HasGBuffer();
    // This asks for the G-buffer itself, not for DepthSourceKind: a forced forward path on a
    // camera with a G-buffer still gets the fog-off keyword.
    if (!gbuffer && Engine::RenderSettings::get_fog()) {
        occlusion->SetVector(ids.fogParameters, Engine::Vector4{Engine::RenderSettings::get_fogDensity(),
                                                    Engine::RenderSettings::get_fogStartDistance(), Engine::RenderSettings::get_fogEndDistance(), 0.0f});
        switch (Engine::RenderSettings::get_fogMode()) {
            case 1: occlusion->EnableKeyword(Lit(PostNames::FogLinearKeyword)); break;
            case 2: occlusion->EnableKeyword(Lit(PostNames::FogExponentialKeyword)); break;
            case 3: occlusion->EnableKeyword(Lit(PostNames::FogExponentialSquaredKeyword)); break;
            default: break;
        }
    } else {
        occlusion->EnableKeyword(Lit(PostNames::FogOffKeyword));
    }

    const int32_t w = context->get_Width(), h = context->get_Height();
    const int32_t d = v.downsample ? 2 : 1;
    const int32_t source = DepthSourceKind();
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(kCameraTarget);
    // The division drops the remainder: at half size, 1125 by 2001 pixels give a 562 by 1000
    // estimate. The downsample factor set above must agree with d.
    cb->GetTemporaryRT(ids.occlusion, w / d, h / d, 0, kBilinear, kArgb32, kLinearReadWrite);
    // The source kind is the pass number here, so its constants cannot be renumbered without the
    // shader.
    cb->Blit(nullptr, Named(ids.occlusion), occlusion, source);
    // The blurs run at the full size even after a half-size estimate.
    cb->GetTemporaryRT(ids.firstBlur, w, h, 0, kBilinear, kArgb32, kLinearReadWrite);
    cb->SetGlobalTexture(ids.mainTexture, Named(ids.occlusion));
    cb->Blit(Named(ids.occlusion), Named(ids.firstBlur), occlusion, source == GBufferSource ? kGBufferBlurPass : kBlurPass);
    // Each temporary target is released only after the last recorded draw that reads it.
    cb->ReleaseTemporaryRT(ids.occlusion);
    cb->GetTemporaryRT(ids.secondBlur, w, h, 0, kBilinear, kArgb32, kLinearReadWrite);
    cb->SetGlobalTexture(ids.mainTexture, Named(ids.firstBlur));
    cb->Blit(Named(ids.firstBlur), Named(ids.secondBlur), occlusion, kSecondBlurPass);
    cb->ReleaseTemporaryRT(ids.firstBlur);

    // The debug view is tested before the ambient output, as in CommandEvent. Halting the context
    // afterwards keeps effects that test the halted flag from drawing over it.
    if (context->profile->debugViewsConfig->IsViewMode(int32_t(DebugViewMode::AmbientOcclusionView))) {
        cb->SetGlobalTexture(ids.mainTexture, Named(ids.secondBlur));
        cb->Blit(Named(ids.secondBlur), camera, occlusion, kDebugPass);
        context->Halt();
    } else if (CanWriteAmbient()) {
        cb->SetRenderTarget(ambientTargets, camera);
        cb->DrawMesh(PostProcessingUtilities::get_FullscreenQuad(), Engine::Matrix4x4::get_identity(), occlusion, 0, kAmbientPass);
    } else {
        // A draw cannot read the target it writes, so the camera's image is copied out first and
        // composited back. The format follows the camera's HDR setting to keep bright values.
        cb->GetTemporaryRT(ids.composite, w, h, 0, kBilinear, context->get_HdrEnabled() ? kDefaultHdrFormat : kDefaultFormat);
        cb->Blit(camera, Named(ids.composite), blit, kCopyPass);
        cb->SetGlobalTexture(ids.mainTexture, Named(ids.composite));
        cb->Blit(Named(ids.composite), camera, occlusion, kCompositePass);
        cb->ReleaseTemporaryRT(ids.composite);
    }
    // Held until here because the occlusion that the branches output is in this target.
    cb->ReleaseTemporaryRT(ids.secondBlur);
}

ZORBEL_CLASS_BEGIN(AmbientOcclusionEffect, "", "AmbientOcclusionEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(ambientTargets, zorbel::kPrivate)
    ZORBEL_METHOD(DepthSourceKind, zorbel::kPublic)
    ZORBEL_METHOD(CanWriteAmbient, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAmbientOcclusionEffect(zorbel::ImageBuilder& b) { b.Add<AmbientOcclusionEffect>(); }

}  // namespace Game
