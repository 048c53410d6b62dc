// The fixed texts of the post-processing stack: shader, property, keyword and buffer names (they must match the
// shaders the sample data carries), and the texts of its errors and notices.
#pragma once
#include <cstdint>

namespace Game::PostNames {

// Shader names serve both as the lookup text and as the material cache key, so they must match
// exactly, case included. PostMaterialFactory names this one's material "Post processing:
// Combined".
inline constexpr const char* UberShader = "Orvan/PostProcessing/Combined";
// The constant and the shader use different words, so in a list of materials this one appears as
// "Post processing: EdgeSmoothing".
inline constexpr const char* FxaaShader = "Orvan/PostProcessing/EdgeSmoothing";
inline constexpr const char* TemporalShader = "Orvan/PostProcessing/TemporalSmoothing";
inline constexpr const char* DebugShader = "Orvan/PostProcessing/DebugViews";

// Material names: the prefix and the part of the shader name after the last separator.
inline constexpr const char* MaterialPrefix = "Post processing: ";
// MaterialNameFor measures this text's length instead of assuming one character, so a longer
// separator would work too.
inline constexpr const char* ShaderNameSeparator = "/";
// Ends in a colon and a space because PostMaterialFactory::Get appends the shader name that was
// not found.
inline constexpr const char* UnknownShaderText = "No shader of this name for post processing: ";
// PostRenderTextureFactory::Release appends the texture's own ToString text.
inline constexpr const char* ForeignTextureText = "This render texture was not handed out by the post-processing texture pool: ";
// Given to every texture that the pool copies from a source, so it does not tell one such loan
// from another.
inline constexpr const char* TemporaryTextureName = "Post processing temporary";
// An object label; the shader property for the history is HistoryTexture, further down.
inline constexpr const char* HistoryTextureName = "Temporal smoothing history";

// Three names here are easily confused: _PostExposureTex, _PostExposure under colour grading and
// _PostExposureKey under eye adaptation. They are separate properties, and setting one leaves the
// others alone.
inline constexpr const char* AutoExposureProperty = "_PostExposureTex";
// A keyword enabled on a material stays enabled until it is disabled, and cached materials outlive
// the frame. Code that enables one conditionally must therefore also disable it when the condition
// fails.
inline constexpr const char* GammaKeyword = "POST_GAMMA_SPACE";
inline constexpr const char* GBufferKeyword = "POST_READ_GBUFFER";

// Command buffer names are labels: the behaviour finds a buffer's entry by its effect and not by
// this text.
inline constexpr const char* DebugBufferName = "Post processing debug view";
// Shared with the composite target of ambient occlusion and the fog target.
inline constexpr const char* FirstTemporaryTarget = "_PostTarget1";
// Needs a name of its own because a pass cannot reliably read from the target it is writing to.
inline constexpr const char* SecondTemporaryTarget = "_PostTarget2";
// The name a blit binds its source texture to, hence no _Post prefix. MotionBlurProperties repeats
// it at index 4.
inline constexpr const char* MainTexture = "_MainTex";
// Setting a property that the shader does not declare has no visible effect and raises no error,
// so a misspelling here shows up only as a wrong image.
inline constexpr const char* DepthScale = "_PostDepthScale";
inline constexpr const char* Opacity = "_PostOpacity";
inline constexpr const char* Amplitude = "_PostAmplitude";
inline constexpr const char* ArrowScale = "_PostArrowScale";

inline constexpr const char* JitterProperty = "_PostJitter";
inline constexpr const char* SharpenParameters = "_PostSharpen";
inline constexpr const char* FinalBlendParameters = "_PostBlend";
inline constexpr const char* HistoryTexture = "_PostHistory";
// Shares its name with the engine class Engine::QualitySettings, which the context code reads for
// the colour space, so keep the PostNames qualifier when using it.
inline constexpr const char* QualitySettings = "_PostEdgeQuality";
inline constexpr const char* ConsoleSettings = "_PostEdgeConsole";

// The combined pass's own effects: keywords, then properties.
inline constexpr const char* VignetteRadialKeyword = "POST_VIGNETTE_RADIAL";
// Separate from the radial keyword, so a change of vignette kind has to disable the one it leaves
// as well as enable the other.
inline constexpr const char* VignetteMaskedKeyword = "POST_VIGNETTE_MASKED";
inline constexpr const char* VignetteColour = "_PostVignetteColour";
inline constexpr const char* VignetteCentre = "_PostVignetteCentre";
inline constexpr const char* VignetteShape = "_PostVignetteShape";
inline constexpr const char* VignetteMask = "_PostVignetteMask";
inline constexpr const char* VignetteOpacity = "_PostVignetteOpacity";
inline constexpr const char* AberrationKeyword = "POST_CHROMATIC_ABERRATION";
inline constexpr const char* AberrationAmount = "_PostAberrationAmount";
inline constexpr const char* AberrationSpectrum = "_PostAberrationSpectrum";
// Labels a texture object, while AberrationSpectrum above is the property a spectrum is bound to.
inline constexpr const char* BuiltInSpectrumName = "Post processing aberration spectrum";
inline constexpr const char* UserLookupKeyword = "POST_USER_LOOKUP";
inline constexpr const char* UserLookupTexture = "_PostUserLookup";
inline constexpr const char* UserLookupParameters = "_PostUserLookupParams";
// A different shader from the combined pass and so a different cached material: values set on one
// material are not seen by the other.
inline constexpr const char* GrainGeneratorShader = "Orvan/PostProcessing/GrainGenerator";
inline constexpr const char* GrainKeyword = "POST_GRAIN";
inline constexpr const char* GrainParameters1 = "_PostGrainParams1";
inline constexpr const char* GrainParameters2 = "_PostGrainParams2";
inline constexpr const char* GrainTexture = "_PostGrainTex";
inline constexpr const char* GrainPhase = "_PostGrainPhase";
// The generated texture's label, not to be confused with GrainTexture, the property it is bound
// to.
inline constexpr const char* GrainTextureName = "Post processing grain";
inline constexpr const char* DitheringKeyword = "POST_DITHERING";
inline constexpr const char* DitheringTexture = "_PostDitherTex";
inline constexpr const char* DitheringParameters = "_PostDitherParams";
// The resource path of noise texture i (0 to 63).
inline constexpr const char* DitheringNoisePathFormat = "Post processing/Dithering/Noise%d";
// The trailing colon and space leave room for the name of what is missing, as in
// MissingShaderText.
inline constexpr const char* MissingNoiseText = "DitheringEffect: the effect stays off, a noise texture is missing: ";
// Colour grading: the generator that bakes the lookup cube, its constants, and the combined pass's use of it.
inline constexpr const char* GradingGeneratorShader = "Orvan/PostProcessing/GradingLookup";
inline constexpr const char* GradingKeyword = "POST_GRADING";
inline constexpr const char* GradingInputViewKeyword = "POST_GRADING_INPUT_VIEW";
// This and the next keyword select between two tone curves; with neither enabled, the shader runs
// the variant that has no curve keyword.
inline constexpr const char* GradingFixedCurveKeyword = "POST_TONE_FIXED";
inline constexpr const char* GradingParametricCurveKeyword = "POST_TONE_PARAMETRIC";
// This label and the next name objects; the properties for the same two textures are
// GradingLookupTexture and GradingCurvesTexture.
inline constexpr const char* GradingLookupName = "Post processing grading lookup";
inline constexpr const char* GradingCurvesName = "Post processing grading curves";
inline constexpr const char* GradingGeneratorParameters = "_PostGradingParams";
inline constexpr const char* GradingCurveA = "_PostToneCurveA";
inline constexpr const char* GradingCurveB = "_PostToneCurveB";
inline constexpr const char* GradingHueShift = "_PostHueShift";
inline constexpr const char* GradingSaturation = "_PostSaturation";
inline constexpr const char* GradingContrast = "_PostContrast";
inline constexpr const char* GradingWhiteBalance = "_PostWhiteBalance";
// Lift, gamma and gain form one set of controls, and slope, power and offset the other. Each has
// its own property, so neither set overwrites the other.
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
// Goes with reading the finished cube, whereas _PostGradingParams above goes with baking it. The
// two names differ by one word and are not interchangeable.
inline constexpr const char* GradingLookupParameters = "_PostGradingLookupParams";
inline constexpr const char* GradingExposure = "_PostExposure";
// Complete as it stands, with no colon for an appended name.
inline constexpr const char* GradingBakedText = "ColorGradingEffect: baked the grading lookup";
// Bloom: its own shader's four passes and the combined pass's two ways of adding the result.
inline constexpr const char* BloomShader = "Orvan/PostProcessing/Bloom";
inline constexpr const char* BloomKeyword = "POST_BLOOM";
// The second of the combined pass's two ways of adding bloom. Leaving one for the other means
// disabling the keyword no longer wanted.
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
// A resource path without a file extension. Compute programs are loaded as resources and are not
// found through Shader::Find.
inline constexpr const char* HistogramComputePath = "Post processing/ExposureHistogram";
// Must equal the kernel's function name in the compute program, because the kernel is looked up by
// this text.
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
// Ambient occlusion: the estimate, its blurs and its composite; the fog keywords are shared with the fog effect.
inline constexpr const char* OcclusionBlitShader = "Orvan/PostProcessing/OcclusionBlit";
// Occlusion has two shaders, this one and the blit above, and so two cached materials. A value set
// on one does not reach the other unless it is set globally.
inline constexpr const char* OcclusionShader = "Orvan/PostProcessing/AmbientOcclusion";
inline constexpr const char* OcclusionBufferName = "Post processing ambient occlusion";
inline constexpr const char* OcclusionIntensity = "_PostOcclusionIntensity";
inline constexpr const char* OcclusionRadius = "_PostOcclusionRadius";
inline constexpr const char* OcclusionFogParameters = "_PostOcclusionFogParams";
inline constexpr const char* OcclusionDownsample = "_PostOcclusionDownsample";
inline constexpr const char* OcclusionSampleCount = "_PostOcclusionSamples";
inline constexpr const char* OcclusionTexture = "_PostOcclusionTex";
inline constexpr const char* OcclusionFirstBlur = "_PostOcclusionBlur1";
inline constexpr const char* OcclusionSecondBlur = "_PostOcclusionBlur2";
// The four fog keywords stand for exclusive choices, with off as a choice of its own. Enabling one
// does not clear the others, so the previous one has to be disabled.
inline constexpr const char* FogLinearKeyword = "POST_FOG_LINEAR";
inline constexpr const char* FogExponentialKeyword = "POST_FOG_EXP";
inline constexpr const char* FogExponentialSquaredKeyword = "POST_FOG_EXP2";
inline constexpr const char* FogOffKeyword = "POST_FOG_OFF";
// Deferred fog.
inline constexpr const char* FogShader = "Orvan/PostProcessing/DeferredFog";
inline constexpr const char* FogBufferName = "Post processing deferred fog";
inline constexpr const char* FogColour = "_PostFogColour";
inline constexpr const char* FogDensity = "_PostFogDensity";
// Linear fog depends on start and end, the exponential kinds on density. In the usual linear
// formula, (end - distance) / (end - start), a start of 10, an end of 110 and a distance of 60
// leave half the scene colour. Equal start and end would divide by zero.
inline constexpr const char* FogStart = "_PostFogStart";
inline constexpr const char* FogEnd = "_PostFogEnd";
// Depth of field: the circle-of-confusion, blur and combine steps.
inline constexpr const char* DepthOfFieldShader = "Orvan/PostProcessing/DepthOfField";
inline constexpr const char* DepthOfFieldKeyword = "POST_DEPTH_OF_FIELD";
inline constexpr const char* DepthOfFieldViewKeyword = "POST_DEPTH_OF_FIELD_VIEW";
inline constexpr const char* DepthOfFieldBlurred = "_PostFocusBlurred";
inline constexpr const char* DepthOfFieldCocTexture = "_PostFocusCoc";
inline constexpr const char* DepthOfFieldDistance = "_PostFocusDistance";
inline constexpr const char* DepthOfFieldLensCoefficient = "_PostFocusLensCoeff";
inline constexpr const char* DepthOfFieldMaxCoc = "_PostFocusMaxCoc";
// The reciprocal of the value above, so the two must be set together: a maximum of 0.05 goes with
// 20. The maximum must not be zero.
inline constexpr const char* DepthOfFieldRcpMaxCoc = "_PostFocusRcpMaxCoc";
// Height over width: a 1280 x 720 image gives 0.5625.
inline constexpr const char* DepthOfFieldRcpAspect = "_PostFocusRcpAspect";
inline constexpr const char* DepthOfFieldCocInput = "_PostFocusCocInput";
inline constexpr const char* DepthOfFieldTemporalParameters = "_PostFocusTemporalParams";
inline constexpr const char* DepthOfFieldUberParameters = "_PostFocusParams";
// Motion blur: velocity reconstruction and frame blending.
inline constexpr const char* MotionBlurShader = "Orvan/PostProcessing/MotionBlur";
inline constexpr const char* CopyShader = "Orvan/PostProcessing/Copy";
inline constexpr const char* MotionBlurBufferName = "Post processing motion blur";
// Used by position, so the order is part of the contract. History frame n, from 1 to 4, has its
// luma at 13 + n, its chroma at 17 + n and its weight at 21 + n; the chroma of frame 3 is at index
// 20. Inserting a name shifts everything after it.
inline constexpr const char* MotionBlurProperties[26] = {"_PostVelocityScale", "_PostMaxBlurRadius", "_PostRcpMaxBlurRadius", "_PostVelocityTex",
    "_MainTex", "_PostTile2", "_PostTile4", "_PostTile8", "_PostTileMaxOffset", "_PostTileMaxLoop", "_PostTileTex", "_PostNeighbourMaxTex",
    "_PostLoopCount", "_PostMotionCopy", "_PostHistory1Luma", "_PostHistory2Luma", "_PostHistory3Luma", "_PostHistory4Luma",
    "_PostHistory1Chroma", "_PostHistory2Chroma", "_PostHistory3Chroma", "_PostHistory4Chroma", "_PostHistory1Weight",
    "_PostHistory2Weight", "_PostHistory3Weight", "_PostHistory4Weight"};
// Screen-space reflection: 35 properties by role, and the five levels of the reflection chain.
inline constexpr const char* ReflectionShader = "Orvan/PostProcessing/ScreenReflection";
inline constexpr const char* ReflectionBufferName = "Post processing screen-space reflection";
// Also read by position. Too many names fail to compile, but too few compile and leave null
// pointers at the end, so keep the size and the list in step.
inline constexpr const char* ReflectionProperties[35] = {"_PostRayStepPixels", "_PostAdditiveReflection", "_PostBilateralUpsample",
    "_PostBackfaceMiss", "_PostTraceBackfaces", "_PostBehindObjects", "_PostRayMaxSteps", "_PostTraceFlags", "_PostHalfResolution",
    "_PostHighlightDamping", "_PostPixelsPerMetre", "_PostScreenEdgeFade", "_PostReflectionBlur", "_PostRayMaxDistance",
    "_PostDistanceFade", "_PostRayThickness", "_PostReflectionStrength", "_PostFresnelAmount", "_PostFresnelPower",
    "_PostReflectionBufferSize", "_PostScreenSize", "_PostInvScreenSize", "_PostProjectionInfo", "_PostClipInfo",
    "_PostProjectToPixel", "_PostWorldToCamera", "_PostCameraToWorld", "_PostBlurAxis", "_PostMipLevel", "_PostNormalRoughness",
    "_PostHitPoint", "_PostBlurScratch", "_PostFilteredReflection", "_PostFinalReflection", "_PostFullScratch"};
// The index equals the digit in the name, so level 0 is at index 0 and level 4 at index 4.
inline constexpr const char* ReflectionMips[5] = {"_PostReflectionMip0", "_PostReflectionMip1", "_PostReflectionMip2",
    "_PostReflectionMip3", "_PostReflectionMip4"};
// Hidden and never saved: what the stack makes for itself.
inline constexpr int32_t OwnObjectHideFlags = 52;

// PostMaterialFactory::TryGet appends the shader name and logs the result as a warning, where Get
// raises with UnknownShaderText instead.
inline constexpr const char* MissingShaderText = "Post processing: the effect stays off, its shader is missing: ";
// The whole message, with nothing to append.
inline constexpr const char* UnfinishedChainText =
    "PostProcessingBehaviour: the image chain did not complete; the frame shows the camera image unchanged.";

}  // namespace Game::PostNames
