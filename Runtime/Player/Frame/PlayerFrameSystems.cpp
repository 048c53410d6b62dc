// The player's own systems of the default player loop, in frame order. Managers that a build or a
// start-up stage may lack (time, input, delayed calls, behaviours, settings, the device) are
// looked up each frame and skipped when absent.
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"

#include "Runtime/Cameras/SceneLightingTracker.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Misc/SendMessageQueue.h"
#include "Runtime/Mono/RenderPipelineDefaultMaterials.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/Player/Frame/PlatformFrameEvents.h"
#include "Runtime/Player/Frame/PlayerFrameCameras.h"
#include "Runtime/Player/Frame/PlayerFrameCustomTextures.h"
#include "Runtime/Player/Frame/PlayerFrameRenderers.h"
#include "Runtime/Player/Frame/PlayerFrameTextureStreaming.h"
#include "Runtime/Player/Frame/PlayerFrameScripting.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/Player/Frame/PlayerFrameSplash.h"
#include "Runtime/Player/Frame/PlayerRenderFrame.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/TimeManager.h"

namespace
{
// Temporary render textures unused this many frames are released.
constexpr int kTemporaryRenderTextureUnusedFrames = 15;
constexpr int kDeviceSyncPoint = 0;

// A const view: the systems here call the entries and leave writing them to the owners.
const PlayerFrameServices& Services()
{
    return GetPlayerFrameServices();
}

const PlayerLoopFrameHooks& Hooks()
{
    return GetPlayerLoopCallbacks().hooks;
}

void RunHook(void (*hook)())
{
    if (hook != nullptr)
        hook();
}

// Frame steps this build has no system for say so once per installation of the loop.
bool s_TextureStreamingReported = false;
bool s_CustomRenderTexturesReported = false;

// The hook is tested before the flag, so an entry written after the message still runs. The flag
// is taken by reference because each step has its own; without it the message would be logged
// every frame.
void RunHookOrReportOnce(void (*hook)(), bool& reported, const char* unsupported)
{
    if (hook != nullptr)
    {
        hook();
        return;
    }
    if (reported)
        return;
    reported = true;
    LogString(unsupported);
}

GfxDevice* Device()
{
    return IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
}

// The device's present mode; a build without a device never presents.
int PresentMode()
{
    GfxDevice* device = Device();
    return device != nullptr ? device->GetPresentMode() : -1;
}

// Called at one of two points, chosen by the present mode: ResetFrameStatsAfterPresent or
// ProfilerEndFrame.
void ResetFrameStatistics()
{
    if (GfxDevice* device = Device())
        device->ClearFrameCounters();
}

// The mode picks which waiting calls are run; each system below passes the one for its stage of
// the frame.
void RunDelayedCalls(uint32_t mode)
{
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(mode);
}

// Initialization

void PlayerUpdateTime()
{
    const PlayerFrameServices& services = Services();
    // A missing query counts as no. The matrices are stored ahead of the update phases, in which
    // scripts may move cameras and so change the values to be kept.
    if (services.anyCameraWantsMotionVectors != nullptr && services.anyCameraWantsMotionVectors()
        && services.storePreviousCameraMatrices != nullptr)
        services.storePreviousCameraMatrices();
    if (TimeManager* time = GetTimeManagerPtr())
        time->AdvanceFrame();
}

void AsyncUploadTimeSlicedUpdate()
{
    // The upload budget belongs to the active quality level, so the step needs the device, the
    // settings and an upload manager, and does nothing if one of them is absent.
    GfxDevice* device = Device();
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (device == nullptr || quality == nullptr)
        return;
    const dynamic_array<QualitySetting>& levels = quality->GetQualitySettings();
    const int32_t current = quality->GetCurrentIndex();
    // With six levels the valid indices are 0 to 5. The sign is tested before the cast, as a
    // negative index would turn into a huge unsigned one.
    if (current < 0 || static_cast<size_t>(current) >= levels.size())
        return;
    AsyncUploadManager* uploads = GetAsyncUploadManager();
    if (uploads == nullptr)
        return;
    const QualitySetting& level = levels[static_cast<size_t>(current)];
    uploads->ProcessUploads(*device, level.asyncUploadTimeSlice, AsyncUploadSettings{level.asyncUploadBufferSize, level.asyncUploadPersistentBuffer});
}

// EarlyUpdate

void GpuTimestamp() {}

void ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void ProcessMouseInWindow()
{
    if (!IsBatchMode())
        RunHook(Services().updateCursorInWindow);
}

// An empty step that still fills its slots in EarlyUpdate and FixedUpdate.
void ClearLines() {}

void PresentBeforeUpdate()
{
    // In this mode the picture drawn in one frame is presented at the start of the next. The
    // pending flag keeps out frames with nothing waiting, such as the first, for which it starts
    // false.
    if (!IsBatchMode() && PresentMode() == GfxDevice::kPresentBeforeUpdate && GetFramePendingPresent())
        PresentFrame();
}

void ResetFrameStatsAfterPresent()
{
    // Installed after PresentBeforeUpdate, so the counters are cleared only when the last frame
    // has been presented, and the new count begins with this frame's work.
    if (PresentMode() == GfxDevice::kPresentBeforeUpdate)
        ResetFrameStatistics();
}

void UpdateTextureStreamingManager()
{
    RunHookOrReportOnce(Services().updateTextureStreaming, s_TextureStreamingReported,
        "Texture streaming is not supported in this build: textures keep all their mip levels.");
}

void UpdatePreloading()
{
    GetPreloadManager().UpdatePreloading();
}

void RendererNotifyInvisible()
{
    if (GetRenderThisFrame())
        RunHook(Services().notifyInvisibleRenderers);
}

void PlayerCleanupCachedData()
{
    // RunHook takes only hooks without arguments, so this entry has its own null test.
    if (Services().releaseTemporaryRenderTextures != nullptr)
        Services().releaseTemporaryRenderTextures(kTemporaryRenderTextureUnusedFrames);
    RunHook(Hooks().cleanupCachedData);
}

void UpdateInputManager()
{
    // Input is not processed while the world is stopped. Without a time manager the step is handed
    // 0 as the elapsed time.
    if (!IsWorldPlayingThisFrame())
        return;
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    input->ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ScriptRunDelayedStartupFrame()
{
    // Runs whether or not the world is playing, unlike the fixed-rate calls.
    RunDelayedCalls(kRunStartupFrame);
}

void DeliverIosPlatformEvents()
{
    DeliverPlatformFrameEvents();
}

// FixedUpdate

void ScriptRunBehaviourFixedUpdate()
{
    // The managers are handed out by reference and cannot be compared with null, so their
    // existence is asked for separately before the first use.
    if (IsWorldPlayingThisFrame() && AreBehaviourManagersCreated())
        GetFixedBehaviourManager().Update();
}

void ScriptRunDelayedFixedFrameRate()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(kRunFixedFrameRate);
}

// PreUpdate

void CheckTexFieldInput()
{
    const InputManager* input = GetInputManagerPtr();
    // Taken before the Update scripts run, which lets ResetInputAxis tell later whether focus came
    // during this frame. No input manager counts as no focus.
    SetTextFieldInputAtFrameStart(input != nullptr && input->GetTextFieldInput());
}

void SendMouseEvents()
{
    if (!IsWorldPlayingThisFrame())
        return;
    const BuildSettings* build = GetBuildSettingsPtr();
    // Managed code is entered only if the build settings say that mouse events are used; 1 is
    // passed as skipRTCameras.
    if (build != nullptr && build->GetUsesOnMouseEvents())
        InvokeDoSendMouseEvents(1);
}

// Update

void ScriptRunBehaviourUpdate()
{
    // There is no playing test here, unlike in the fixed step: the manager is updated in every
    // frame once it exists.
    if (AreBehaviourManagersCreated())
        GetBehaviourManager().Update();
}

void ScriptRunDelayedDynamicFrameRate()
{
    RunDelayedCalls(kRunDynamicFrameRate);
}

void ScriptRunDelayedTasks()
{
    // Tasks run before the finalizers, and the finalizers run even if the task method is absent.
    InvokeSynchronizationContextTasks();
    RunManagedFinalizers(false);
}

// PreLateUpdate

void ScriptRunBehaviourLateUpdate()
{
    if (AreBehaviourManagersCreated())
        GetLateBehaviourManager().Update();
}

// PostLateUpdate

void PlayerSendFrameStarted()
{
    // The before-render hook, which BeforeRender fills with a managed call, runs ahead of the
    // canvases and the renderer update, so what scripts change in it still reaches this frame's
    // picture.
    RunHook(Hooks().frameStartedXR);
    RunHook(Hooks().beforeRender);
}

void PlayerUpdateCanvases()
{
    UpdateCanvases();
}

void UpdateCustomRenderTextures()
{
    GfxDevice* device = Device();
    // The device is tested before the entry, so the one-time message is not logged in a frame that
    // could not have drawn.
    if (GetRenderThisFrame() && device != nullptr && device->IsDeviceUsable())
        RunHookOrReportOnce(Services().updateCustomRenderTextures, s_CustomRenderTexturesReported,
            "Custom render textures are not supported in this build: none is updated.");
}

void UpdateAllRenderers()
{
    // Particles go first, so the renderer update that follows works with what they have prepared.
    RunHook(Services().particlesPreRender);
    RunHook(Services().updateAllRenderers);
}

void ProcessWebSendMessages()
{
    ProcessSendMessageQueue(GetSendMessageQueue());
}

void PlayerEmitCanvasGeometry()
{
    RunHook(Hooks().emitCanvasGeometryFirst);
    RunHook(Hooks().emitCanvasGeometrySecond);
}

void FinishFrameRendering()
{
    // FinishFrameRendering and BatchModeUpdate take opposite sides of the batch test: in a frame
    // to be rendered one of the two does the work, and in a skipped frame neither does.
    if (GetRenderThisFrame() && !IsBatchMode())
        PlayerRenderFrame(false);
}

void BatchModeUpdate()
{
    if (!GetRenderThisFrame() || !IsBatchMode())
        return;
    // The sync runs even without a camera step, and must follow it to cover graphics jobs that
    // step may have started.
    RunHook(Services().renderManagerCameraStep);
    SyncGraphicsJobsAtPoint(kDeviceSyncPoint);
}

void PlayerSendFrameComplete()
{
    if (!GetRenderThisFrame())
        return;
    // End-of-frame calls are run only in rendered frames, so a skipped frame does not complete
    // them.
    RunDelayedCalls(kEndOfFrame);
    RunHook(Hooks().frameCompleteXR);
}

void PresentAfterDraw()
{
    if (!GetRenderThisFrame() || IsBatchMode())
        return;
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    const int presentMode = device->GetPresentMode();
    // A device frame still open is closed whatever the present mode. With kPresentAfterDraw the
    // picture is presented here; with kPresentBeforeUpdate it waits for PresentBeforeUpdate in the
    // next frame.
    if (device->IsInsideFrame())
        device->FinishFrame();
    if (presentMode == GfxDevice::kPresentAfterDraw)
        PresentFrame();
}

void ClearImmediateRenderers()
{
    RunHook(Services().clearImmediateRenderers);
}

void PlayerSendFramePostPresent()
{
    // The XR hook follows rendered frames only, while the performance hook runs in skipped frames
    // too.
    if (GetRenderThisFrame())
        RunHook(Hooks().framePostPresentXR);
    RunHook(Hooks().performanceFrame);
}

void UpdateResolution()
{
    RunHook(Services().updateResolution);
}

void InputEndFrame()
{
    if (InputManager* input = GetInputManagerPtr())
        input->InputEndFrame();
}

// The suffix keeps this name apart from the function it calls: with equal names, lookup inside the
// namespace would find this one first and it would call itself.
void TriggerEndOfFrameCallbacksSystem()
{
    TriggerEndOfFrameCallbacks();
}

void GUIClearEvents()
{
    GetGUIEventManager().Clear();
}

void ShaderHandleErrors()
{
    RunHook(Services().handleShaderErrors);
}

void ResetInputAxis()
{
    // Only in the frame the text field took focus: a key that focused it must not move the game.
    InputManager* input = GetInputManagerPtr();
    // If focus comes during Update, the snapshot is false and the flag now true, so the axes are
    // reset. In the next frame the snapshot is already true and they are left alone.
    if (input != nullptr && input->GetTextFieldInput() && !GetTextFieldInputAtFrameStart())
        input->ResetInputAxes();
}

void MemoryFrameMaintenance()
{
    AllocatorRegistry::FrameMaintenance(false);
}

void ProfilerEndFrame()
{
    // The counterpart of ResetFrameStatsAfterPresent: in this mode PresentAfterDraw has already
    // had its turn, so the counters can start again for the next frame.
    if (PresentMode() == GfxDevice::kPresentAfterDraw)
        ResetFrameStatistics();
}

void BeforeRender()
{
    InvokeApplicationOnBeforeRender();
}
}

// Fills the loop's table and its before-render hook, then has the areas connect themselves. On a
// second run the same slots are overwritten and the one-time messages can appear again.
void InstallPlayerLoopCallbacks()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    PlayerLoopUpdateFunction* updates = callbacks.updates;
    s_TextureStreamingReported = false;
    s_CustomRenderTexturesReported = false;
// Pastes the two names into a slot constant: INSTALL(Update, ScriptRunDelayedTasks, ...) writes
// updates[kPlayerLoop_Update_ScriptRunDelayedTasks]. A misspelt group or system therefore fails to
// compile.
#define INSTALL(group, system, function) updates[kPlayerLoop_##group##_##system] = &function
    // Slots are chosen by name, so the order of these lines does not set the order in which the
    // systems run.
    INSTALL(Initialization, PlayerUpdateTime, PlayerUpdateTime);
    INSTALL(Initialization, AsyncUploadTimeSlicedUpdate, AsyncUploadTimeSlicedUpdate);
    INSTALL(EarlyUpdate, GpuTimestamp, GpuTimestamp);
    INSTALL(EarlyUpdate, ExecuteMainThreadJobs, ExecuteMainThreadJobs);
    INSTALL(EarlyUpdate, ProcessMouseInWindow, ProcessMouseInWindow);
    INSTALL(EarlyUpdate, ClearLines, ClearLines);
    INSTALL(EarlyUpdate, PresentBeforeUpdate, PresentBeforeUpdate);
    INSTALL(EarlyUpdate, ResetFrameStatsAfterPresent, ResetFrameStatsAfterPresent);
    INSTALL(EarlyUpdate, UpdateTextureStreamingManager, UpdateTextureStreamingManager);
    INSTALL(EarlyUpdate, UpdatePreloading, UpdatePreloading);
    INSTALL(EarlyUpdate, RendererNotifyInvisible, RendererNotifyInvisible);
    INSTALL(EarlyUpdate, PlayerCleanupCachedData, PlayerCleanupCachedData);
    INSTALL(EarlyUpdate, UpdateInputManager, UpdateInputManager);
    INSTALL(EarlyUpdate, ScriptRunDelayedStartupFrame, ScriptRunDelayedStartupFrame);
    INSTALL(EarlyUpdate, DeliverIosPlatformEvents, DeliverIosPlatformEvents);
    INSTALL(FixedUpdate, ClearLines, ClearLines);
    INSTALL(FixedUpdate, ScriptRunBehaviourFixedUpdate, ScriptRunBehaviourFixedUpdate);
    INSTALL(FixedUpdate, ScriptRunDelayedFixedFrameRate, ScriptRunDelayedFixedFrameRate);
    INSTALL(PreUpdate, CheckTexFieldInput, CheckTexFieldInput);
    INSTALL(PreUpdate, SendMouseEvents, SendMouseEvents);
    INSTALL(Update, ScriptRunBehaviourUpdate, ScriptRunBehaviourUpdate);
    INSTALL(Update, ScriptRunDelayedDynamicFrameRate, ScriptRunDelayedDynamicFrameRate);
    INSTALL(Update, ScriptRunDelayedTasks, ScriptRunDelayedTasks);
    INSTALL(PreLateUpdate, ScriptRunBehaviourLateUpdate, ScriptRunBehaviourLateUpdate);
    INSTALL(PostLateUpdate, PlayerSendFrameStarted, PlayerSendFrameStarted);
    // The second slot for this function: dynamic-rate calls get another pass after LateUpdate,
    // besides the one in Update.
    INSTALL(PostLateUpdate, ScriptRunDelayedDynamicFrameRate, ScriptRunDelayedDynamicFrameRate);
    INSTALL(PostLateUpdate, PlayerUpdateCanvases, PlayerUpdateCanvases);
    INSTALL(PostLateUpdate, UpdateCustomRenderTextures, UpdateCustomRenderTextures);
    INSTALL(PostLateUpdate, UpdateAllRenderers, UpdateAllRenderers);
    INSTALL(PostLateUpdate, ProcessWebSendMessages, ProcessWebSendMessages);
    INSTALL(PostLateUpdate, PlayerEmitCanvasGeometry, PlayerEmitCanvasGeometry);
    INSTALL(PostLateUpdate, FinishFrameRendering, FinishFrameRendering);
    INSTALL(PostLateUpdate, BatchModeUpdate, BatchModeUpdate);
    INSTALL(PostLateUpdate, PlayerSendFrameComplete, PlayerSendFrameComplete);
    INSTALL(PostLateUpdate, PresentAfterDraw, PresentAfterDraw);
    INSTALL(PostLateUpdate, ClearImmediateRenderers, ClearImmediateRenderers);
    INSTALL(PostLateUpdate, PlayerSendFramePostPresent, PlayerSendFramePostPresent);
    INSTALL(PostLateUpdate, UpdateResolution, UpdateResolution);
    INSTALL(PostLateUpdate, InputEndFrame, InputEndFrame);
    INSTALL(PostLateUpdate, TriggerEndOfFrameCallbacks, TriggerEndOfFrameCallbacksSystem);
    INSTALL(PostLateUpdate, GUIClearEvents, GUIClearEvents);
    INSTALL(PostLateUpdate, ShaderHandleErrors, ShaderHandleErrors);
    INSTALL(PostLateUpdate, ResetInputAxis, ResetInputAxis);
    INSTALL(PostLateUpdate, MemoryFrameMaintenance, MemoryFrameMaintenance);
    INSTALL(PostLateUpdate, ProfilerEndFrame, ProfilerEndFrame);
#undef INSTALL
    // Run by PlayerSendFrameStarted. The other hooks are left as they are, for their owners to
    // write.
    callbacks.hooks.beforeRender = &BeforeRender;
    // Installers such as InstallSplashScreenFrameServices write entries of the services record.
    // The steps look the record up anew whenever they run, so entries may be written after the
    // table is filled.
    InstallCameraFrameServices();
    InstallRendererFrameServices();
    InstallTextureStreamingFrameServices();
    InstallSplashScreenFrameServices();
    InstallSceneLightingTracker();
    InstallCustomRenderTextureFrameServices();
    InstallPipelineDefaultMaterials();
}
