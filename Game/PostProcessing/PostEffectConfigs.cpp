/*
 * Implements the parts of the post effect settings that do more than store values, then describes
 * the setting types to the managed runtime. A PostCurve pairs an animation curve with a fallback
 * value for when it has no keys and, if it loops, with a second curve padded by one key beyond
 * each end. BuildWrappedCurve must run after the keys are set or changed, because Sample reads
 * that padded curve but does not refresh it. GradingCurveValues::Default builds its curves with
 * PostCurve's two factories. The macro blocks list flags, fields and methods, and
 * RegisterPostEffectConfigs hands every described type to the image builder.
 */
#include "Game/PostProcessing/PostEffectConfigs.h"

#include <cmath>

#include "Game/GameImage.h"

namespace Game {

// Looks the answer up in a bit mask: bit n of 0x5E belongs to mode n. Mode 6 gives 0x5E >> 6 = 1,
// so true; mode 5 gives 2, whose low bit is 0, so false. Modes 0, 5, 7, 8 and 9 return false and
// every other value returns true. A new mode above 9 returns true until the limit is raised as
// well.
bool DebugViewsConfig::StopsLaterEffects() {
    // Bits 1, 2, 3, 4 and 6; compared as unsigned, a negative mode is above 9 as well.
    const uint32_t mode = static_cast<uint32_t>(values.mode);
    // The range test has to come first: it keeps the shift count within 0 to 9, and shifting a
    // 32-bit value by 32 or more is undefined. Mode -1 becomes 4294967295 and returns true before
    // the shift is reached.
    return mode > 9u || ((0x5Eu >> mode) & 1u) != 0;
}

// Keeps a reference to the curve it is given and does not build wrappedCurve. A looping curve
// therefore samples like a plain one until BuildWrappedCurve has run.
void PostCurve::ctor(Ref<Engine::AnimationCurve> curve, float empty, bool loop, float curvePeriod) {
    keyCurve = curve;
    emptyValue = empty;
    wraps = loop;
    // Used by BuildWrappedCurve to shift the end keys, in the same time unit as the keys. It has
    // no effect on a curve that does not loop.
    period = curvePeriod;
}

// Derives the period as the length of the bounds vector, then delegates so that both constructors
// fill the same fields. Bounds of (0, 1) give a period of 1, and (0, 24) give 24.
void PostCurve::ctor(Ref<Engine::AnimationCurve> curve, float empty, bool loop, Engine::Vector2 bounds) {
    ctor(curve, empty, loop, std::sqrt(bounds.x * bounds.x + bounds.y * bounds.y));
}

// Makes a looping curve continuous across its seam by adding a copy of the last key before the
// start and a copy of the first key after the end. With keys at 0.2 and 0.9 and a period of 1, the
// copies land at -0.1 and 1.2, so times after 0.9 already head towards the first key's value.
// Sample never calls this, so run it again whenever the keys or the period change.
void PostCurve::BuildWrappedCurve() {
    // An early return leaves any older wrappedCurve in place. That does no harm in Sample, which
    // repeats the same conditions and ignores wrappedCurve for a curve that does not loop or has
    // fewer than two keys.
    if (!wraps || keyCurve->get_length() < 2) return;
    // The padded curve is created once and then refilled, so repeated calls do not allocate a new
    // curve object each time.
    if (zorbel::IsNull(wrappedCurve)) wrappedCurve = zorbel::New<Engine::AnimationCurve>();
    const int32_t count = keyCurve->get_length();
    // The two end keys are local values, so moving their times leaves keyCurve itself unchanged.
    Engine::Keyframe last = keyCurve->get_Item(count - 1);
    last.m_Time -= period;
    Engine::Keyframe first = keyCurve->get_Item(0);
    first.m_Time += period;
    // Replaces the whole key set, which also drops the two extra keys of an earlier call. It must
    // come before the AddKey calls, or it would wipe out the copies they add.
    wrappedCurve->set_keys(keyCurve->get_keys());
    // With keys exactly at 0 and at the period, the moved copies fall on times that already hold a
    // key: for a period of 1, last moves from 1 to 0 and first from 0 to 1.
    wrappedCurve->AddKey(last);
    wrappedCurve->AddKey(first);
}

// Chooses between three sources: the fallback value, the plain curve and the padded curve. The
// time is passed on as it is and not folded into one period, and the padding reaches just one key
// past each end, so callers of a looping curve should keep t within a single period.
float PostCurve::Sample(float t) {
    const int32_t count = keyCurve->get_length();
    // Without keys there is nothing to interpolate, so the configured fallback is returned for
    // every t.
    if (count == 0) return emptyValue;
    // A single key needs no wrapping, as the curve has the same value everywhere. The null test
    // covers a looping curve whose padded copy has not been built yet; it falls back to the plain
    // curve, without blending across the seam.
    if (!wraps || count == 1 || zorbel::IsNull(wrappedCurve)) return keyCurve->Evaluate(t);
    return wrappedCurve->Evaluate(t);
}

// Builds the straight line from (0, 0) to (1, 1), so that Sample(0.25) gives 0.25. Each call
// creates a new object, so changing one identity curve does not affect another.
Ref<PostCurve> PostCurve::Identity() {
    Ref<Managed::System::Array<Engine::Keyframe>> keys = Managed::System::Array<Engine::Keyframe>::New(2);
    // The arguments are time, value, incoming tangent and outgoing tangent. Slopes of 1 at both
    // keys make the segment exactly linear; slopes of 0 would give an S-shaped ease instead.
    keys[0].ctor(0.0f, 0.0f, 1.0f, 1.0f);
    keys[1].ctor(1.0f, 1.0f, 1.0f, 1.0f);
    // The curve does not loop and has keys, so neither the fallback of 0 nor the period of 1
    // affects its samples.
    return zorbel::New<PostCurve>(zorbel::New<Engine::AnimationCurve>(keys), 0.0f, false, 1.0f);
}

// Builds a curve with no keys, which samples as the given constant until keys are added. With loop
// set, BuildWrappedCurve also has to run once there are two keys or more, and it then uses the
// period of 1 given here.
Ref<PostCurve> PostCurve::Empty(float empty, bool loop) {
    return zorbel::New<PostCurve>(zorbel::New<Engine::AnimationCurve>(), empty, loop, 1.0f);
}

// Creates eight separate PostCurve objects on every call, so two default sets never share a curve.
// Copying the struct is different: its curve fields are references, so both copies then point at
// the same eight objects.
GradingCurveValues GradingCurveValues::Default() {
    // Value-initialises the struct first, so that fields not assigned below do not hold stray
    // data.
    GradingCurveValues v{};
    // The four channel curves start as identities and return their input unchanged for inputs from
    // 0 to 1.
    v.allChannelCurve = PostCurve::Identity();
    v.redCurve = PostCurve::Identity();
    v.greenCurve = PostCurve::Identity();
    v.blueCurve = PostCurve::Identity();
    // These two loop and the next two do not, but all four have no keys yet and so sample as 0.5
    // for every input.
    v.loopCurveA = PostCurve::Empty(0.5f, true);
    v.loopCurveB = PostCurve::Empty(0.5f, true);
    v.curveC = PostCurve::Empty(0.5f, false);
    v.curveD = PostCurve::Empty(0.5f, false);
    v.editAll = true;
    return v;
}

ZORBEL_CLASS_BEGIN(PostEffectConfig, "", "PostEffectConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // Registered on this type alone: none of the config classes below lists an enabled field of
    // its own.
    ZORBEL_FIELD(enabled, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DebugDepthValues, "", "DebugDepthValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The value structs register their fields and Default but no constructor. A zero-filled
    // instance is therefore not the same thing as the defaults, which come from calling Default.
    // Members are given to the macros by name, so renaming one in the header means renaming it
    // here too.
    ZORBEL_FIELD(depthScale, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DebugMotionValues, "", "DebugMotionValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(backgroundOpacity, zorbel::kPublic)
    ZORBEL_FIELD(flowImageOpacity, zorbel::kPublic)
    ZORBEL_FIELD(flowImageGain, zorbel::kPublic)
    ZORBEL_FIELD(arrowOpacity, zorbel::kPublic)
    ZORBEL_FIELD(arrowRows, zorbel::kPublic)
    ZORBEL_FIELD(arrowGain, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DebugViewsValues, "", "DebugViewsValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The mode is kept as a plain number that may lie outside the known range; StopsLaterEffects
    // treats such values as stopping.
    ZORBEL_FIELD(mode, zorbel::kPublic)
    ZORBEL_FIELD(depth, zorbel::kPublic)
    ZORBEL_FIELD(motionVectors, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DebugViewsConfig, "", "DebugViewsConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The config classes share this shape: a constructor registered under .ctor, the runtime's
    // name for instance constructors, with its signature spelled out, then the values field and
    // its accessors. This one adds two queries.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
    ZORBEL_METHOD(IsViewMode, zorbel::kPublic)
    ZORBEL_METHOD(StopsLaterEffects, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FogValues, "", "FogValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(skipSky, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FogConfig, "", "FogConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FxaaValues, "", "FxaaValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(fxaaLevel, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(TaaValues, "", "TaaValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(jitterScale, zorbel::kPublic)
    ZORBEL_FIELD(sharpness, zorbel::kPublic)
    ZORBEL_FIELD(stillBlend, zorbel::kPublic)
    ZORBEL_FIELD(movingBlend, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(AntialiasValues, "", "AntialiasValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The settings for fxaa and taa are separate fields beside technique, so changing the
    // technique leaves both sets as they were.
    ZORBEL_FIELD(technique, zorbel::kPublic)
    ZORBEL_FIELD(fxaa, zorbel::kPublic)
    ZORBEL_FIELD(taa, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AntialiasConfig, "", "AntialiasConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(AmbientOcclusionValues, "", "AmbientOcclusionValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(intensity, zorbel::kPublic)
    ZORBEL_FIELD(radius, zorbel::kPublic)
    ZORBEL_FIELD(samples, zorbel::kPublic)
    ZORBEL_FIELD(downsample, zorbel::kPublic)
    ZORBEL_FIELD(forceForwardPath, zorbel::kPublic)
    ZORBEL_FIELD(ambientOnlyOutput, zorbel::kPublic)
    ZORBEL_FIELD(highPrecisionDepth, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AmbientOcclusionConfig, "", "AmbientOcclusionConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ScreenReflectionValues, "", "ScreenReflectionValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(blendMode, zorbel::kPublic)
    ZORBEL_FIELD(resolutionMode, zorbel::kPublic)
    ZORBEL_FIELD(rayMaxDistance, zorbel::kPublic)
    ZORBEL_FIELD(rayMaxSteps, zorbel::kPublic)
    ZORBEL_FIELD(rayStepPixels, zorbel::kPublic)
    ZORBEL_FIELD(rayThickness, zorbel::kPublic)
    ZORBEL_FIELD(blurStrength, zorbel::kPublic)
    ZORBEL_FIELD(traceBackfaces, zorbel::kPublic)
    ZORBEL_FIELD(reflectionStrength, zorbel::kPublic)
    ZORBEL_FIELD(distanceFade, zorbel::kPublic)
    ZORBEL_FIELD(fresnelAmount, zorbel::kPublic)
    ZORBEL_FIELD(fresnelPower, zorbel::kPublic)
    ZORBEL_FIELD(screenEdgeFade, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScreenReflectionConfig, "", "ScreenReflectionConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DepthOfFieldValues, "", "DepthOfFieldValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(sharpDistance, zorbel::kPublic)
    ZORBEL_FIELD(aperture, zorbel::kPublic)
    ZORBEL_FIELD(focalLengthMm, zorbel::kPublic)
    ZORBEL_FIELD(focalFromFov, zorbel::kPublic)
    ZORBEL_FIELD(blurKernel, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DepthOfFieldConfig, "", "DepthOfFieldConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(MotionBlurValues, "", "MotionBlurValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // MotionBlurReconstruction::RecordVelocityBlur takes this struct by value, so it works on its
    // own copy of the settings while it records.
    ZORBEL_FIELD(shutterAngle, zorbel::kPublic)
    ZORBEL_FIELD(sampleCount, zorbel::kPublic)
    ZORBEL_FIELD(historyBlend, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MotionBlurConfig, "", "MotionBlurConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // MotionBlurEffect is bound to this class, which it takes from the profile's motionBlurConfig.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(EyeAdaptationValues, "", "EyeAdaptationValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(lowPercentile, zorbel::kPublic)
    ZORBEL_FIELD(highPercentile, zorbel::kPublic)
    ZORBEL_FIELD(minEv, zorbel::kPublic)
    ZORBEL_FIELD(maxEv, zorbel::kPublic)
    ZORBEL_FIELD(exposureKey, zorbel::kPublic)
    ZORBEL_FIELD(dynamicKey, zorbel::kPublic)
    ZORBEL_FIELD(adaptationMode, zorbel::kPublic)
    ZORBEL_FIELD(raiseSpeed, zorbel::kPublic)
    ZORBEL_FIELD(lowerSpeed, zorbel::kPublic)
    ZORBEL_FIELD(histogramLogMin, zorbel::kPublic)
    ZORBEL_FIELD(histogramLogMax, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EyeAdaptationConfig, "", "EyeAdaptationConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BloomCoreValues, "", "BloomCoreValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(intensity, zorbel::kPublic)
    ZORBEL_FIELD(threshold, zorbel::kPublic)
    ZORBEL_FIELD(kneeWidth, zorbel::kPublic)
    ZORBEL_FIELD(radius, zorbel::kPublic)
    ZORBEL_FIELD(stablePrefilter, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BloomDirtValues, "", "BloomDirtValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(dirtTexture, zorbel::kPublic)
    ZORBEL_FIELD(dirtIntensity, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BloomValues, "", "BloomValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(core, zorbel::kPublic)
    ZORBEL_FIELD(lensDirt, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BloomConfig, "", "BloomConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PostCurve, "", "PostCurve", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // PostCurve also has two constructors with arguments, so the explicit signature is what
    // selects the overload without any. The registered wrappedCurve is derived data: code that
    // changes keyCurve, wraps or period through these public fields must call BuildWrappedCurve
    // afterwards, or Sample goes on using the old padded keys.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(keyCurve, zorbel::kPublic)
    ZORBEL_FIELD(wraps, zorbel::kPublic)
    ZORBEL_FIELD(emptyValue, zorbel::kPublic)
    ZORBEL_FIELD(period, zorbel::kPublic)
    ZORBEL_FIELD(wrappedCurve, zorbel::kPublic)
    ZORBEL_METHOD(Identity, zorbel::kPublic)
    ZORBEL_METHOD(Empty, zorbel::kPublic)
    ZORBEL_METHOD(BuildWrappedCurve, zorbel::kPublic)
    ZORBEL_METHOD(Sample, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ToneMappingValues, "", "ToneMappingValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(toneCurveType, zorbel::kPublic)
    ZORBEL_FIELD(blackInput, zorbel::kPublic)
    ZORBEL_FIELD(whiteInput, zorbel::kPublic)
    ZORBEL_FIELD(blackOutput, zorbel::kPublic)
    ZORBEL_FIELD(whiteOutput, zorbel::kPublic)
    ZORBEL_FIELD(whitePoint, zorbel::kPublic)
    ZORBEL_FIELD(whiteClipping, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(BasicGradingValues, "", "BasicGradingValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(exposureStops, zorbel::kPublic)
    ZORBEL_FIELD(temperature, zorbel::kPublic)
    ZORBEL_FIELD(tint, zorbel::kPublic)
    ZORBEL_FIELD(hueRotation, zorbel::kPublic)
    ZORBEL_FIELD(saturation, zorbel::kPublic)
    ZORBEL_FIELD(contrast, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ChannelMixerValues, "", "ChannelMixerValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(redMix, zorbel::kPublic)
    ZORBEL_FIELD(greenMix, zorbel::kPublic)
    ZORBEL_FIELD(blueMix, zorbel::kPublic)
    ZORBEL_FIELD(editingChannel, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ColourWheelValues, "", "ColourWheelValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(wheelMode, zorbel::kPublic)
    ZORBEL_FIELD(slope, zorbel::kPublic)
    ZORBEL_FIELD(power, zorbel::kPublic)
    ZORBEL_FIELD(offset, zorbel::kPublic)
    ZORBEL_FIELD(lift, zorbel::kPublic)
    ZORBEL_FIELD(gamma, zorbel::kPublic)
    ZORBEL_FIELD(gain, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(GradingCurveValues, "", "GradingCurveValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The eight curve fields are PostCurve references that Default fills; in a zero-filled struct
    // they are null. Only curves with wraps set, by default loopCurveA and loopCurveB, gain
    // anything from BuildWrappedCurve.
    ZORBEL_FIELD(allChannelCurve, zorbel::kPublic)
    ZORBEL_FIELD(redCurve, zorbel::kPublic)
    ZORBEL_FIELD(greenCurve, zorbel::kPublic)
    ZORBEL_FIELD(blueCurve, zorbel::kPublic)
    ZORBEL_FIELD(loopCurveA, zorbel::kPublic)
    ZORBEL_FIELD(loopCurveB, zorbel::kPublic)
    ZORBEL_FIELD(curveC, zorbel::kPublic)
    ZORBEL_FIELD(curveD, zorbel::kPublic)
    ZORBEL_FIELD(editingCurve, zorbel::kPublic)
    ZORBEL_FIELD(editAll, zorbel::kPublic)
    ZORBEL_FIELD(editRed, zorbel::kPublic)
    ZORBEL_FIELD(editGreen, zorbel::kPublic)
    ZORBEL_FIELD(editBlue, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ColorGradingValues, "", "ColorGradingValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(toneMapping, zorbel::kPublic)
    ZORBEL_FIELD(basic, zorbel::kPublic)
    ZORBEL_FIELD(channelMixer, zorbel::kPublic)
    ZORBEL_FIELD(colourWheels, zorbel::kPublic)
    ZORBEL_FIELD(curves, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColorGradingConfig, "", "ColorGradingConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // Unlike the other config classes, this one registers state beside its values: needsBake and
    // lookupTexture belong to the config object, so they do not travel with a copy of the values
    // struct.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_FIELD(needsBake, zorbel::kPublic)
    ZORBEL_FIELD(lookupTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(UserLookupValues, "", "UserLookupValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // Separate from the field of the same name in ColorGradingConfig: this one is part of the
    // values struct and is copied along with it.
    ZORBEL_FIELD(lookupTexture, zorbel::kPublic)
    ZORBEL_FIELD(blend, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UserLookupConfig, "", "UserLookupConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ChromaticAberrationValues, "", "ChromaticAberrationValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(spectrum, zorbel::kPublic)
    ZORBEL_FIELD(intensity, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ChromaticAberrationConfig, "", "ChromaticAberrationConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FilmGrainValues, "", "FilmGrainValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(colouredGrain, zorbel::kPublic)
    ZORBEL_FIELD(amount, zorbel::kPublic)
    ZORBEL_FIELD(grainSize, zorbel::kPublic)
    ZORBEL_FIELD(lumaWeight, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FilmGrainConfig, "", "FilmGrainConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(VignetteValues, "", "VignetteValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(style, zorbel::kPublic)
    ZORBEL_FIELD(tint, zorbel::kPublic)
    ZORBEL_FIELD(focus, zorbel::kPublic)
    ZORBEL_FIELD(strength, zorbel::kPublic)
    ZORBEL_FIELD(softness, zorbel::kPublic)
    ZORBEL_FIELD(curvature, zorbel::kPublic)
    ZORBEL_FIELD(maskTexture, zorbel::kPublic)
    ZORBEL_FIELD(maskStrength, zorbel::kPublic)
    ZORBEL_FIELD(circular, zorbel::kPublic)
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(VignetteConfig, "", "VignetteConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(DitheringValues, "", "DitheringValues", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // This struct registers no fields. Default is still present, so it has the same shape as the
    // other value structs.
    ZORBEL_METHOD(Default, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DitheringConfig, "", "DitheringConfig", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // Follows the usual config shape even though its values carry no registered field, so code can
    // handle it like the other configs.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(values, zorbel::kPublic)
    ZORBEL_METHOD(get_values, zorbel::kPublic)
    ZORBEL_METHOD(set_values, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPostEffectConfigs(zorbel::ImageBuilder& b) {
    // The calls follow the order of the blocks above, each type once, with value structs ahead of
    // the config class they belong to. A new type needs both a description block and a line here.
    b.Add<PostEffectConfig>();
    b.Add<DebugDepthValues>();
    b.Add<DebugMotionValues>();
    b.Add<DebugViewsValues>();
    b.Add<DebugViewsConfig>();
    b.Add<FogValues>();
    b.Add<FogConfig>();
    b.Add<FxaaValues>();
    b.Add<TaaValues>();
    b.Add<AntialiasValues>();
    b.Add<AntialiasConfig>();
    b.Add<AmbientOcclusionValues>();
    b.Add<AmbientOcclusionConfig>();
    b.Add<ScreenReflectionValues>();
    b.Add<ScreenReflectionConfig>();
    b.Add<DepthOfFieldValues>();
    b.Add<DepthOfFieldConfig>();
    b.Add<MotionBlurValues>();
    b.Add<MotionBlurConfig>();
    b.Add<EyeAdaptationValues>();
    b.Add<EyeAdaptationConfig>();
    b.Add<BloomCoreValues>();
    b.Add<BloomDirtValues>();
    b.Add<BloomValues>();
    b.Add<BloomConfig>();
    // Comes ahead of GradingCurveValues, whose curve fields refer to it.
    b.Add<PostCurve>();
    b.Add<ToneMappingValues>();
    b.Add<BasicGradingValues>();
    b.Add<ChannelMixerValues>();
    b.Add<ColourWheelValues>();
    b.Add<GradingCurveValues>();
    // Follows the five grading structs, in keeping with the order of parts before the struct that
    // groups them.
    b.Add<ColorGradingValues>();
    b.Add<ColorGradingConfig>();
    b.Add<UserLookupValues>();
    b.Add<UserLookupConfig>();
    b.Add<ChromaticAberrationValues>();
    b.Add<ChromaticAberrationConfig>();
    b.Add<FilmGrainValues>();
    b.Add<FilmGrainConfig>();
    b.Add<VignetteValues>();
    b.Add<VignetteConfig>();
    b.Add<DitheringValues>();
    b.Add<DitheringConfig>();
}

}  // namespace Game
