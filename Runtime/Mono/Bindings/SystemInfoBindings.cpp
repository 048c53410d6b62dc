/*
 * Answers managed SystemInfo queries from the graphics device, its capability record and the
 * motion vector pass. Only the device type query tests whether a device exists; the others on
 * capabilities read GetGraphicsCaps directly and are as current as that record. The functions keep
 * no state of their own.
 */
#include "Runtime/Mono/Bindings/SystemInfoBindings.h"

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/RenderPaths/MotionVectorPass.h"

namespace
{
// Bit 14 is the mask 0x4000: shaderCaps of 0x4001 passes the compute test below, while 0x3FFF does
// not.
constexpr uint32_t kShaderCapsCompute = 1u << 14;

int32_t SystemInfo_GetGraphicsDeviceType()
{
    // Creation is tested first so that the device instance is not asked for before there is one;
    // until then scripts read ApiKindNone.
    return IsGfxDeviceCreated() ? GetGfxDeviceInstance().GetRenderer() : ApiKindNone;
}

bool SystemInfo_SupportsComputeShaders()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
}

int32_t SystemInfo_SupportedRenderTargetCount()
{
    return GetGraphicsCaps().renderTargetCount;
}

bool SystemInfo_HasRenderTextureNative(int32_t format)
{
    return HasRenderTextureNative(GetGraphicsCaps(), format);
}

bool SystemInfo_SupportsTextureFormatNative(int32_t format)
{
    return SupportsTextureFormatNative(GetGraphicsCaps(), format);
}

bool SystemInfo_IsFormatSupported(int32_t format, int32_t usage)
{
    return IsFormatSupported(GetGraphicsCaps(), format, usage);
}

bool SystemInfo_SupportsMotionVectors()
{
    // Takes no capability record from here, unlike the format queries: the motion vector pass
    // decides.
    return MotionVectorsSupported();
}

}

void RegisterSystemInfoBindings()
{
    RegisterInternalCall("OrvanEngine.SystemInfo::GetGraphicsDeviceType", &SystemInfo_GetGraphicsDeviceType);
    RegisterInternalCall("OrvanEngine.SystemInfo::SupportsComputeShaders", &SystemInfo_SupportsComputeShaders);
    RegisterInternalCall("OrvanEngine.SystemInfo::SupportedRenderTargetCount", &SystemInfo_SupportedRenderTargetCount);
    RegisterInternalCall("OrvanEngine.SystemInfo::HasRenderTextureNative", &SystemInfo_HasRenderTextureNative);
    RegisterInternalCall("OrvanEngine.SystemInfo::SupportsTextureFormatNative", &SystemInfo_SupportsTextureFormatNative);
    RegisterInternalCall("OrvanEngine.SystemInfo::IsFormatSupported", &SystemInfo_IsFormatSupported);
    RegisterInternalCall("OrvanEngine.SystemInfo::SupportsMotionVectors", &SystemInfo_SupportsMotionVectors);
}
