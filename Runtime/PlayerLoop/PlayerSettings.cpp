#include "Runtime/PlayerLoop/PlayerSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

ORVAN_IMPLEMENT_CLASS(PlayerSettings, &PlayerSettings::InitializeClass, &PlayerSettings::ApplyDefaultCursor, &PlayerSettings::CleanupClass)

namespace
{
// The awake modes that apply the cursor when a device already exists.
constexpr int kCursorAwakeModes[] = {1, 2};

void ApplyCursorOf(const PlayerSettings& settings)
{
    const Object* texture = InstanceIdToObject(settings.GetDefaultCursor());
    SetDefaultCursor(texture != nullptr ? texture->GetInstanceID() : 0, settings.GetCursorHotspot());
}

ColorSpace LoadedPlayerSettingsColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? static_cast<ColorSpace>(settings->GetActiveColorSpace()) : kUninitializedColorSpace;
}

constexpr ColorRGBAf kDefaultSplashBackgroundColor(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);
}

void SplashSettings::Reset()
{
    backgroundColor = kDefaultSplashBackgroundColor;
    showOrvanSplashScreen = true;
    showOrvanSplashLogo = true;
    overlayOpacity = 1.0f;
    animation = 1;
    logoStyle = 1;
    drawMode = 0;
    backgroundAnimationZoom = 1.0f;
    logoAnimationZoom = 1.0f;
    backgroundLandscapeAspect = 1.0f;
    backgroundPortraitAspect = 1.0f;
    backgroundLandscapeUvs = StoredRect();
    backgroundPortraitUvs = StoredRect();
    logos.clear();
    backgroundLandscape = 0;
    backgroundPortrait = 0;
    virtualRealitySplashScreen = 0;
}

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , companyName(label)
    , productName(label)
    , stackTraceTypes(label)
    , macAppStoreCategory(label)
    , bundleVersion(label)
    , preloadedAssets(label)
    , colorGamuts(label)
    , cloudProjectId(label)
    , projectName(label)
    , organizationId(label)
{
    Reset();
}

void PlayerSettings::InitializeClass()
{
    const char* const renamed[][2] = {
        {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"iPhoneBundleVersion", "bundleVersion"},
        {"enableHWStatistics", "submitAnalytics"},
        {"preloadShaders", "keepLoadedShadersAlive"},
        {"Override IPod Music", "muteOtherAudioSources"},
        {"singlePassStereoRendering", "m_StereoRenderingPath"},
    };
    for (const auto& names : renamed)
        RegisterRenamedField("PlayerSettings", names[0], names[1]);
    SetActiveColorSpaceQuery(&LoadedPlayerSettingsColorSpace);
}

void PlayerSettings::CleanupClass()
{
    SetActiveColorSpaceQuery(nullptr);
}

// The identity strings and the product GUID are kept.
void PlayerSettings::Reset()
{
    GlobalGameManager::Reset();
    androidProfiler = false;
    androidFilterTouchesWhenObscured = false;
    androidEnableSustainedPerformanceMode = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = 0;
    holographicTrackingLossScreen = 0;
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    stereoRenderingPath = 0;
    activeColorSpace = 0;
    mtRendering = true;
    mobileMTRenderingBaked = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    preserveFramebufferAlpha = false;
    disableDepthAndStencilBuffers = false;
    androidStartInFullscreen = true;
    androidRenderOutsideSafeArea = false;
    androidBlitType = 0;
    defaultIsNativeResolution = true;
    macRetinaSupport = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    forceIOSSpeakersWhenRecording = false;
    deferSystemGesturesMode = 0;
    hideHomeButton = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = true;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    fullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    metalFramebufferOnly = false;
    xboxOneResolution = 0;
    xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    xboxOnePresentImmediateThreshold = 0;
    switchQueueCommandMemory = 0;
    vulkanEnableSetSRGBWrite = false;
    metroInputSource = 0;
    wsaTransparentSwapchain = false;
    holographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = true;
    isWsaHolographicRemotingEnabled = false;
    protectGraphicsMemory = false;
    enableFrameTimingStats = false;
    useHDRDisplay = false;
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    framebufferDepthMemorylessMode = 0;
    cloudEnabled = false;
    enableNativePlatformBackendsForNewInputSystem = false;
    disableOldInputManagerSupport = false;
    legacyClampBlendShapeWeights = false;
    cursorHotspot = Vector2f(0, 0);
    splash.Reset();
    stackTraceTypes.clear();
    for (int i = 0; i < kStackTraceTypeCount; ++i)
        stackTraceTypes.push_back(1);
    macAppStoreCategory = "public.app-category.games";
    supportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    preloadedAssets.clear();
    vrSettings = VRSettings();
    colorGamuts.clear();
    colorGamuts.push_back(0);
}

void PlayerSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    activeColorSpace = std::clamp(activeColorSpace, 0, 1);
    targetPixelDensity = std::clamp(targetPixelDensity, 30, 1000);
    if (stackTraceTypes.size() != kStackTraceTypeCount)
        stackTraceTypes.resize(kStackTraceTypeCount, 1);
    if (xboxOnePresentImmediateThreshold > 100)
        xboxOnePresentImmediateThreshold = 100;
}

void PlayerSettings::ApplyDefaultCursor()
{
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        ApplyCursorOf(*settings);
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (std::find(std::begin(kCursorAwakeModes), std::end(kCursorAwakeModes), static_cast<int>(mode)) != std::end(kCursorAwakeModes)
        && IsGfxDeviceCreated())
        ApplyCursorOf(*this);
    // Command-line stack-trace overrides win inside SetStackTraceLogTypeForType.
    for (int i = 0; i < kStackTraceTypeCount && static_cast<size_t>(i) < stackTraceTypes.size(); ++i)
        SetStackTraceLogTypeForType(static_cast<LogType>(i), static_cast<StackTraceLogType>(stackTraceTypes[static_cast<size_t>(i)]));
}

bool PlayerSettings::IsOrientationAllowed(int orientation) const
{
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            ErrorString(kOrientationOutOfRangeMessage);
            return false;
    }
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return dynamic_object_cast<PlayerSettings>(GetGlobalManager(kPlayerSettingsIndex));
}

