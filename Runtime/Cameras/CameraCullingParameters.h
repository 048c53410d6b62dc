#pragma once
// The camera's culling record for one frame, and the pass-state overrides a shader pass takes.
#include <cstdint>

#include "Runtime/Cameras/CameraCullingSource.h"
#include "Runtime/Cameras/CullingTypes.h"

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

// The shadow distance the camera's shadow planes reach: the far clip, or with no custom render
// pipeline set the smaller of it and the quality level's shadow distance.
float GetCameraShadowFarDistance(float farClip);

// False, with the record untouched, when the camera cannot render; otherwise fills every field.
bool CalculateCameraCullingParameters(const CameraCullingSource& camera, CullingParameters& parameters);

// The camera's standard projection for a near and far distance.
Matrix4x4f CalculateStandardProjection(const CameraCullingSource& camera, float zNear, float zFar);

struct PassStateOverrides
{
    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    int32_t stencilRef = 0;
    // Bit 0 blend, 1 raster, 2 depth, 3 stencil with its reference.
    uint32_t mask = 0;
};

struct PassStateSet
{
    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
};

void ApplyPassStateOverrides(const PassStateOverrides& overrides, PassStateSet& states, int32_t& stencilRef);
