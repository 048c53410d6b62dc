/*
 * Feeds five effects into one shared material: vignette, chromatic aberration, user lookup, film
 * grain and dithering. Each IsActive decides whether the effect takes part, and PrepareUber then
 * enables a shader keyword and sets the values that go with it. PrepareUber relies on that earlier
 * test, for instance for a lookup texture or noise image that is not null. Nothing here disables a
 * keyword, so a material that still carries one from an earlier frame keeps that effect on.
 * Textures made by the aberration and grain effects are kept between frames and destroyed in
 * OnEffectDisable.
 */
#include "Game/PostProcessing/UberPassEffects.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Random.h"

namespace Game {

using Engine::Color;
using Engine::Vector4;

namespace {
// Holds the property ids, looked up once on the first Get. The initialisers are matched to the
// members by position and all are integers, so a changed order compiles but sends values to the
// wrong property. The structs below work the same way.
struct VignetteProperties {
    int32_t colour, centre, shape, mask, opacity;
    static const VignetteProperties& Get() {
        static const VignetteProperties ids{PostPropertyId(PostNames::VignetteColour), PostPropertyId(PostNames::VignetteCentre), PostPropertyId(PostNames::VignetteShape),
            PostPropertyId(PostNames::VignetteMask), PostPropertyId(PostNames::VignetteOpacity)};
        return ids;
    }
};

struct AberrationProperties {
    int32_t amount, spectrum;
    static const AberrationProperties& Get() {
        static const AberrationProperties ids{PostPropertyId(PostNames::AberrationAmount), PostPropertyId(PostNames::AberrationSpectrum)};
        return ids;
    }
};

struct LookupProperties {
    int32_t texture, parameters;
    static const LookupProperties& Get() {
        static const LookupProperties ids{PostPropertyId(PostNames::UserLookupTexture), PostPropertyId(PostNames::UserLookupParameters)};
        return ids;
    }
};
struct DitheringProperties {
    int32_t texture, parameters;
    static const DitheringProperties& Get() {
        static const DitheringProperties ids{PostPropertyId(PostNames::DitheringTexture), PostPropertyId(PostNames::DitheringParameters)};
        return ids;
    }
};

struct GrainProperties {
    int32_t parameters1, parameters2, texture, phase;
    static const GrainProperties& Get() {
        static const GrainProperties ids{PostPropertyId(PostNames::GrainParameters1), PostPropertyId(PostNames::GrainParameters2), PostPropertyId(PostNames::GrainTexture),
            PostPropertyId(PostNames::GrainPhase)};
        return ids;
    }
};
}  // namespace

bool VignetteEffect::IsActive() { return config->enabled && !context->halted; }

Vector4 VignetteEffect::RadialParameters(const VignetteValues& values) {
    // Curvature is blended from 6 at zero down to 1 at one, so 0.5 gives 0.5 + 0.5 * 6 = 3.5.
    // Strength 0.4 becomes 1.2 and softness 0.2 becomes 1.
    return Vector4{values.strength * 3.0f, values.softness * 5.0f, values.curvature + (1.0f - values.curvature) * 6.0f, values.circular ? 1.0f : 0.0f};
}

// Style 1 is the masked vignette and style 0 the radial one. Any other style sets just the colour
// and enables no keyword.
void VignetteEffect::PrepareUber(Ref<Engine::Material> uber) {
    const VignetteValues& values = config->values;
    const VignetteProperties& ids = VignetteProperties::Get();
    uber->SetColor(ids.colour, values.tint);
    if (values.style == 1) {
        // Without a mask (or at no strength) only the colour is set: the pass draws no vignette.
        if (!zorbel::IsNull(values.maskTexture) && values.maskStrength > 0.0f) {
            uber->EnableKeyword(Lit(PostNames::VignetteMaskedKeyword));
            uber->SetTexture(ids.mask, values.maskTexture);
            uber->SetFloat(ids.opacity, values.maskStrength);
        }
    } else if (values.style == 0) {
        uber->SetVector(ids.centre, Vector4{values.focus.x, values.focus.y, 0.0f, 0.0f});
        uber->EnableKeyword(Lit(PostNames::VignetteRadialKeyword));
        uber->SetVector(ids.shape, RadialParameters(values));
    }
}

bool ChromaticAberrationEffect::IsActive() { return config->enabled && config->values.intensity > 0.0f && !context->halted; }

void ChromaticAberrationEffect::PrepareUber(Ref<Engine::Material> uber) {
    Ref<Engine::Texture> spectrum = config->values.spectrum;
    if (zorbel::IsNull(spectrum)) {
        // The fallback is made once and reused while it lives. It is a strip of one red, one green
        // and one blue pixel; bilinear filtering blends between them and clamping keeps blue from
        // bleeding into red at the ends.
        if (zorbel::IsNull(builtInSpectrum)) {
            builtInSpectrum = zorbel::New<Engine::Texture2D>(3, 1, Engine::TextureFormat::RGB24, false, false);
            builtInSpectrum->set_name(Lit(PostNames::BuiltInSpectrumName));
            builtInSpectrum->set_filterMode(Engine::FilterMode::Bilinear);
            builtInSpectrum->set_wrapMode(Engine::TextureWrapMode::Clamp);
            builtInSpectrum->set_anisoLevel(0);
            builtInSpectrum->set_hideFlags(PostNames::OwnObjectHideFlags);
            builtInSpectrum->SetPixel(0, 0, Color{1.0f, 0.0f, 0.0f, 1.0f});
            builtInSpectrum->SetPixel(1, 0, Color{0.0f, 1.0f, 0.0f, 1.0f});
            builtInSpectrum->SetPixel(2, 0, Color{0.0f, 0.0f, 1.0f, 1.0f});
            // SetPixel changes only the copy in main memory; Apply uploads it to the graphics
            // device.
            builtInSpectrum->Apply();
        }
        spectrum = builtInSpectrum;
    }
    const AberrationProperties& ids = AberrationProperties::Get();
    uber->EnableKeyword(Lit(PostNames::AberrationKeyword));
    uber->SetFloat(ids.amount, config->values.intensity * AmountPerIntensity);
    uber->SetTexture(ids.spectrum, spectrum);
}

// Destroys only the texture made here; a spectrum set in the config belongs to the profile.
// Clearing the reference lets the next PrepareUber build a new one.
void ChromaticAberrationEffect::OnEffectDisable() {
    if (!zorbel::IsNull(builtInSpectrum)) PostProcessingUtilities::Destroy(builtInSpectrum);
    builtInSpectrum = nullptr;
}

// A strip holds square slices side by side, as many as it is high: 1024 by 32 passes because the
// root of 1024 is 32, and 1024 by 16 fails. The width test rejects an empty texture, which would
// otherwise pass as 0 = 0 and lead to a division by zero in PrepareUber.
bool UserLookupEffect::IsLookupStrip(int32_t width, int32_t height) {
    return width > 0 && height == int32_t(std::sqrt(double(width)));
}

bool UserLookupEffect::IsActive() {
    const UserLookupValues& values = config->values;
    // The null test must come before the size test, which reads the texture.
    return config->enabled && !zorbel::IsNull(values.lookupTexture) && values.blend > 0.0f &&
        IsLookupStrip(values.lookupTexture->get_width(), values.lookupTexture->get_height()) && !context->halted;
}

void UserLookupEffect::PrepareUber(Ref<Engine::Material> uber) {
    const UserLookupValues& values = config->values;
    const LookupProperties& ids = LookupProperties::Get();
    const float width = float(values.lookupTexture->get_width()), height = float(values.lookupTexture->get_height());
    uber->EnableKeyword(Lit(PostNames::UserLookupKeyword));
    uber->SetTexture(ids.texture, values.lookupTexture);
    // A 1024 by 32 strip gives (1/1024, 1/32, 31, blend): the size of a texel and the index of the
    // last slice.
    uber->SetVector(ids.parameters, Vector4{1.0f / width, 1.0f / height, height - 1.0f, values.blend});
}

void UserLookupEffect::DrawLookupOnGui() {
    Ref<Engine::Texture2D> lookup = config->values.lookupTexture;
    DrawOverCameraGui(context, lookup);
}

bool FilmGrainEffect::IsActive() {
    // The grain tile is a half-float render texture, so a device without that format cannot run
    // the effect. The shader is looked up last, once the other conditions hold.
    return config->enabled && config->values.amount > 0.0f &&
        Engine::SystemInfo::SupportsRenderTextureFormat(int32_t(Engine::RenderTextureFormat::ARGBHalf)) && !context->halted &&
        ShaderAvailable(context, PostNames::GrainGeneratorShader, missingShaderReported);
}

// Counts how often the tile repeats across the frame. A 1920 by 1080 frame with a 192-pixel tile
// and grain size 1 gives 10 by 5.625; size 2 halves both, making the grain coarser. The tile sizes
// and grainSize are divisors and must not be zero.
Engine::Vector2 FilmGrainEffect::Tiling(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, float grainSize) {
    return Engine::Vector2{float(width) / float(tileWidth) / grainSize, float(height) / float(tileHeight) / grainSize};
}

void FilmGrainEffect::PrepareUber(Ref<Engine::Material> material) {
    const FilmGrainValues& values = config->values;
    material->EnableKeyword(Lit(PostNames::GrainKeyword));
    const float time = Engine::Time::get_realtimeSinceStartup();
    const float rx = Engine::Random::get_value();
    const float ry = Engine::Random::get_value();
    // A render texture can lose its device storage while the object lives on, so IsCreated is
    // tested as well. The old object is destroyed first, or it would leak when the reference is
    // replaced.
    if (zorbel::IsNull(grainTexture) || !grainTexture->IsCreated()) {
        if (!zorbel::IsNull(grainTexture)) PostProcessingUtilities::Destroy(grainTexture);
        grainTexture = zorbel::New<Engine::RenderTexture>(TileSize, TileSize, 0, Engine::RenderTextureFormat::ARGBHalf);
        grainTexture->set_filterMode(Engine::FilterMode::Bilinear);
        grainTexture->set_wrapMode(Engine::TextureWrapMode::Repeat);
        grainTexture->set_anisoLevel(0);
        grainTexture->set_name(Lit(PostNames::GrainTextureName));
        grainTexture->Create();
    }
    Ref<Engine::Material> generator = context->materialCache->Get(Lit(PostNames::GrainGeneratorShader));
    const GrainProperties& ids = GrainProperties::Get();
    // The phase follows real time, so the pattern changes even while game time is paused. Ten
    // seconds give 0.5.
    generator->SetFloat(ids.phase, time / 20.0f);
    // The tile is redrawn on each call, with no source image, since the generator makes the
    // pattern itself.
    Engine::Graphics::Blit(nullptr, grainTexture, generator, values.colouredGrain ? ColouredPass : MonochromePass);
    const Engine::Vector2 tiling =
        Tiling(context->get_Width(), context->get_Height(), grainTexture->get_width(), grainTexture->get_height(), values.grainSize);
    material->SetTexture(ids.texture, grainTexture);
    material->SetVector(ids.parameters1, Vector4{values.lumaWeight, values.amount * 20.0f, 0.0f, 0.0f});
    // The random offsets, new on each call, shift the tile so that its repeats do not stay in one
    // place on screen.
    material->SetVector(ids.parameters2, Vector4{tiling.x, tiling.y, rx, ry});
}

void FilmGrainEffect::OnEffectDisable() {
    if (!zorbel::IsNull(grainTexture)) PostProcessingUtilities::Destroy(grainTexture);
    grainTexture = nullptr;
}

Ref<Managed::System::String> DitheringEffect::NoisePath(int32_t index) {
    // snprintf cuts the path at 95 characters plus the terminator, so a longer format would give a
    // wrong path rather than an overrun.
    char path[96];
    std::snprintf(path, sizeof path, PostNames::DitheringNoisePathFormat, index);
    return Managed::System::String::FromUtf8(path);
}

// An image that cannot be loaded leaves a null entry, which IsActive looks for.
void DitheringEffect::LoadNoiseSet() {
    noiseSet = Managed::System::Array<Ref<Engine::Texture2D>>::New(NoiseCount);
    for (int32_t i = 0; i < NoiseCount; ++i) noiseSet[i] = Engine::Resources::Load<Engine::Texture2D>(NoisePath(i));
}

bool DitheringEffect::IsActive() {
    if (!config->enabled || context->halted) return false;
    // Loading waits until the effect is enabled, so a profile without dithering does not load the
    // images.
    if (zorbel::IsNull(noiseSet)) LoadNoiseSet();
    // Every image is checked, not just the next one, because PrepareUber steps through the set.
    // The first gap turns the effect off, and the flag keeps the warning from repeating on each
    // call.
    for (int32_t i = 0; i < NoiseCount; ++i) {
        if (!zorbel::IsNull(noiseSet[i])) continue;
        if (!missingNoiseReported) Engine::Debug::LogWarning(Managed::System::String::FromUtf8(std::string(PostNames::MissingNoiseText) + NoisePath(i)->ToUtf8()));
        missingNoiseReported = true;
        return false;
    }
    return true;
}

void DitheringEffect::PrepareUber(Ref<Engine::Material> material) {
    // The index moves on before use, so successive calls take different images when the set has
    // more than one. It must stay below NoiseCount.
    noiseIndex = NextNoiseIndex(noiseIndex);
    const float rx = Engine::Random::get_value();
    const float ry = Engine::Random::get_value();
    if (zorbel::IsNull(noiseSet)) LoadNoiseSet();
    Ref<Engine::Texture2D> noise = noiseSet[noiseIndex];
    const DitheringProperties& ids = DitheringProperties::Get();
    material->EnableKeyword(Lit(PostNames::DitheringKeyword));
    material->SetTexture(ids.texture, noise);
    material->SetVector(ids.parameters,
        Vector4{float(context->get_Width()) / float(noise->get_width()), float(context->get_Height()) / float(noise->get_height()), rx, ry});
}

// The vignette and lookup classes list no fields, as their methods work from config and context
// alone. The other three list what they keep between frames.
ZORBEL_CLASS_BEGIN(VignetteEffect, "", "VignetteEffect", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ChromaticAberrationEffect, "", "ChromaticAberrationEffect", GameImage)
    ZORBEL_FIELD(builtInSpectrum, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UserLookupEffect, "", "UserLookupEffect", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DitheringEffect, "", "DitheringEffect", GameImage)
    ZORBEL_FIELD(noiseSet, zorbel::kPrivate)
    ZORBEL_FIELD(noiseIndex, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FilmGrainEffect, "", "FilmGrainEffect", GameImage)
    ZORBEL_FIELD(grainTexture, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterUberPassEffects(zorbel::ImageBuilder& b) {
    b.Add<VignetteEffect>();
    b.Add<ChromaticAberrationEffect>();
    b.Add<UserLookupEffect>();
    b.Add<FilmGrainEffect>();
    b.Add<DitheringEffect>();
}

}  // namespace Game
