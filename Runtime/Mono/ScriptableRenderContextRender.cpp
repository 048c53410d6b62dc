/*
 * Hands a set of cameras to the managed render pipeline. RenderCamerasThroughPipeline makes the
 * context, ScriptableRenderContext::Render stores the callback and finds the configured asset, and
 * RenderThroughPipelineAsset packs the arguments and makes the managed call.
 */
#include "Runtime/Mono/ScriptableRenderContextRender.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

bool RenderThroughPipelineAsset(ScriptingObjectRef asset, ScriptableRenderContext& context, Camera* const* cameras, int32_t cameraCount)
{
    if (GetMonoManagerPtr() == nullptr || asset == nullptr)
        return false;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    if (core == nullptr || core->renderPipelineManager_DoRenderLoop_Internal == nullptr || core->camera == nullptr)
        return false;
    // A negative count becomes zero before the unsigned conversion; -1 would otherwise ask for an
    // enormous array. With zero cameras the pipeline is still invoked, with an empty array.
    const size_t count = cameraCount > 0 ? size_t(cameraCount) : 0;
    ScriptingArrayPtr wrappers = NewScriptingArray(core->camera, count);
    if (wrappers == nullptr)
        return false;
    // A camera without a wrapper leaves its entry null.
    for (size_t i = 0; i < count; ++i)
        if (cameras[i] != nullptr)
            SetScriptingArrayElementRef(wrappers, i, WrapperForObject(cameras[i]));
    ManagedCall call;
    InitManagedCall(call, core->renderPipelineManager_DoRenderLoop_Internal);
    // Arguments are positional, so asset, cameras and context must stay in the order the managed
    // entry takes them. The context travels as a bare address and has to stay alive for the whole
    // call.
    ManagedCallAddObject(call, asset);
    ManagedCallAddArray(call, wrappers);
    ManagedCallAddIntPtr(call, reinterpret_cast<intptr_t>(&context));
    // The pipeline's exception is logged by the call; the frame goes on.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    return true;
}

void ScriptableRenderContext::Render(ScriptableRenderContext& context, Camera* const* cameras, int32_t cameraCount, RenderCallback callback,
    void* userData)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    // Set before the pipeline is entered, so the callback is in place while managed code uses the
    // context.
    context.SetRenderCallback(callback, userData);
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // An ID of 0 means no pipeline is configured. That, or an ID with no live object, ends as a
    // null asset, and nothing is invoked.
    Object* asset = settings != nullptr && settings->GetCustomRenderPipeline() != 0 ? InstanceIdToObject(settings->GetCustomRenderPipeline()) : nullptr;
    RenderThroughPipelineAsset(asset != nullptr ? WrapperForObject(asset) : nullptr, context, cameras, cameraCount);
}

void RenderCamerasThroughPipeline(Camera* const* cameras, int32_t cameraCount)
{
    ScriptableRenderContext context;
    context.Construct();
    ScriptableRenderContext::Render(context, cameras, cameraCount, nullptr, nullptr);
    context.Destroy();
}
