// The fixed texts of the post-processing stack: shader, property, keyword and buffer names (they must match the
// shaders the sample data carries), and the texts of its errors and notices.
#pragma once
#include <cstdint>

namespace Game::PostNames {

inline constexpr const char* UberShader = "Orvan/PostProcessing/Combined";
inline constexpr const char* FxaaShader = "Orvan/PostProcessing/EdgeSmoothing";
inline constexpr const char* TemporalShader = "Orvan/PostProcessing/TemporalSmoothing";
inline constexpr const char* DebugShader = "Orvan/PostProcessing/DebugViews";

// Material names: the prefix and the part of the shader name after the last separator.
inline constexpr const char* MaterialPrefix = "Post processing: ";
inline constexpr const char* ShaderNameSeparator = "/";
inline constexpr const char* UnknownShaderText = "No shader of this name for post processing: ";
inline constexpr const char* ForeignTextureText = "This render texture was not handed out by the post-processing texture pool: ";
inline constexpr const char* TemporaryTextureName = "Post processing temporary";
inline constexpr const char* HistoryTextureName = "Temporal smoothing history";

inline constexpr const char* AutoExposureProperty = "_PostExposureTex";
inline constexpr const char* GammaKeyword = "POST_GAMMA_SPACE";
inline constexpr const char* GBufferKeyword = "POST_READ_GBUFFER";

inline constexpr const char* DebugBufferName = "Post processing debug view";
// Shared with the composite target of ambient occlusion and the fog target.
inline constexpr const char* FirstTemporaryTarget = "_PostTarget1";
inline constexpr const char* SecondTemporaryTarget = "_PostTarget2";
inline constexpr const char* MainTexture = "_MainTex";
inline constexpr const char* DepthScale = "_PostDepthScale";
inline constexpr const char* Opacity = "_PostOpacity";
inline constexpr const char* Amplitude = "_PostAmplitude";
inline constexpr const char* ArrowScale = "_PostArrowScale";

inline constexpr const char* JitterProperty = "_PostJitter";
inline constexpr const char* SharpenParameters = "_PostSharpen";
inline constexpr const char* FinalBlendParameters = "_PostBlend";
inline constexpr const char* HistoryTexture = "_PostHistory";
inline constexpr const char* QualitySettings = "_PostEdgeQuality";
inline constexpr const char* ConsoleSettings = "_PostEdgeConsole";

// The combined pass's own effects: keywords, then properties.
inline constexpr const char* VignetteRadialKeyword = "POST_VIGNETTE_RADIAL";
inline constexpr const char* VignetteMaskedKeyword = "POST_VIGNETTE_MASKED";
inline constexpr const char* VignetteColour = "_PostVignetteColour";
inline constexpr const char* VignetteCentre = "_PostVignetteCentre";
inline constexpr const char* VignetteShape = "_PostVignetteShape";
inline constexpr const char* VignetteMask = "_PostVignetteMask";
inline constexpr const char* VignetteOpacity = "_PostVignetteOpacity";
inline constexpr const char* AberrationKeyword = "POST_CHROMATIC_ABERRATION";
inline constexpr const char* AberrationAmount = "_PostAberrationAmount";
inline constexpr const char* AberrationSpectrum = "_PostAberrationSpectrum";
inline constexpr const char* BuiltInSpectrumName = "Post processing aberration spectrum";
inline constexpr const char* UserLookupKeyword = "POST_USER_LOOKUP";
inline constexpr const char* UserLookupTexture = "_PostUserLookup";
inline constexpr const char* UserLookupParameters = "_PostUserLookupParams";
inline constexpr const char* GrainGeneratorShader = "Orvan/PostProcessing/GrainGenerator";
inline constexpr const char* GrainKeyword = "POST_GRAIN";
inline constexpr const char* GrainParameters1 = "_PostGrainParams1";
inline constexpr const char* GrainParameters2 = "_PostGrainParams2";
inline constexpr const char* GrainTexture = "_PostGrainTex";
inline constexpr const char* GrainPhase = "_PostGrainPhase";
inline constexpr const char* GrainTextureName = "Post processing grain";
inline constexpr const char* DitheringKeyword = "POST_DITHERING";
inline constexpr const char* DitheringTexture = "_PostDitherTex";
inline constexpr const char* DitheringParameters = "_PostDitherParams";
// The resource path of noise texture i (0 to 63).
inline constexpr const char* DitheringNoisePathFormat = "Post processing/Dithering/Noise%d";
inline constexpr const char* MissingNoiseText = "DitheringEffect: the effect stays off, a noise texture is missing: ";
// Colour grading: the generator that bakes the lookup cube, its constants, and the combined pass's use of it.
inline constexpr const char* GradingGeneratorShader = "Orvan/PostProcessing/GradingLookup";
inline constexpr const char* GradingKeyword = "POST_GRADING";
inline constexpr const char* GradingInputViewKeyword = "POST_GRADING_INPUT_VIEW";
inline constexpr const char* GradingFixedCurveKeyword = "POST_TONE_FIXED";
inline constexpr const char* GradingParametricCurveKeyword = "POST_TONE_PARAMETRIC";
inline constexpr const char* GradingLookupName = "Post processing grading lookup";
inline constexpr const char* GradingCurvesName = "Post processing grading curves";
inline constexpr const char* GradingGeneratorParameters = "_PostGradingParams";
inline constexpr const char* GradingCurveA = "_PostToneCurveA";
inline constexpr const char* GradingCurveB = "_PostToneCurveB";
inline constexpr const char* GradingHueShift = "_PostHueShift";
inline constexpr const char* GradingSaturation = "_PostSaturation";
inline constexpr const char* GradingContrast = "_PostContrast";
inline constexpr const char* GradingWhiteBalance = "_PostWhiteBalance";
inline constexpr const char* GradingLift = "_PostLift";
inline constexpr const char* GradingGamma = "_PostGamma";
inline constexpr const char* GradingGain = "_PostGain";
inline constexpr const char* GradingSlope = "_PostSlope";
inline constexpr const char* GradingPower = "_PostPower";
inline constexpr const char* GradingOffset = "_PostOffset";
inline constexpr const char* GradingMixerRed = "_PostMixerRed";
inline constexpr const char* GradingMixerGreen = "_PostMixerGreen";
inline constexpr const char* GradingMixerBlue = "_PostMixerBlue";
inline constexpr const char* GradingCurvesTexture = "_PostGradingCurves";
inline constexpr const char* GradingLookupTexture = "_PostGradingLookup";
inline constexpr const char* GradingLookupParameters = "_PostGradingLookupParams";
inline constexpr const char* GradingExposure = "_PostExposure";
inline constexpr const char* GradingBakedText = "ColorGradingEffect: baked the grading lookup";
// Bloom: its own shader's four passes and the combined pass's two ways of adding the result.
inline constexpr const char* BloomShader = "Orvan/PostProcessing/Bloom";
inline constexpr const char* BloomKeyword = "POST_BLOOM";
inline constexpr const char* BloomLensDirtKeyword = "POST_BLOOM_LENS_DIRT";
inline constexpr const char* BloomAntiFlickerKeyword = "POST_BLOOM_ANTI_FLICKER";
inline constexpr const char* BloomThreshold = "_PostBloomThreshold";
inline constexpr const char* BloomCurve = "_PostBloomCurve";
inline constexpr const char* BloomPrefilterOffset = "_PostBloomPrefilterOffset";
inline constexpr const char* BloomSampleScale = "_PostBloomSampleScale";
inline constexpr const char* BloomBaseTexture = "_PostBloomBase";
inline constexpr const char* BloomTexture = "_PostBloomTex";
inline constexpr const char* BloomSettings = "_PostBloomSettings";
inline constexpr const char* BloomDirtTexture = "_PostBloomDirt";
inline constexpr const char* BloomDirtIntensity = "_PostBloomDirtIntensity";
// Eye adaptation: the histogram compute program, the adapting shader and their names.
inline constexpr const char* EyeAdaptationShader = "Orvan/PostProcessing/EyeAdaptation";
inline constexpr const char* HistogramComputePath = "Post processing/ExposureHistogram";
inline constexpr const char* HistogramKernel = "BuildHistogram";
inline constexpr const char* HistogramBuffer = "_PostHistogram";
inline constexpr const char* HistogramSource = "_PostHistogramSource";
inline constexpr const char* HistogramScaleOffsetResolution = "_PostScaleOffsetRes";
inline constexpr const char* EyeAdaptationParameters = "_PostAdaptationParams";
inline constexpr const char* EyeAdaptationSpeeds = "_PostAdaptationSpeeds";
inline constexpr const char* EyeAdaptationExposureKey = "_PostExposureKey";
inline constexpr const char* EyeAdaptationDebugWidth = "_PostHistogramDebugWidth";
inline constexpr const char* EyeAdaptationDynamicKeyKeyword = "POST_DYNAMIC_KEY";
inline constexpr const char* MissingComputeText = "EyeAdaptationEffect: the effect stays off, its histogram program is missing: ";
// Hidden and never saved: what the stack makes for itself.
inline constexpr int32_t OwnObjectHideFlags = 52;

inline constexpr const char* MissingShaderText = "Post processing: the effect stays off, its shader is missing: ";
inline constexpr const char* PendingEffectText = " is not available in this build; its config stays without effect.";
inline constexpr const char* UnfinishedChainText =
    "PostProcessingBehaviour: the image chain did not complete; the frame shows the camera image unchanged.";

}  // namespace Game::PostNames
