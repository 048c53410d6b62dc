#include "Runtime/Mono/Bindings/CommandBufferBindings.h"

#include <cstdint>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
void ReportCommandRecordingUnsupported()
{
    LogMessageOnce("Command buffers are not supported: the engine cannot record rendering commands yet, so nothing is recorded.", kLog, 0);
}

intptr_t CommandBuffer_InitBuffer()
{
    ReportCommandRecordingUnsupported();
    return 0;
}

// A list that was never made cannot be released; the managed side never passes one.
void CommandBuffer_ReleaseBuffer(ScriptingObjectRef self)
{
    RequireNativeHandle(self);
    ReportCommandRecordingUnsupported();
}

void CommandBuffer_set_name(ScriptingObjectRef, ScriptingStringPtr) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_Clear(ScriptingObjectRef) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_Internal_DrawMesh_Injected(ScriptingObjectRef, ScriptingObjectRef, const void*, ScriptingObjectRef, int32_t, int32_t,
    ScriptingObjectRef)
{
    ReportCommandRecordingUnsupported();
}
void CommandBuffer_Blit_Texture_Injected(ScriptingObjectRef, ScriptingObjectRef, const void*, ScriptingObjectRef, int32_t, const void*, const void*)
{
    ReportCommandRecordingUnsupported();
}
void CommandBuffer_Blit_Identifier_Injected(ScriptingObjectRef, const void*, const void*, ScriptingObjectRef, int32_t, const void*, const void*)
{
    ReportCommandRecordingUnsupported();
}
void CommandBuffer_GetTemporaryRT(ScriptingObjectRef, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t, bool)
{
    ReportCommandRecordingUnsupported();
}
void CommandBuffer_ReleaseTemporaryRT(ScriptingObjectRef, int32_t) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_SetGlobalFloat(ScriptingObjectRef, int32_t, float) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_SetGlobalVector_Injected(ScriptingObjectRef, int32_t, const void*) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_SetGlobalTexture_Impl(ScriptingObjectRef, int32_t, const void*) { ReportCommandRecordingUnsupported(); }
void CommandBuffer_SetRenderTargetMulti_Internal_Injected(ScriptingObjectRef, ScriptingObjectRef, const void*, ScriptingObjectRef,
    ScriptingObjectRef, int32_t, int32_t)
{
    ReportCommandRecordingUnsupported();
}
}

void RegisterCommandBufferBindings()
{
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::InitBuffer", &CommandBuffer_InitBuffer);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::ReleaseBuffer", &CommandBuffer_ReleaseBuffer);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::set_name", &CommandBuffer_set_name);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Clear", &CommandBuffer_Clear);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Internal_DrawMesh_Injected", &CommandBuffer_Internal_DrawMesh_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Blit_Texture_Injected", &CommandBuffer_Blit_Texture_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::Blit_Identifier_Injected", &CommandBuffer_Blit_Identifier_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::GetTemporaryRT", &CommandBuffer_GetTemporaryRT);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::ReleaseTemporaryRT", &CommandBuffer_ReleaseTemporaryRT);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalFloat", &CommandBuffer_SetGlobalFloat);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalVector_Injected", &CommandBuffer_SetGlobalVector_Injected);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl", &CommandBuffer_SetGlobalTexture_Impl);
    RegisterInternalCall("OrvanEngine.Rendering.CommandBuffer::SetRenderTargetMulti_Internal_Injected",
        &CommandBuffer_SetRenderTargetMulti_Internal_Injected);
}
