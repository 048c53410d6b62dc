#pragma once
// A saved copy of a device's shared transform and render state, so that one device (the
// threaded client) can take over another's state.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"

struct GfxDeviceStateRecord
{
    uint8_t builtinChanged = 0;
    Vector4f builtinVectors[BuiltinShaderParams::kVectorCount];
    Matrix4x4f builtinMatrices[BuiltinShaderParams::kMatrixCount];
    uint32_t builtinTexEnvs[BuiltinShaderParams::kTexEnvCount][6] = {};
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionAsSet;
    Matrix4x4f worldViewMatrix;
    bool worldViewStale = true;

    // The shared scalars, from the in-frame flag to the state-changed flag.
    bool insideFrame = false;
    int32_t renderTargetValues[4] = {-1, 0, 0, 0};
    int32_t singlePassStereoMode = 0;
    int32_t stereoActiveEye = 3;
    bool flipProjection = false;
    bool invertCulling = false;
    int32_t forcedCullMode = -1;
    float globalDepthBias = 0.0f;
    float globalSlopeDepthBias = 0.0f;
    uint8_t backendBytes[16] = {};
    bool stateChanged = false;
};
