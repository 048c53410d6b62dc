// The settings of the camera's post-processing effects: one config per effect, each with an enabled flag (off after
// construction) and one value record read and replaced as a whole; every record has a static default.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

using zorbel::Ref;
namespace Engine = Managed::OrvanEngine;

// The enabled flag does nothing by itself. In OnPreCull the behaviour compares it with the state
// it remembers for the effect and turns a difference into one OnEffectEnable or OnEffectDisable
// call, so a change made later in the frame waits for the next OnPreCull.
class PostEffectConfig : public Managed::System::Object {
    ZORBEL_CLASS(PostEffectConfig, Managed::System::Object)
    bool enabled;
};

// The debug view modes; modes 4 to 9 are drawn by the effects they show.
enum class DebugViewMode : int32_t {
    // The values record stores the mode as a plain int32_t and IsViewMode compares numbers, so
    // renumbering an entry would change what a stored mode selects.
    Off = 0, DepthView = 1, NormalsView = 2, MotionView = 3, AmbientOcclusionView = 4, ExposureHistogram = 5,
    DepthOfFieldView = 6, GradingInputView = 7, GradingLutView = 8, UserLutView = 9,
};

struct DebugDepthValues {
    ZORBEL_STRUCT(DebugDepthValues)
    float depthScale;
    static DebugDepthValues Default() { return {1.0f}; }
};

// Background, flow image and arrows each have an opacity of their own, so the three can be mixed
// instead of chosen one at a time.
struct DebugMotionValues {
    ZORBEL_STRUCT(DebugMotionValues)
    float backgroundOpacity;
    float flowImageOpacity;
    float flowImageGain;
    float arrowOpacity;
    int32_t arrowRows;
    float arrowGain;
    // The braces fill the fields by position: the flow image starts at opacity 0 with gain 16, the
    // arrows at opacity 1 with 24 rows and gain 64. Swapping two float fields above would still
    // compile, and each would take the other's default. The same holds for the other Default
    // methods here.
    static DebugMotionValues Default() { return {1.0f, 0.0f, 16.0f, 1.0f, 24, 64.0f}; }
};

struct DebugViewsValues {
    ZORBEL_STRUCT(DebugViewsValues)
    int32_t mode;
    DebugDepthValues depth;
    DebugMotionValues motionVectors;
    // Mode 0 is DebugViewMode::Off, so a new record selects no view, while the depth and motion
    // settings are already filled in for when one is chosen.
    static DebugViewsValues Default() { return {0, DebugDepthValues::Default(), DebugMotionValues::Default()}; }
};

// The behaviour asks StopsLaterEffects twice a frame: in OnPreCull before the temporal jitter is
// applied and in OnPostRender before the projection is reset. The mode should not change between
// the two, or one step would run without its partner.
class DebugViewsConfig final : public PostEffectConfig {
    ZORBEL_CLASS(DebugViewsConfig, PostEffectConfig)
    DebugViewsValues values;
    void ctor() { values = DebugViewsValues::Default(); }
    // Returns a copy. Changing a field of the result leaves the config as it was until the record
    // is handed back through set_values; code that reads the public values field sees the current
    // record directly.
    DebugViewsValues get_values() { return values; }
    void set_values(DebugViewsValues v) { values = v; }
    // Compares the number only and does not look at enabled. OnGUI therefore also asks whether the
    // effect that does the drawing is active.
    bool IsViewMode(int32_t mode) { return values.mode == mode; }
    // Modes 1, 2, 3, 4 and 6 replace the image; so does any value outside 0..9.
    bool StopsLaterEffects();
};

struct FogValues {
    ZORBEL_STRUCT(FogValues)
    bool skipSky;
    static FogValues Default() { return {true}; }
};

class FogConfig final : public PostEffectConfig {
    ZORBEL_CLASS(FogConfig, PostEffectConfig)
    FogValues values;
    // Fills the record and leaves enabled alone, so a new config has usable settings but its
    // effect stays off until the flag is set.
    void ctor() { values = FogValues::Default(); }
    FogValues get_values() { return values; }
    void set_values(FogValues v) { values = v; }
};

struct FxaaValues {
    ZORBEL_STRUCT(FxaaValues)
    int32_t fxaaLevel;
    static FxaaValues Default() { return {2}; }
};

struct TaaValues {
    ZORBEL_STRUCT(TaaValues)
    float jitterScale;
    float sharpness;
    float stillBlend;
    // RenderChain also hands this value to the depth-of-field effect, together with a flag telling
    // whether the temporal technique is active, so it is read even while that technique is off.
    float movingBlend;
    static TaaValues Default() { return {0.75f, 0.3f, 0.95f, 0.85f}; }
};

// Both techniques keep their settings side by side, so switching the technique back and forth
// loses neither set.
struct AntialiasValues {
    ZORBEL_STRUCT(AntialiasValues)
    // 0 fast approximate, 1 temporal.
    int32_t technique;
    FxaaValues fxaa;
    TaaValues taa;
    // Technique 0 makes the fast approximate kind the default; the temporal settings are filled in
    // all the same.
    static AntialiasValues Default() { return {0, FxaaValues::Default(), TaaValues::Default()}; }
};

class AntialiasConfig final : public PostEffectConfig {
    ZORBEL_CLASS(AntialiasConfig, PostEffectConfig)
    AntialiasValues values;
    void ctor() { values = AntialiasValues::Default(); }
    AntialiasValues get_values() { return values; }
    void set_values(AntialiasValues v) { values = v; }
};

struct AmbientOcclusionValues {
    ZORBEL_STRUCT(AmbientOcclusionValues)
    float intensity;
    float radius;
    int32_t samples;
    bool downsample;
    bool forceForwardPath;
    bool ambientOnlyOutput;
    bool highPrecisionDepth;
    // Only the first of the four flags, downsample, starts as true.
    static AmbientOcclusionValues Default() { return {1.0f, 0.3f, 10, true, false, false, false}; }
};

class AmbientOcclusionConfig final : public PostEffectConfig {
    ZORBEL_CLASS(AmbientOcclusionConfig, PostEffectConfig)
    AmbientOcclusionValues values;
    void ctor() { values = AmbientOcclusionValues::Default(); }
    AmbientOcclusionValues get_values() { return values; }
    void set_values(AmbientOcclusionValues v) { values = v; }
};

struct ScreenReflectionValues {
    ZORBEL_STRUCT(ScreenReflectionValues)
    int32_t blendMode;
    int32_t resolutionMode;
    float rayMaxDistance;
    int32_t rayMaxSteps;
    int32_t rayStepPixels;
    float rayThickness;
    float blurStrength;
    bool traceBackfaces;
    float reflectionStrength;
    float distanceFade;
    float fresnelAmount;
    float fresnelPower;
    float screenEdgeFade;
    // Thirteen values in field order. 100.0f appears twice, first as rayMaxDistance and later as
    // distanceFade, and the single false is traceBackfaces, the eighth field.
    static ScreenReflectionValues Default() { return {0, 2, 100.0f, 256, 3, 0.5f, 1.0f, false, 1.0f, 100.0f, 1.0f, 1.0f, 0.03f}; }
};

class ScreenReflectionConfig final : public PostEffectConfig {
    ZORBEL_CLASS(ScreenReflectionConfig, PostEffectConfig)
    ScreenReflectionValues values;
    void ctor() { values = ScreenReflectionValues::Default(); }
    ScreenReflectionValues get_values() { return values; }
    void set_values(ScreenReflectionValues v) { values = v; }
};

struct DepthOfFieldValues {
    ZORBEL_STRUCT(DepthOfFieldValues)
    float sharpDistance;
    float aperture;
    float focalLengthMm;
    bool focalFromFov;
    int32_t blurKernel;
    // Focus at 10, aperture 5.6 and a 50 mm focal length that is given directly, because
    // focalFromFov starts as false.
    static DepthOfFieldValues Default() { return {10.0f, 5.6f, 50.0f, false, 1}; }
};

class DepthOfFieldConfig final : public PostEffectConfig {
    ZORBEL_CLASS(DepthOfFieldConfig, PostEffectConfig)
    DepthOfFieldValues values;
    void ctor() { values = DepthOfFieldValues::Default(); }
    DepthOfFieldValues get_values() { return values; }
    void set_values(DepthOfFieldValues v) { values = v; }
};

struct MotionBlurValues {
    ZORBEL_STRUCT(MotionBlurValues)
    float shutterAngle;
    int32_t sampleCount;
    float historyBlend;
    // historyBlend starts at 0, so by default the effect is set up with a shutter angle of 270 and
    // 10 samples but no weight for history.
    static MotionBlurValues Default() { return {270.0f, 10, 0.0f}; }
};

class MotionBlurConfig final : public PostEffectConfig {
    ZORBEL_CLASS(MotionBlurConfig, PostEffectConfig)
    MotionBlurValues values;
    void ctor() { values = MotionBlurValues::Default(); }
    MotionBlurValues get_values() { return values; }
    void set_values(MotionBlurValues v) { values = v; }
};

struct EyeAdaptationValues {
    ZORBEL_STRUCT(EyeAdaptationValues)
    float lowPercentile;
    float highPercentile;
    float minEv;
    float maxEv;
    float exposureKey;
    bool dynamicKey;
    int32_t adaptationMode;
    float raiseSpeed;
    float lowerSpeed;
    // These two bounds are whole numbers on a log scale and may be negative. The defaults -8 and 4
    // span 12 units, and the lower bound must stay below the upper one for the range to have a
    // width.
    int32_t histogramLogMin;
    int32_t histogramLogMax;
    // raiseSpeed is 2 and lowerSpeed 1, so the two directions of adaptation start with different
    // speeds.
    static EyeAdaptationValues Default() { return {45.0f, 95.0f, -5.0f, 1.0f, 0.25f, true, 0, 2.0f, 1.0f, -8, 4}; }
};

class EyeAdaptationConfig final : public PostEffectConfig {
    ZORBEL_CLASS(EyeAdaptationConfig, PostEffectConfig)
    EyeAdaptationValues values;
    void ctor() { values = EyeAdaptationValues::Default(); }
    EyeAdaptationValues get_values() { return values; }
    void set_values(EyeAdaptationValues v) { values = v; }
};

struct BloomCoreValues {
    ZORBEL_STRUCT(BloomCoreValues)
    float intensity;
    float threshold;
    float kneeWidth;
    float radius;
    bool stablePrefilter;
    static BloomCoreValues Default() { return {0.5f, 1.1f, 0.5f, 4.0f, false}; }
};

struct BloomDirtValues {
    ZORBEL_STRUCT(BloomDirtValues)
    Ref<Engine::Texture> dirtTexture;
    float dirtIntensity;
    // Starts with an intensity of 3 but no texture, so code that reads this record must expect a
    // null reference.
    static BloomDirtValues Default() { return {nullptr, 3.0f}; }
};

struct BloomValues {
    ZORBEL_STRUCT(BloomValues)
    BloomCoreValues core;
    BloomDirtValues lensDirt;
    static BloomValues Default() { return {BloomCoreValues::Default(), BloomDirtValues::Default()}; }
};

class BloomConfig final : public PostEffectConfig {
    ZORBEL_CLASS(BloomConfig, PostEffectConfig)
    BloomValues values;
    void ctor() { values = BloomValues::Default(); }
    BloomValues get_values() { return values; }
    void set_values(BloomValues v) { values = v; }
};

// A grading curve: its keys, whether it wraps around its period, and the value it gives without keys.
class PostCurve final : public Managed::System::Object {
    ZORBEL_CLASS(PostCurve, Managed::System::Object)
    Ref<Engine::AnimationCurve> keyCurve;
    bool wraps;
    float emptyValue;
    // Taken as given by the float constructor and computed as a vector length by the other one:
    // bounds of (0, 1) give a period of 1, bounds of (3, 4) give 5.
    float period;
    // A separate curve beside keyCurve, with two keys more. With a period of 1 and keys at 0.2 and
    // 0.7 it holds keys at -0.3, 0.2, 0.7 and 1.2, so a time of 0.9 still lies between two keys.
    Ref<Engine::AnimationCurve> wrappedCurve;
    // Assigns nothing, so a curve made this way has no keys, range or empty value set by this
    // constructor.
    void ctor() {}
    void ctor(Ref<Engine::AnimationCurve> curve, float empty, bool loop, float curvePeriod);
    // The period is the length of the bounds vector.
    void ctor(Ref<Engine::AnimationCurve> curve, float empty, bool loop, Engine::Vector2 bounds);
    // For a wrapping curve of two keys or more: its keys plus the last one a period earlier and the first one a
    // period later, so that sampling continues across both ends.
    void BuildWrappedCurve();
    // The empty value without keys; the wrapped copy for a wrapping curve of two keys or more; else the curve.
    float Sample(float t);
    // The keys (0, 0) and (1, 1) with slopes 1: the identity tone curve.
    static Ref<PostCurve> Identity();
    static Ref<PostCurve> Empty(float empty, bool loop);
};

struct ToneMappingValues {
    ZORBEL_STRUCT(ToneMappingValues)
    int32_t toneCurveType;
    float blackInput;
    float whiteInput;
    float blackOutput;
    float whiteOutput;
    float whitePoint;
    float whiteClipping;
    // 10.0f stands here three times, for whiteInput, whiteOutput and whiteClipping; they are
    // independent fields and changing one does not move the others.
    static ToneMappingValues Default() { return {2, 0.02f, 10.0f, 0.0f, 10.0f, 5.3f, 10.0f}; }
};

struct BasicGradingValues {
    ZORBEL_STRUCT(BasicGradingValues)
    float exposureStops;
    float temperature;
    float tint;
    float hueRotation;
    float saturation;
    float contrast;
    // The neutral setting: zero for the values that shift the colour and one for saturation and
    // contrast, which scale it.
    static BasicGradingValues Default() { return {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}; }
};

struct ChannelMixerValues {
    ZORBEL_STRUCT(ChannelMixerValues)
    Engine::Vector3 redMix;
    Engine::Vector3 greenMix;
    Engine::Vector3 blueMix;
    int32_t editingChannel;
    // The three rows form the identity matrix, so each output channel takes only its own input.
    // For a colour (0.2, 0.5, 0.8) the red row gives 1 * 0.2 + 0 * 0.5 + 0 * 0.8 = 0.2, and green
    // and blue come out unchanged in the same way.
    static ChannelMixerValues Default() { return {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0}; }
};

struct ColourWheelValues {
    ZORBEL_STRUCT(ColourWheelValues)
    int32_t wheelMode;
    Engine::Color slope;
    Engine::Color power;
    Engine::Color offset;
    Engine::Color lift;
    Engine::Color gamma;
    Engine::Color gain;
    // The six colours are value-initialised by the empty braces and not set to one, slope, power
    // and gain included. Readers of the record have to take that as the starting point.
    static ColourWheelValues Default() { return {1, {}, {}, {}, {}, {}, {}}; }
};

// The curves are held by reference, so copying the record copies the references and not the keys.
// An edit to a curve object shows through every copy that points to it.
struct GradingCurveValues {
    ZORBEL_STRUCT(GradingCurveValues)
    Ref<PostCurve> allChannelCurve;
    Ref<PostCurve> redCurve;
    Ref<PostCurve> greenCurve;
    Ref<PostCurve> blueCurve;
    Ref<PostCurve> loopCurveA;
    Ref<PostCurve> loopCurveB;
    Ref<PostCurve> curveC;
    Ref<PostCurve> curveD;
    int32_t editingCurve;
    bool editAll;
    bool editRed;
    bool editGreen;
    bool editBlue;
    // New curve objects every time: two configs never share curves.
    static GradingCurveValues Default();
};

struct ColorGradingValues {
    ZORBEL_STRUCT(ColorGradingValues)
    ToneMappingValues toneMapping;
    BasicGradingValues basic;
    ChannelMixerValues channelMixer;
    ColourWheelValues colourWheels;
    GradingCurveValues curves;
    static ColorGradingValues Default() {
        return {ToneMappingValues::Default(), BasicGradingValues::Default(), ChannelMixerValues::Default(), ColourWheelValues::Default(),
            GradingCurveValues::Default()};
    }
};

class ColorGradingConfig final : public PostEffectConfig {
    ZORBEL_CLASS(ColorGradingConfig, PostEffectConfig)
    ColorGradingValues values;
    // Set by OnValidate, which set_values calls. Editing a curve object or a field of values in
    // place does not set it, so such code has to call OnValidate itself.
    bool needsBake;
    // Kept beside values and not inside them, so replacing the record keeps the texture object and
    // only marks it for baking.
    Ref<Engine::RenderTexture> lookupTexture;
    // Writes the field directly instead of going through set_values, so construction does not mark
    // the texture for baking.
    void ctor() { values = ColorGradingValues::Default(); }
    ColorGradingValues get_values() { return values; }
    // Any assignment marks the lookup texture for baking, even of the same values.
    void set_values(ColorGradingValues v) {
        values = v;
        OnValidate();
    }
    void OnValidate() { needsBake = true; }
};

struct UserLookupValues {
    ZORBEL_STRUCT(UserLookupValues)
    Ref<Engine::Texture2D> lookupTexture;
    float blend;
    // The blend is already at its full 1, but there is no texture until one is assigned.
    static UserLookupValues Default() { return {nullptr, 1.0f}; }
};

class UserLookupConfig final : public PostEffectConfig {
    ZORBEL_CLASS(UserLookupConfig, PostEffectConfig)
    UserLookupValues values;
    void ctor() { values = UserLookupValues::Default(); }
    UserLookupValues get_values() { return values; }
    void set_values(UserLookupValues v) { values = v; }
};

struct ChromaticAberrationValues {
    ZORBEL_STRUCT(ChromaticAberrationValues)
    Ref<Engine::Texture> spectrum;
    float intensity;
    // The spectrum is optional in the record: null is its default, with an intensity of 0.1.
    static ChromaticAberrationValues Default() { return {nullptr, 0.1f}; }
};

class ChromaticAberrationConfig final : public PostEffectConfig {
    ZORBEL_CLASS(ChromaticAberrationConfig, PostEffectConfig)
    ChromaticAberrationValues values;
    void ctor() { values = ChromaticAberrationValues::Default(); }
    ChromaticAberrationValues get_values() { return values; }
    void set_values(ChromaticAberrationValues v) { values = v; }
};

struct FilmGrainValues {
    ZORBEL_STRUCT(FilmGrainValues)
    bool colouredGrain;
    float amount;
    float grainSize;
    float lumaWeight;
    static FilmGrainValues Default() { return {true, 0.5f, 1.0f, 0.8f}; }
};

class FilmGrainConfig final : public PostEffectConfig {
    ZORBEL_CLASS(FilmGrainConfig, PostEffectConfig)
    FilmGrainValues values;
    void ctor() { values = FilmGrainValues::Default(); }
    FilmGrainValues get_values() { return values; }
    void set_values(FilmGrainValues v) { values = v; }
};

struct VignetteValues {
    ZORBEL_STRUCT(VignetteValues)
    // 0 radial, 1 masked.
    int32_t style;
    Engine::Color tint;
    Engine::Vector2 focus;
    float strength;
    float softness;
    float curvature;
    Ref<Engine::Texture> maskTexture;
    float maskStrength;
    bool circular;
    // An opaque black tint, with the focus halfway along both axes of a 0..1 range. The mask is
    // null although maskStrength is 1, which matches the default style 0, the radial one.
    static VignetteValues Default() { return {0, {0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.5f}, 0.45f, 0.2f, 1.0f, nullptr, 1.0f, false}; }
};

class VignetteConfig final : public PostEffectConfig {
    ZORBEL_CLASS(VignetteConfig, PostEffectConfig)
    VignetteValues values;
    void ctor() { values = VignetteValues::Default(); }
    VignetteValues get_values() { return values; }
    void set_values(VignetteValues v) { values = v; }
};

// The record has no fields, so enabled is the only setting that matters. The config still offers
// the same constructor, getter and setter as the others.
struct DitheringValues {
    ZORBEL_STRUCT(DitheringValues)
    static DitheringValues Default() { return {}; }
};

class DitheringConfig final : public PostEffectConfig {
    ZORBEL_CLASS(DitheringConfig, PostEffectConfig)
    DitheringValues values;
    void ctor() { values = DitheringValues::Default(); }
    DitheringValues get_values() { return values; }
    void set_values(DitheringValues v) { values = v; }
};

// The sizes the moving-hazard manager's profile blend reads as its four settings blocks.
static_assert(sizeof(ChromaticAberrationValues) == 16, "a reference and a float, padded");
// Offsets with 8-byte references: style 0, tint 4, focus 20, three floats from 28, maskTexture 40,
// maskStrength 48, circular 52. That ends at 53 and is padded to 56 for the reference. Moving,
// adding or removing a field can break the blend's layout, and a swap of equal sizes would pass
// this check unnoticed.
static_assert(sizeof(VignetteValues) == 56, "the vignette block");
// The parts add up as 28 for tone mapping, 24 basic, 40 for the mixer, 100 for the wheels and 72
// for the curves: eight references, one int32_t and four flags. That is 192 before the curves,
// already a multiple of 8, so no padding is needed between them.
static_assert(sizeof(ColorGradingValues) == 264, "the grading block");
// The flag takes one byte and three bytes of padding follow, which puts amount at offset 4.
static_assert(sizeof(FilmGrainValues) == 16, "four 32-bit values");

void RegisterPostEffectConfigs(zorbel::ImageBuilder& b);

}  // namespace Game
