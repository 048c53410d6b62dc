// The stored form at version 15. "mobileMTRenderingBaked" is read but neither written nor
// described: data this player writes holds a zero alignment byte in its place.
#include <type_traits>

#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
constexpr const char* kTexturePPtr = "PPtr<Texture2D>";
// The splash background colour of data stored at version 12 or before, replaced on reading.
constexpr ColorRGBAf kOldSplashBackgroundColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
constexpr ColorRGBAf kNewSplashBackgroundColor(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);

bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}

template<class TTransfer>
void SplashScreenLogo::Transfer(TTransfer& transfer)
{
    transfer.Transfer(logo, "logo");
    transfer.Transfer(duration, "duration");
    transfer.Align();
}

template<class TTransfer>
void PlayerSettings::TransferFields(TTransfer& transfer)
{
    constexpr bool kReading = TTransfer::IsReading();
    transfer.SetVersion(kPlayerSettingsVersion);
    transfer.Transfer(productGUID, "productGUID");
    transfer.Transfer(androidProfiler, "AndroidProfiler");
    transfer.Transfer(androidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured");
    transfer.Transfer(androidEnableSustainedPerformanceMode, "AndroidEnableSustainedPerformanceMode");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    TransferPPtr(transfer, defaultCursor, "defaultCursor", kTexturePPtr);
    TransferVector2f(transfer, cursorHotspot, "cursorHotspot");
    TransferColorRGBA(transfer, splash.backgroundColor, "m_SplashScreenBackgroundColor");
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        if (transfer.StoredVersionAtMost(12) && SameColor(splash.backgroundColor, kOldSplashBackgroundColor))
            splash.backgroundColor = kNewSplashBackgroundColor;
    }
    transfer.Transfer(splash.showOrvanSplashScreen, "m_ShowOrvanSplashScreen");
    transfer.Transfer(splash.showOrvanSplashLogo, "m_ShowOrvanSplashLogo");
    transfer.Align();
    transfer.Transfer(splash.overlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(splash.animation, "m_SplashScreenAnimation");
    transfer.Transfer(splash.logoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(splash.drawMode, "m_SplashScreenDrawMode");
    transfer.Align();
    transfer.Transfer(splash.backgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(splash.logoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(splash.backgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(splash.backgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(splash.backgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(splash.backgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(splash.logos, "m_SplashScreenLogos");
    transfer.Align();
    TransferPPtr(transfer, splash.backgroundLandscape, "m_SplashScreenBackgroundLandscape", kTexturePPtr);
    TransferPPtr(transfer, splash.backgroundPortrait, "m_SplashScreenBackgroundPortrait", kTexturePPtr);
    TransferPPtr(transfer, splash.virtualRealitySplashScreen, "m_VirtualRealitySplashScreen", kTexturePPtr);
    TransferPPtr(transfer, holographicTrackingLossScreen, "m_HolographicTrackingLossScreen", kTexturePPtr);
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(stereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(activeColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(mtRendering, "m_MTRendering");
    if constexpr (kReading)
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked");
    transfer.Align();
    transfer.Transfer(stackTraceTypes, "m_StackTraceTypes");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(preserveFramebufferAlpha, "preserveFramebufferAlpha");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Transfer(androidStartInFullscreen, "androidStartInFullscreen");
    transfer.Transfer(androidRenderOutsideSafeArea, "androidRenderOutsideSafeArea");
    transfer.Align();
    transfer.Transfer(androidBlitType, "androidBlitType");
    transfer.Align();
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording");
    transfer.Align();
    transfer.Transfer(deferSystemGesturesMode, "deferSystemGesturesMode");
    transfer.Transfer(hideHomeButton, "hideHomeButton");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Align();
    transfer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(fullscreenMode, "fullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(metalFramebufferOnly, "metalFramebufferOnly");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneSResolution, "xboxOneSResolution");
    transfer.Transfer(xboxOneXResolution, "xboxOneXResolution");
    transfer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram");
    transfer.Align();
    transfer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(switchQueueCommandMemory, "switchQueueCommandMemory");
    transfer.Align();
    transfer.Transfer(vulkanEnableSetSRGBWrite, "vulkanEnableSetSRGBWrite");
    transfer.Align();
    transfer.Transfer(supportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Align();
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(wsaTransparentSwapchain, "wsaTransparentSwapchain");
    transfer.Align();
    transfer.Transfer(holographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore");
    transfer.Align();
    transfer.Transfer(isWsaHolographicRemotingEnabled, "isWsaHolographicRemotingEnabled");
    transfer.Align();
    transfer.Transfer(vrSettings, "vrSettings");
    transfer.Align();
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Transfer(enableFrameTimingStats, "enableFrameTimingStats");
    transfer.Align();
    transfer.Transfer(useHDRDisplay, "useHDRDisplay");
    transfer.Align();
    transfer.Transfer(colorGamuts, "m_ColorGamuts");
    transfer.Align();
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(framebufferDepthMemorylessMode, "framebufferDepthMemorylessMode");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
    transfer.Transfer(legacyClampBlendShapeWeights, "legacyClampBlendShapeWeights");
}

void PlayerSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void PlayerSettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void PlayerSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void PlayerSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void PlayerSettings::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemap(transfer);
    transfer.TransferReference(defaultCursor, 0, nullptr);
    for (SplashScreenLogo& logo : splash.logos)
        transfer.TransferReference(logo.logo.instanceID, 0, nullptr);
    transfer.TransferReference(splash.backgroundLandscape, 0, nullptr);
    transfer.TransferReference(splash.backgroundPortrait, 0, nullptr);
    transfer.TransferReference(splash.virtualRealitySplashScreen, 0, nullptr);
    transfer.TransferReference(holographicTrackingLossScreen, 0, nullptr);
    for (ObjectReference& asset : preloadedAssets)
        transfer.TransferReference(asset.instanceID, 0, nullptr);
}
