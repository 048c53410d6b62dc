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
// Hidden and never saved: what the stack makes for itself.
inline constexpr int32_t OwnObjectHideFlags = 52;

inline constexpr const char* MissingShaderText = "Post processing: the effect stays off, its shader is missing: ";
inline constexpr const char* PendingEffectText = " is not available in this build; its config stays without effect.";
inline constexpr const char* PendingGuiText =
    "PostProcessingBehaviour: the debug drawings over the GUI are not available in this build.";
inline constexpr const char* UnfinishedChainText =
    "PostProcessingBehaviour: the image chain did not complete; the frame shows the camera image unchanged.";

}  // namespace Game::PostNames
