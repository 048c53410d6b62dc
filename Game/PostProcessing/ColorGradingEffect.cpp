/*
 * Turns the grading settings into shader constants, bakes them into a lookup texture and binds
 * that texture to the combined pass. PrepareUber drives it: when the config asks for a bake or the
 * texture is unusable, BakeLookupTexture computes the white balance, wheel, mixer and tone curve
 * constants, has FillCurveTexture sample the curves, and blits the generator shader into the
 * lookup. The lookup and the needsBake flag live in the config, while the curve texture and its
 * pixel array belong to the effect. OnEffectDisable destroys both textures, so the next
 * PrepareUber bakes again.
 */
#include "Game/PostProcessing/ColorGradingEffect.h"

#include <algorithm>
#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Engine::Color;
using Engine::Vector3;
using Engine::Vector4;

namespace {
// The generator's constants, then the combined pass's three.
struct GradingProperties {
    // Filled by position in Get, so a new field needs its name at the same place in that list.
    int32_t parameters, curveA, curveB, hueShift, saturation, contrast, whiteBalance, lift, gamma, gain, slope, power, offset,
        mixerRed, mixerGreen, mixerBlue, curves, lookup, lookupParameters, exposure;
    static const GradingProperties& Get() {
        static const GradingProperties ids{PostPropertyId(PostNames::GradingGeneratorParameters), PostPropertyId(PostNames::GradingCurveA), PostPropertyId(PostNames::GradingCurveB),
            PostPropertyId(PostNames::GradingHueShift), PostPropertyId(PostNames::GradingSaturation), PostPropertyId(PostNames::GradingContrast), PostPropertyId(PostNames::GradingWhiteBalance),
            PostPropertyId(PostNames::GradingLift), PostPropertyId(PostNames::GradingGamma), PostPropertyId(PostNames::GradingGain), PostPropertyId(PostNames::GradingSlope),
            PostPropertyId(PostNames::GradingPower), PostPropertyId(PostNames::GradingOffset), PostPropertyId(PostNames::GradingMixerRed), PostPropertyId(PostNames::GradingMixerGreen),
            PostPropertyId(PostNames::GradingMixerBlue), PostPropertyId(PostNames::GradingCurvesTexture), PostPropertyId(PostNames::GradingLookupTexture),
            PostPropertyId(PostNames::GradingLookupParameters), PostPropertyId(PostNames::GradingExposure)};
        return ids;
    }
};

// Natural logarithm of 2: exp(x * Ln2) is 2 to the power x.
constexpr float Ln2 = 0.6931472f;

Vector3 ClampEach(Vector3 v, float lo, float hi) { return Vector3{std::clamp(v.x, lo, hi), std::clamp(v.y, lo, hi), std::clamp(v.z, lo, hi)}; }

// The wheel normalised, and each channel's offset from the normalised mean.
struct WheelParts {
    float d[3];
    float amount;
};
// The alpha channel carries the wheel's amount and takes no part in the mean. For example (0.2,
// 0.4, 0.6) normalises to (0.5, 1, 1.5), giving offsets of (-0.5, 0, 0.5). A grey or black wheel
// gives offsets of 0, leaving only the amount.
WheelParts Split(Color c) {
    const Color n = ColorGradingEffect::NormalizeByMean(c);
    const float mean = (n.r + n.g + n.b) / 3.0f;
    return WheelParts{{n.r - mean, n.g - mean, n.b - mean}, c.a};
}

// Shared by the six wheel functions: f receives one channel's offset and the common amount, and
// its result is clamped to lo..hi.
template<class F>
Vector3 PerChannel(Color c, float lo, float hi, F f) {
    const WheelParts w = Split(c);
    return ClampEach(Vector3{f(w.d[0], w.amount), f(w.d[1], w.amount), f(w.d[2], w.amount)}, lo, hi);
}

Vector4 WithW0(Vector3 v) { return Vector4{v.x, v.y, v.z, 0.0f}; }
}  // namespace

void ColorGradingEffect::ctor() {
    // Two rows of CurveSamples pixels, reused by each call of FillCurveTexture.
    curvePixels = Managed::System::Array<Color>::New(CurveSamples * 2);
}

bool ColorGradingEffect::IsActive() {
    return config->enabled && !context->halted && ShaderAvailable(context, PostNames::GradingGeneratorShader, missingShaderReported);
}

Vector3 ColorGradingEffect::ChromaticityToLms(float x, float y) {
    // Converts the chromaticity to XYZ at luminance 1, then applies a fixed matrix to get the cone
    // responses. y is a divisor and must not be 0.
    const float X = x / y, Y = 1.0f, Z = (1.0f - x - y) / y;
    return Vector3{0.7328f * X + 0.4296f * Y - 0.1624f * Z, -0.7036f * X + 1.6975f * Y + 0.0061f * Z, 0.0030f * X + 0.0136f * Y + 0.9834f * Z};
}

Vector3 ColorGradingEffect::WhiteBalanceCoefficients(float temperature, float tint) {
    const float t1 = temperature / 55.0f, t2 = tint / 55.0f;
    // Negative temperatures move x twice as far as positive ones: 55 gives 0.26271 and -55 gives
    // 0.41271. Tint then shifts y away from the illuminant curve, by 0.05 for a tint of 55.
    const float x = 0.31271f - t1 * (t1 < 0.0f ? 0.1f : 0.05f);
    const float y = IlluminantY(x) + t2 * 0.05f;
    const Vector3 lms = ChromaticityToLms(x, y);
    // The numerators are the cone responses at x = 0.31271 with no tint, so neutral settings
    // divide each response by itself and give factors of about 1.
    return Vector3{0.949237f / lms.x, 1.03542f / lms.y, 1.08728f / lms.z};
}

Color ColorGradingEffect::NormalizeByMean(Color c) {
    const float m = (c.r + c.g + c.b) / 3.0f;
    // A mean near 0 cannot be divided by; white makes all three channel offsets 0, so an unset
    // wheel adds no tint.
    if (Engine::Mathf::Approximately(m, 0.0f)) return Color{1.0f, 1.0f, 1.0f, c.a};
    return Color{c.r / m, c.g / m, c.b / m, c.a};
}

Vector3 ColorGradingEffect::WheelLift(Color c) {
    // Neutral is 0: the amount is added directly, and a channel offset of 0.5 adds another 0.05.
    return PerChannel(c, -1.0f, 1.0f, [](float d, float a) { return a + d * 0.1f; });
}

Vector3 ColorGradingEffect::WheelGamma(Color c) {
    return PerChannel(c, 0.0f, 5.0f, [](float d, float a) {
        // The two scales fit the clamp range around a neutral 1. With no offset, an amount of -1
        // gives 1 / (1 - 0.8) = 5, the upper limit, while 0.2 gives 1 / (1 + 1) = 0.5.
        const float scaled = a * (a < 0.0f ? 0.8f : 5.0f);
        // The floor of 0.01 keeps the divisor positive when a strongly negative amount outweighs
        // the exponential; the resulting 100 is then clamped to 5.
        return 1.0f / std::max(0.01f, std::exp(d * 0.5f * Ln2) + scaled);
    });
}

Vector3 ColorGradingEffect::WheelGain(Color c) {
    // The exponential is 2 to the power d / 2, so neutral is 1. With no offset, an amount of 1
    // gives 1 + 3 = 4 and -1 gives 0, the two ends of the clamp.
    return PerChannel(c, 0.0f, 4.0f, [](float d, float a) { return std::exp(d * 0.5f * Ln2) + a * (a > 0.0f ? 3.0f : 1.0f); });
}

Vector3 ColorGradingEffect::WheelSlope(Color c) {
    // Neutral is 1; an amount of 1 gives 1.5 and -1 gives 0.5 when the channel has no offset.
    return PerChannel(c, 0.0f, 2.0f, [](float d, float a) { return d * 0.1f + a * 0.5f + 1.0f; });
}

Vector3 ColorGradingEffect::WheelPower(Color c) {
    // The reciprocal of the slope formula, so a higher amount lowers the power: 1 gives about 0.67
    // and -1 gives 2. The floor again keeps the divisor above 0.
    return PerChannel(c, 0.5f, 2.5f, [](float d, float a) { return 1.0f / std::max(0.01f, d * 0.1f + a * 0.5f + 1.0f); });
}

Vector3 ColorGradingEffect::WheelOffset(Color c) {
    // Neutral is 0, and an amount of 1 gives 0.5.
    return PerChannel(c, -0.8f, 0.8f, [](float d, float a) { return d * 0.05f + a * 0.5f; });
}

Vector4 ColorGradingEffect::ParametricCurveA(const ToneMappingValues& tone) {
    // Both ratios are interpolation weights. Black input and output of 0 give br = 1, hence b =
    // 0.37 and d = 0.20; white input and output of 10 give wr = 0.5 / 0.5 = 1, hence c = 0.24. At
    // br = 2.85 b reaches 0 and is held there.
    const float br = (tone.blackInput * 20.0f + 1.0f) / (tone.blackOutput * 10.0f + 1.0f);
    const float wr = (tone.whiteInput / 20.0f) / (1.0f - tone.whiteOutput / 20.0f);
    // The interpolations run past their ends on purpose: extreme settings push the curve further.
    return Vector4{0.2f, std::max(0.0f, 0.57f + (0.37f - 0.57f) * br), 0.01f + (0.24f - 0.01f) * wr, std::max(0.0f, 0.02f + (0.20f - 0.02f) * br)};
}

Vector4 ColorGradingEffect::ParametricCurveB(const ToneMappingValues& tone) {
    return Vector4{0.02f, 0.3f, tone.whitePoint, tone.whiteClipping / 10.0f};
}

bool ColorGradingEffect::HasValidLookup() {
    Ref<Engine::RenderTexture> lookup = config->lookupTexture;
    // A render texture object can outlive its GPU contents, so IsCreated is checked as well as the
    // reference.
    return !zorbel::IsNull(lookup) && lookup->IsCreated() && lookup->get_height() == LookupHeight;
}

Ref<Engine::Texture2D> ColorGradingEffect::FillCurveTexture() {
    // The texture is made once and refilled on later bakes. It is created without mipmaps and as
    // linear data, so the sampled curve values are not gamma converted.
    if (zorbel::IsNull(curvesTexture)) {
        const bool half = Engine::SystemInfo::SupportsTextureFormat(int32_t(Engine::TextureFormat::RGBAHalf));
        curvesTexture = zorbel::New<Engine::Texture2D>(CurveSamples, 2, half ? Engine::TextureFormat::RGBAHalf : Engine::TextureFormat::RGBA32, false, true);
        curvesTexture->set_name(Lit(PostNames::GradingCurvesName));
        curvesTexture->set_hideFlags(PostNames::OwnObjectHideFlags);
        curvesTexture->set_anisoLevel(0);
        curvesTexture->set_wrapMode(Engine::TextureWrapMode::Clamp);
        curvesTexture->set_filterMode(Engine::FilterMode::Bilinear);
    }
    GradingCurveValues& curves = config->values.curves;
    // The loop curves are rebuilt before sampling so that Sample sees the current keys.
    curves.loopCurveA->BuildWrappedCurve();
    curves.loopCurveB->BuildWrappedCurve();
    for (int32_t i = 0; i < CurveSamples; ++i) {
        // Divides by the sample count, so the last sample lies at 127/128 and t = 1 is never
        // sampled.
        const float t = float(i) / float(CurveSamples);
        curvePixels[i] = Color{curves.loopCurveA->Sample(t), curves.loopCurveB->Sample(t), curves.curveC->Sample(t), curves.curveD->Sample(t)};
        // Row 0 holds the loop curves with curveC and curveD, row 1 the red, green, blue and
        // all-channel curves. Sample 3 of row 1 is therefore pixel 131.
        curvePixels[CurveSamples + i] =
            Color{curves.redCurve->Sample(t), curves.greenCurve->Sample(t), curves.blueCurve->Sample(t), curves.allChannelCurve->Sample(t)};
    }
    curvesTexture->SetPixels(curvePixels);
    // The second false keeps the texture readable, which the next SetPixels call needs.
    curvesTexture->Apply(false, false);
    return curvesTexture;
}

void ColorGradingEffect::BakeLookupTexture() {
    if (!HasValidLookup()) {
        // The old texture is destroyed before its reference is replaced, since nothing here could
        // reach it afterwards.
        if (!zorbel::IsNull(config->lookupTexture)) PostProcessingUtilities::Destroy(config->lookupTexture);
        const bool half = Engine::SystemInfo::SupportsRenderTextureFormat(int32_t(Engine::RenderTextureFormat::ARGBHalf));
        Ref<Engine::RenderTexture> lookup = zorbel::New<Engine::RenderTexture>(LookupWidth, LookupHeight, 0,
            half ? Engine::RenderTextureFormat::ARGBHalf : Engine::RenderTextureFormat::ARGB32);
        lookup->set_name(Lit(PostNames::GradingLookupName));
        lookup->set_hideFlags(PostNames::OwnObjectHideFlags);
        lookup->set_filterMode(Engine::FilterMode::Bilinear);
        lookup->set_wrapMode(Engine::TextureWrapMode::Clamp);
        lookup->set_anisoLevel(0);
        config->lookupTexture = lookup;
    }
    const ColorGradingValues& values = config->values;
    const GradingProperties& ids = GradingProperties::Get();
    Ref<Engine::Material> generator = context->materialCache->Get(Lit(PostNames::GradingGeneratorShader));
    // Tied to the lookup size: 1/2048 and 1/64 are half a texel of a 1024 x 32 texture, and 32/31
    // stretches 32 samples to the full range. Changing LookupWidth or LookupHeight means changing
    // these too.
    generator->SetVector(ids.parameters, Vector4{32.0f, 1.0f / 2048.0f, 1.0f / 64.0f, 32.0f / 31.0f});
    generator->set_shaderKeywords(nullptr);
    const ToneMappingValues& tone = values.toneMapping;
    // Any other type enables no tone curve keyword, as the previous ones have just been cleared.
    if (tone.toneCurveType == 1) {
        generator->EnableKeyword(Lit(PostNames::GradingFixedCurveKeyword));
    } else if (tone.toneCurveType == 2) {
        generator->EnableKeyword(Lit(PostNames::GradingParametricCurveKeyword));
        generator->SetVector(ids.curveA, ParametricCurveA(tone));
        generator->SetVector(ids.curveB, ParametricCurveB(tone));
    }
    const BasicGradingValues& basic = values.basic;
    // Degrees become turns: 90 is passed as 0.25.
    generator->SetFloat(ids.hueShift, basic.hueRotation / 360.0f);
    generator->SetFloat(ids.saturation, basic.saturation);
    generator->SetFloat(ids.contrast, basic.contrast);
    generator->SetVector(ids.whiteBalance, WithW0(WhiteBalanceCoefficients(basic.temperature, basic.tint)));
    const ColourWheelValues& wheels = values.colourWheels;
    generator->SetVector(ids.lift, WithW0(WheelLift(wheels.lift)));
    generator->SetVector(ids.gamma, WithW0(WheelGamma(wheels.gamma)));
    generator->SetVector(ids.gain, WithW0(WheelGain(wheels.gain)));
    generator->SetVector(ids.slope, WithW0(WheelSlope(wheels.slope)));
    generator->SetVector(ids.power, WithW0(WheelPower(wheels.power)));
    generator->SetVector(ids.offset, WithW0(WheelOffset(wheels.offset)));
    const ChannelMixerValues& mixer = values.channelMixer;
    generator->SetVector(ids.mixerRed, WithW0(mixer.redMix));
    generator->SetVector(ids.mixerGreen, WithW0(mixer.greenMix));
    generator->SetVector(ids.mixerBlue, WithW0(mixer.blueMix));
    generator->SetTexture(ids.curves, FillCurveTexture());
    // The generator needs no source image; its constants and the curve texture must all be set
    // before this draw.
    Engine::Graphics::Blit(nullptr, config->lookupTexture, generator, 0);
    Engine::Debug::Log(Lit(PostNames::GradingBakedText));
}

void ColorGradingEffect::PrepareUber(Ref<Engine::Material> uber) {
    // The second test catches a lookup lost or never made although no setting changed. The flag is
    // cleared only after the bake.
    if (config->needsBake || !HasValidLookup()) {
        BakeLookupTexture();
        config->needsBake = false;
    }
    const bool inputView = context->profile->debugViewsConfig->IsViewMode(int32_t(DebugViewMode::GradingInputView));
    // The input view replaces the normal grading keyword, but the lookup and exposure are still
    // set.
    uber->EnableKeyword(Lit(inputView ? PostNames::GradingInputViewKeyword : PostNames::GradingKeyword));
    Ref<Engine::RenderTexture> lookup = config->lookupTexture;
    const GradingProperties& ids = GradingProperties::Get();
    uber->SetTexture(ids.lookup, lookup);
    const float width = float(lookup->get_width()), height = float(lookup->get_height());
    // For a 1024 x 32 lookup this is (1/1024, 1/32, 31, 0).
    uber->SetVector(ids.lookupParameters, Vector4{1.0f / width, 1.0f / height, height - 1.0f, 0.0f});
    // Exposure is not part of the bake; it is passed as 2 to the power of the stops, so 1 gives 2
    // and -1 gives 0.5.
    uber->SetFloat(ids.exposure, std::exp(config->values.basic.exposureStops * Ln2));
}

void ColorGradingEffect::OnEffectDisable() {
    if (!zorbel::IsNull(curvesTexture)) PostProcessingUtilities::Destroy(curvesTexture);
    curvesTexture = nullptr;
    // The config may be null here, so it is tested before its texture is touched. Clearing the
    // reference makes HasValidLookup fail and forces a new bake on next use.
    if (!zorbel::IsNull(config) && !zorbel::IsNull(config->lookupTexture)) PostProcessingUtilities::Destroy(config->lookupTexture);
    if (!zorbel::IsNull(config)) config->lookupTexture = nullptr;
}

void ColorGradingEffect::DrawLutOnGui() {
    Ref<Engine::RenderTexture> lookup = config->lookupTexture;
    // Nothing is drawn until a lookup exists; this method never bakes one.
    if (zorbel::IsNull(lookup)) return;
    DrawOverCameraGui(context, lookup);
}

ZORBEL_CLASS_BEGIN(ColorGradingEffect, "", "ColorGradingEffect", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(curvesTexture, zorbel::kPrivate)
    ZORBEL_FIELD(curvePixels, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterColorGradingEffect(zorbel::ImageBuilder& b) { b.Add<ColorGradingEffect>(); }

}  // namespace Game
