/*
 * Records the scene's own fog settings as a full-screen pass on the camera image. RecordCommands
 * loads colour, density and distances into a cached material, selects the fog formula by keyword,
 * copies the camera image aside and draws it back through the fog shader. The settings are read
 * while recording, so a later change shows only after the commands are recorded again.
 */
#include "Game/PostProcessing/FogEffect.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Lighting.h"

namespace Game {

using Engine::RenderSettings;
using Engine::Rendering::CommandBuffer;
using Engine::Rendering::RenderTargetIdentifier;

namespace {
constexpr int32_t kCameraTarget = 2, kDepthBits = 24, kBilinear = 1, kDefaultFormat = 7, kDefaultHdrFormat = 9;

struct FogProperties {
    int32_t colour, density, start, end, target;
    static const FogProperties& Get() {
        // Filled by position, so the names must follow the order of the fields.
        static const FogProperties ids{PostPropertyId(PostNames::FogColour), PostPropertyId(PostNames::FogDensity), PostPropertyId(PostNames::FogStart),
            PostPropertyId(PostNames::FogEnd), PostPropertyId(PostNames::FirstTemporaryTarget)};
        return ids;
    }
};
}  // namespace

bool FogEffect::IsActive() {
    // Cheap state tests come first; the shader is looked for only when the fog would otherwise be
    // drawn.
    return config->enabled && context->get_HasGBuffer() && RenderSettings::get_fog() && !context->halted &&
        ShaderAvailable(context, PostNames::FogShader, missingShaderReported);
}

Ref<Managed::System::String> FogEffect::CommandBufferName() { return Lit(PostNames::FogBufferName); }

Engine::Color FogEffect::FogColour() {
    Engine::Color colour = RenderSettings::get_fogColor();
    // Only red, green and blue are converted; alpha passes through unchanged.
    if (PostProcessingUtilities::get_LinearSpaceActive()) {
        colour.r = Engine::Mathf::GammaToLinearSpace(colour.r);
        colour.g = Engine::Mathf::GammaToLinearSpace(colour.g);
        colour.b = Engine::Mathf::GammaToLinearSpace(colour.b);
    }
    return colour;
}

void FogEffect::RecordCommands(Ref<CommandBuffer> cb) {
    const FogProperties& ids = FogProperties::Get();
    Ref<Engine::Material> material = context->materialCache->Get(Lit(PostNames::FogShader));
    // The three fog modes exclude each other, so the keyword left on the cached material by an
    // earlier recording has to go first.
    material->set_shaderKeywords(nullptr);
    material->SetColor(ids.colour, FogColour());
    material->SetFloat(ids.density, RenderSettings::get_fogDensity());
    material->SetFloat(ids.start, RenderSettings::get_fogStartDistance());
    material->SetFloat(ids.end, RenderSettings::get_fogEndDistance());
    switch (RenderSettings::get_fogMode()) {
        case 1: material->EnableKeyword(Lit(PostNames::FogLinearKeyword)); break;
        case 2: material->EnableKeyword(Lit(PostNames::FogExponentialKeyword)); break;
        case 3: material->EnableKeyword(Lit(PostNames::FogExponentialSquaredKeyword)); break;
        // An unknown mode leaves all three keywords off.
        default: break;
    }
    const RenderTargetIdentifier camera = RenderTargetIdentifier::FromType(kCameraTarget);
    const RenderTargetIdentifier target = RenderTargetIdentifier::FromNameID(ids.target);
    // The temporary follows the camera's HDR state, so that bright values are not cut off by the
    // copy.
    cb->GetTemporaryRT(ids.target, context->get_Width(), context->get_Height(), kDepthBits, kBilinear,
        context->get_HdrEnabled() ? kDefaultHdrFormat : kDefaultFormat);
    cb->Blit(camera, target);
    // The camera image is the destination here and so cannot also be the source, which is why the
    // copy is made. skipSky only changes the pass.
    cb->Blit(target, camera, material, config->values.skipSky ? SkipSkyPass : WholeScreenPass);
    cb->ReleaseTemporaryRT(ids.target);
}

ZORBEL_CLASS_BEGIN(FogEffect, "", "FogEffect", GameImage)
    ZORBEL_METHOD(FogColour, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterFogEffect(zorbel::ImageBuilder& b) { b.Add<FogEffect>(); }

}  // namespace Game
