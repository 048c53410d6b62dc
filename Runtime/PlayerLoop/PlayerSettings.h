#pragma once
// The project-wide settings of the built player: identity, screen orientation, splash screen,
// stack-trace settings, cursor, rendering, display and audio-session options, and the options
// only other target platforms use, which are kept and written back unchanged.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/PlayerLoop/PlayerSettingsTypes.h"
#include "Runtime/PlayerLoop/SerializedGUID.h"
#include "Runtime/Serialize/StoredObjectReference.h"

inline constexpr int kPlayerSettingsVersion = 15;
inline constexpr const char* kOrientationOutOfRangeMessage = "orientation out of range";
inline constexpr int kStackTraceTypeCount = 6;

inline constexpr const char* kPPtrSpriteTypeName = "PPtr<Sprite>";

struct SplashScreenLogo
{
    StoredObjectReference<kPPtrSpriteTypeName> logo;
    float duration = 0.0f;

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// The splash-screen block, read by the splash screen.
struct SplashSettings
{
    ColorRGBAf backgroundColor;
    bool showOrvanSplashScreen;
    bool showOrvanSplashLogo;
    float overlayOpacity;
    int32_t animation;
    int32_t logoStyle;
    int32_t drawMode;
    float backgroundAnimationZoom;
    float logoAnimationZoom;
    float backgroundLandscapeAspect;
    float backgroundPortraitAspect;
    StoredRect backgroundLandscapeUvs;
    StoredRect backgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> logos{kMemDefault};
    int32_t backgroundLandscape;
    int32_t backgroundPortrait;
    int32_t virtualRealitySplashScreen;

    SplashSettings() { Reset(); }
    void Reset();
};

class PlayerSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(PlayerSettings)
public:
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    // Registers the former names of renamed fields and answers the active colour space query.
    static void InitializeClass();
    static void CleanupClass();
    // Hands the loaded settings' default cursor and hotspot to the GUI events; run once the
    // graphics part of the engine has started.
    static void ApplyDefaultCursor();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Orientation 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; any other index
    // posts "orientation out of range" and gives false.
    bool IsOrientationAllowed(int orientation) const;

    const SerializedGUID& GetProductGUID() const { return productGUID; }
    int32_t GetDefaultScreenOrientation() const { return defaultScreenOrientation; }
    int32_t GetAccelerometerFrequency() const { return accelerometerFrequency; }
    const core::string& GetCompanyName() const { return companyName; }
    const core::string& GetProductName() const { return productName; }
    int32_t GetDefaultCursor() const { return defaultCursor; }
    const Vector2f& GetCursorHotspot() const { return cursorHotspot; }
    const SplashSettings& GetSplashSettings() const { return splash; }
    int32_t GetStereoRenderingPath() const { return stereoRenderingPath; }
    int32_t GetActiveColorSpace() const { return activeColorSpace; }
    bool GetMobileMTRenderingBaked() const { return mobileMTRenderingBaked; }
    const dynamic_array<int32_t>& GetStackTraceTypes() const { return stackTraceTypes; }
    int32_t GetIOSAppInBackgroundBehavior() const { return iosAppInBackgroundBehavior; }
    bool GetUseOSAutorotation() const { return useOSAutorotation; }
    bool GetDisableDepthAndStencilBuffers() const { return disableDepthAndStencilBuffers; }
    bool GetMuteOtherAudioSources() const { return muteOtherAudioSources; }
    bool GetPrepareIOSForRecording() const { return prepareIOSForRecording; }
    bool GetForceIOSSpeakersWhenRecording() const { return forceIOSSpeakersWhenRecording; }
    int32_t GetDeferSystemGesturesMode() const { return deferSystemGesturesMode; }
    bool GetHideHomeButton() const { return hideHomeButton; }
    bool GetMetalFramebufferOnly() const { return metalFramebufferOnly; }
    const core::string& GetBundleVersion() const { return bundleVersion; }
    const core::string& GetMacAppStoreCategory() const { return macAppStoreCategory; }
    bool GetIsWsaHolographicRemotingEnabled() const { return isWsaHolographicRemotingEnabled; }
    bool GetEnableFrameTimingStats() const { return enableFrameTimingStats; }
    const dynamic_array<int32_t>& GetColorGamuts() const { return colorGamuts; }
    void SetColorGamuts(const dynamic_array<int32_t>& gamuts) { colorGamuts = gamuts; }
    int32_t GetTargetPixelDensity() const { return targetPixelDensity; }
    int32_t GetResolutionScalingMode() const { return resolutionScalingMode; }
    float GetAndroidMaxAspectRatio() const { return androidMaxAspectRatio; }
    const core::string& GetCloudProjectId() const { return cloudProjectId; }
    int32_t GetFramebufferDepthMemorylessMode() const { return framebufferDepthMemorylessMode; }
    bool GetEnableNativePlatformBackendsForNewInputSystem() const { return enableNativePlatformBackendsForNewInputSystem; }
    bool GetDisableOldInputManagerSupport() const { return disableOldInputManagerSupport; }
    uint32_t GetXboxOnePresentImmediateThreshold() const { return xboxOnePresentImmediateThreshold; }
    const VRSettings& GetVRSettings() const { return vrSettings; }
    const AspectRatios& GetSupportedAspectRatios() const { return supportedAspectRatios; }
    const dynamic_array<ObjectReference>& GetPreloadedAssets() const { return preloadedAssets; }

    // For the data builder and tests: the stored content before a write.
    void SetProductName(const char* name) { productName = name; }
    void SetBundleVersion(const char* version) { bundleVersion = version; }
    void SetActiveColorSpace(int32_t space) { activeColorSpace = space; }
    void SetTargetPixelDensity(int32_t density) { targetPixelDensity = density; }
    void SetStackTraceTypes(const dynamic_array<int32_t>& types) { stackTraceTypes = types; }
    void SetSplashBackgroundColor(const ColorRGBAf& color) { splash.backgroundColor = color; }
    void SetShowSplashScreen(bool show) { splash.showOrvanSplashScreen = show; }
    SplashSettings& GetSplashSettingsForWriting() { return splash; }
    void SetDefaultScreenOrientation(int32_t orientation) { defaultScreenOrientation = orientation; }
    void SetAllowedAutorotateToPortraitUpsideDown(bool allowed) { allowedAutorotateToPortraitUpsideDown = allowed; }
    void SetXboxOnePresentImmediateThreshold(uint32_t threshold) { xboxOnePresentImmediateThreshold = threshold; }
    void SetMobileMTRenderingBaked(bool baked) { mobileMTRenderingBaked = baked; }
    void SetDisableDepthAndStencilBuffers(bool disable) { disableDepthAndStencilBuffers = disable; }
    void SetNewInputSystemSettings(bool nativeBackends, bool disableOldInputManager)
    {
        enableNativePlatformBackendsForNewInputSystem = nativeBackends;
        disableOldInputManagerSupport = disableOldInputManager;
    }
    void SetDefaultCursor(int32_t texture) { defaultCursor = texture; }
    void AddPreloadedAsset(int32_t object) { preloadedAssets.push_back(ObjectReference{object}); }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    SerializedGUID productGUID;
    bool androidProfiler = false;
    bool androidFilterTouchesWhenObscured = false;
    bool androidEnableSustainedPerformanceMode = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    bool useOnDemandResources = false;
    int32_t accelerometerFrequency = 60;
    core::string companyName;
    core::string productName;
    int32_t defaultCursor = 0;
    Vector2f cursorHotspot{0, 0};
    SplashSettings splash;
    int32_t holographicTrackingLossScreen = 0;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t stereoRenderingPath = 0;
    int32_t activeColorSpace = 0;
    bool mtRendering = true;
    bool mobileMTRenderingBaked = false;
    dynamic_array<int32_t> stackTraceTypes;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t iosAppInBackgroundBehavior = 0;
    int32_t displayResolutionDialog = 1;
    bool iosAllowHTTPDownload = true;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool preserveFramebufferAlpha = false;
    bool disableDepthAndStencilBuffers = false;
    bool androidStartInFullscreen = true;
    bool androidRenderOutsideSafeArea = false;
    int32_t androidBlitType = 0;
    bool defaultIsNativeResolution = true;
    bool macRetinaSupport = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool muteOtherAudioSources = false;
    bool prepareIOSForRecording = false;
    bool forceIOSSpeakersWhenRecording = false;
    int32_t deferSystemGesturesMode = 0;
    bool hideHomeButton = false;
    bool submitAnalytics = true;
    bool usePlayerLog = true;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool useMacAppStoreValidation = false;
    core::string macAppStoreCategory;
    bool gpuSkinning = false;
    bool graphicsJobs = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = true;
    bool allowFullscreenSwitch = true;
    int32_t graphicsJobMode = 0;
    int32_t fullscreenMode = 1;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool metalFramebufferOnly = false;
    int32_t xboxOneResolution = 0;
    int32_t xboxOneSResolution = 0;
    int32_t xboxOneXResolution = 3;
    int32_t xboxOneMonoLoggingLevel = 0;
    int32_t xboxOneLoggingLevel = 1;
    bool xboxOneDisableEsram = false;
    uint32_t xboxOnePresentImmediateThreshold = 0;
    int32_t switchQueueCommandMemory = 0;
    bool vulkanEnableSetSRGBWrite = false;
    AspectRatios supportedAspectRatios;
    core::string bundleVersion;
    dynamic_array<ObjectReference> preloadedAssets;
    int32_t metroInputSource = 0;
    bool wsaTransparentSwapchain = false;
    bool holographicPauseOnTrackingLoss = true;
    bool xboxOneDisableKinectGpuReservation = false;
    bool xboxOneEnable7thCore = true;
    bool isWsaHolographicRemotingEnabled = false;
    VRSettings vrSettings;
    bool protectGraphicsMemory = false;
    bool enableFrameTimingStats = false;
    bool useHDRDisplay = false;
    dynamic_array<int32_t> colorGamuts;
    int32_t targetPixelDensity = 0;
    int32_t resolutionScalingMode = 0;
    int32_t androidSupportedAspectRatio = 1;
    float androidMaxAspectRatio = 2.1f;
    core::string cloudProjectId;
    int32_t framebufferDepthMemorylessMode = 0;
    core::string projectName;
    core::string organizationId;
    bool cloudEnabled = false;
    bool enableNativePlatformBackendsForNewInputSystem = false;
    bool disableOldInputManagerSupport = false;
    bool legacyClampBlendShapeWeights = false;
};

PlayerSettings* GetPlayerSettingsPtr();
