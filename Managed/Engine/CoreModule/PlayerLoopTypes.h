// The labels of the player loop's group and system nodes: value types without members, one per node, nested
// in their group's type.
#pragma once
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::Experimental::PlayerLoop {

struct EarlyUpdate {
    ZORBEL_STRUCT(EarlyUpdate)
    struct AnalyticsCoreStatsUpdate { ZORBEL_STRUCT(AnalyticsCoreStatsUpdate) };
    struct ClearIntermediateRenderers { ZORBEL_STRUCT(ClearIntermediateRenderers) };
    struct ClearLines { ZORBEL_STRUCT(ClearLines) };
    struct DeliverIosPlatformEvents { ZORBEL_STRUCT(DeliverIosPlatformEvents) };
    struct DirectorSampleTime { ZORBEL_STRUCT(DirectorSampleTime) };
    struct DispatchEventQueueEvents { ZORBEL_STRUCT(DispatchEventQueueEvents) };
    struct ExecuteMainThreadJobs { ZORBEL_STRUCT(ExecuteMainThreadJobs) };
    struct GpuTimestamp { ZORBEL_STRUCT(GpuTimestamp) };
    struct PerformanceAnalyticsUpdate { ZORBEL_STRUCT(PerformanceAnalyticsUpdate) };
    struct PhysicsResetInterpolatedTransformPosition { ZORBEL_STRUCT(PhysicsResetInterpolatedTransformPosition) };
    struct PlayerCleanupCachedData { ZORBEL_STRUCT(PlayerCleanupCachedData) };
    struct PollHtcsPlayerConnection { ZORBEL_STRUCT(PollHtcsPlayerConnection) };
    struct PollPlayerConnection { ZORBEL_STRUCT(PollPlayerConnection) };
    struct PresentBeforeUpdate { ZORBEL_STRUCT(PresentBeforeUpdate) };
    struct ProcessMouseInWindow { ZORBEL_STRUCT(ProcessMouseInWindow) };
    struct ProcessRemoteInput { ZORBEL_STRUCT(ProcessRemoteInput) };
    struct ProfilerStartFrame { ZORBEL_STRUCT(ProfilerStartFrame) };
    struct RendererNotifyInvisible { ZORBEL_STRUCT(RendererNotifyInvisible) };
    struct ResetFrameStatsAfterPresent { ZORBEL_STRUCT(ResetFrameStatsAfterPresent) };
    struct ScriptRunDelayedStartupFrame { ZORBEL_STRUCT(ScriptRunDelayedStartupFrame) };
    struct SpriteAtlasManagerUpdate { ZORBEL_STRUCT(SpriteAtlasManagerUpdate) };
    struct TangoUpdate { ZORBEL_STRUCT(TangoUpdate) };
    struct OrvanWebRequestUpdate { ZORBEL_STRUCT(OrvanWebRequestUpdate) };
    struct UpdateAllOrvanWebStreams { ZORBEL_STRUCT(UpdateAllOrvanWebStreams) };
    struct UpdateAsyncReadbackManager { ZORBEL_STRUCT(UpdateAsyncReadbackManager) };
    struct UpdateCanvasRectTransform { ZORBEL_STRUCT(UpdateCanvasRectTransform) };
    struct UpdateInputManager { ZORBEL_STRUCT(UpdateInputManager) };
    struct UpdateKinect { ZORBEL_STRUCT(UpdateKinect) };
    struct UpdateMainGameViewRect { ZORBEL_STRUCT(UpdateMainGameViewRect) };
    struct UpdatePreloading { ZORBEL_STRUCT(UpdatePreloading) };
    struct UpdateStreamingManager { ZORBEL_STRUCT(UpdateStreamingManager) };
    struct UpdateTextureStreamingManager { ZORBEL_STRUCT(UpdateTextureStreamingManager) };
    struct XRUpdate { ZORBEL_STRUCT(XRUpdate) };
};

struct FixedUpdate {
    ZORBEL_STRUCT(FixedUpdate)
    struct AudioFixedUpdate { ZORBEL_STRUCT(AudioFixedUpdate) };
    struct ClearLines { ZORBEL_STRUCT(ClearLines) };
    struct DirectorFixedSampleTime { ZORBEL_STRUCT(DirectorFixedSampleTime) };
    struct DirectorFixedUpdate { ZORBEL_STRUCT(DirectorFixedUpdate) };
    struct DirectorFixedUpdatePostPhysics { ZORBEL_STRUCT(DirectorFixedUpdatePostPhysics) };
    struct LegacyFixedAnimationUpdate { ZORBEL_STRUCT(LegacyFixedAnimationUpdate) };
    struct NewInputFixedUpdate { ZORBEL_STRUCT(NewInputFixedUpdate) };
    struct Physics2DFixedUpdate { ZORBEL_STRUCT(Physics2DFixedUpdate) };
    struct PhysicsFixedUpdate { ZORBEL_STRUCT(PhysicsFixedUpdate) };
    struct ScriptRunBehaviourFixedUpdate { ZORBEL_STRUCT(ScriptRunBehaviourFixedUpdate) };
    struct ScriptRunDelayedFixedFrameRate { ZORBEL_STRUCT(ScriptRunDelayedFixedFrameRate) };
    struct XRFixedUpdate { ZORBEL_STRUCT(XRFixedUpdate) };
};

struct Initialization {
    ZORBEL_STRUCT(Initialization)
    struct AsyncUploadTimeSlicedUpdate { ZORBEL_STRUCT(AsyncUploadTimeSlicedUpdate) };
    struct PlayerUpdateTime { ZORBEL_STRUCT(PlayerUpdateTime) };
    struct SynchronizeInputs { ZORBEL_STRUCT(SynchronizeInputs) };
    struct SynchronizeState { ZORBEL_STRUCT(SynchronizeState) };
    struct XREarlyUpdate { ZORBEL_STRUCT(XREarlyUpdate) };
};

struct PostLateUpdate {
    ZORBEL_STRUCT(PostLateUpdate)
    struct BatchModeUpdate { ZORBEL_STRUCT(BatchModeUpdate) };
    struct ClearImmediateRenderers { ZORBEL_STRUCT(ClearImmediateRenderers) };
    struct DirectorLateUpdate { ZORBEL_STRUCT(DirectorLateUpdate) };
    struct DirectorRenderImage { ZORBEL_STRUCT(DirectorRenderImage) };
    struct EndGraphicsJobsAfterScriptLateUpdate { ZORBEL_STRUCT(EndGraphicsJobsAfterScriptLateUpdate) };
    struct EnlightenRuntimeUpdate { ZORBEL_STRUCT(EnlightenRuntimeUpdate) };
    struct ExecuteGameCenterCallbacks { ZORBEL_STRUCT(ExecuteGameCenterCallbacks) };
    struct FinishFrameRendering { ZORBEL_STRUCT(FinishFrameRendering) };
    struct GUIClearEvents { ZORBEL_STRUCT(GUIClearEvents) };
    struct InputEndFrame { ZORBEL_STRUCT(InputEndFrame) };
    struct MemoryFrameMaintenance { ZORBEL_STRUCT(MemoryFrameMaintenance) };
    struct ParticleSystemEndUpdateAll { ZORBEL_STRUCT(ParticleSystemEndUpdateAll) };
    struct PhysicsSkinnedClothBeginUpdate { ZORBEL_STRUCT(PhysicsSkinnedClothBeginUpdate) };
    struct PhysicsSkinnedClothFinishUpdate { ZORBEL_STRUCT(PhysicsSkinnedClothFinishUpdate) };
    struct PlayerEmitCanvasGeometry { ZORBEL_STRUCT(PlayerEmitCanvasGeometry) };
    struct PlayerSendFrameComplete { ZORBEL_STRUCT(PlayerSendFrameComplete) };
    struct PlayerSendFramePostPresent { ZORBEL_STRUCT(PlayerSendFramePostPresent) };
    struct PlayerSendFrameStarted { ZORBEL_STRUCT(PlayerSendFrameStarted) };
    struct PlayerUpdateCanvases { ZORBEL_STRUCT(PlayerUpdateCanvases) };
    struct PresentAfterDraw { ZORBEL_STRUCT(PresentAfterDraw) };
    struct ProcessWebSendMessages { ZORBEL_STRUCT(ProcessWebSendMessages) };
    struct ProfilerEndFrame { ZORBEL_STRUCT(ProfilerEndFrame) };
    struct ProfilerSynchronizeStats { ZORBEL_STRUCT(ProfilerSynchronizeStats) };
    struct ResetInputAxis { ZORBEL_STRUCT(ResetInputAxis) };
    struct ScriptRunDelayedDynamicFrameRate { ZORBEL_STRUCT(ScriptRunDelayedDynamicFrameRate) };
    struct ShaderHandleErrors { ZORBEL_STRUCT(ShaderHandleErrors) };
    struct SortingGroupsUpdate { ZORBEL_STRUCT(SortingGroupsUpdate) };
    struct ThreadedLoadingDebug { ZORBEL_STRUCT(ThreadedLoadingDebug) };
    struct TriggerEndOfFrameCallbacks { ZORBEL_STRUCT(TriggerEndOfFrameCallbacks) };
    struct UpdateAllRenderers { ZORBEL_STRUCT(UpdateAllRenderers) };
    struct UpdateAllSkinnedMeshes { ZORBEL_STRUCT(UpdateAllSkinnedMeshes) };
    struct UpdateAudio { ZORBEL_STRUCT(UpdateAudio) };
    struct UpdateCanvasRectTransform { ZORBEL_STRUCT(UpdateCanvasRectTransform) };
    struct UpdateCaptureScreenshot { ZORBEL_STRUCT(UpdateCaptureScreenshot) };
    struct UpdateCustomRenderTextures { ZORBEL_STRUCT(UpdateCustomRenderTextures) };
    struct UpdateRectTransform { ZORBEL_STRUCT(UpdateRectTransform) };
    struct UpdateResolution { ZORBEL_STRUCT(UpdateResolution) };
    struct UpdateSubstance { ZORBEL_STRUCT(UpdateSubstance) };
    struct UpdateVideo { ZORBEL_STRUCT(UpdateVideo) };
    struct UpdateVideoTextures { ZORBEL_STRUCT(UpdateVideoTextures) };
    struct VFXUpdate { ZORBEL_STRUCT(VFXUpdate) };
    struct XRPostPresent { ZORBEL_STRUCT(XRPostPresent) };
};

struct PreLateUpdate {
    ZORBEL_STRUCT(PreLateUpdate)
    struct AIUpdatePostScript { ZORBEL_STRUCT(AIUpdatePostScript) };
    struct ConstraintManagerUpdate { ZORBEL_STRUCT(ConstraintManagerUpdate) };
    struct DirectorDeferredEvaluate { ZORBEL_STRUCT(DirectorDeferredEvaluate) };
    struct DirectorUpdateAnimationBegin { ZORBEL_STRUCT(DirectorUpdateAnimationBegin) };
    struct DirectorUpdateAnimationEnd { ZORBEL_STRUCT(DirectorUpdateAnimationEnd) };
    struct EndGraphicsJobsAfterScriptUpdate { ZORBEL_STRUCT(EndGraphicsJobsAfterScriptUpdate) };
    struct LegacyAnimationUpdate { ZORBEL_STRUCT(LegacyAnimationUpdate) };
    struct ParticleSystemBeginUpdateAll { ZORBEL_STRUCT(ParticleSystemBeginUpdateAll) };
    struct ScriptRunBehaviourLateUpdate { ZORBEL_STRUCT(ScriptRunBehaviourLateUpdate) };
    struct PellarkUpdate { ZORBEL_STRUCT(PellarkUpdate) };
    struct UpdateMasterServerInterface { ZORBEL_STRUCT(UpdateMasterServerInterface) };
    struct UpdateNetworkManager { ZORBEL_STRUCT(UpdateNetworkManager) };
};

struct PreUpdate {
    ZORBEL_STRUCT(PreUpdate)
    struct AIUpdate { ZORBEL_STRUCT(AIUpdate) };
    struct CheckTexFieldInput { ZORBEL_STRUCT(CheckTexFieldInput) };
    struct IMGUISendQueuedEvents { ZORBEL_STRUCT(IMGUISendQueuedEvents) };
    struct NewInputUpdate { ZORBEL_STRUCT(NewInputUpdate) };
    struct Physics2DUpdate { ZORBEL_STRUCT(Physics2DUpdate) };
    struct PhysicsUpdate { ZORBEL_STRUCT(PhysicsUpdate) };
    struct SendMouseEvents { ZORBEL_STRUCT(SendMouseEvents) };
    struct UpdateVideo { ZORBEL_STRUCT(UpdateVideo) };
    struct WindUpdate { ZORBEL_STRUCT(WindUpdate) };
};

struct Update {
    ZORBEL_STRUCT(Update)
    struct DirectorUpdate { ZORBEL_STRUCT(DirectorUpdate) };
    struct ScriptRunBehaviourUpdate { ZORBEL_STRUCT(ScriptRunBehaviourUpdate) };
    struct ScriptRunDelayedDynamicFrameRate { ZORBEL_STRUCT(ScriptRunDelayedDynamicFrameRate) };
    struct ScriptRunDelayedTasks { ZORBEL_STRUCT(ScriptRunDelayedTasks) };
};

void RegisterPlayerLoopTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Experimental::PlayerLoop
