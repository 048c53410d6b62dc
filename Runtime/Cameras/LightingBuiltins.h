/*
 * Turns positions in the device's built-in shader tables into tagged property names, and stores
 * vectors and matrices in the parameter block under those same positions. The lighting code takes
 * positions from the shared table and passes them to these helpers.
 */
#pragma once
// Positions of the built-in shader values the lighting code writes, looked up by name once, and
// the small writers that set a value and the block's dirty flag.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"

struct LightingBuiltins
{
    // Vectors.
    int32_t worldSpaceLightPos0, lightColor0, fourLightPosX0, fourLightPosY0, fourLightPosZ0, fourLightAtten0;
    int32_t lightColor[8], lightPosition[8], spotDirection[8], lightAtten[8];
    int32_t vertexLightParams;
    int32_t sh[7];
    int32_t lodFade, worldTransformParams, probesOcclusion, lightmapST, dynamicLightmapST, occlusionMaskSelector;
    int32_t probeVolumeMin, probeVolumeSizeInv, probeVolumeParams;
    int32_t specCubeHDR[2], specCubeBoxMax[2], specCubeBoxMin[2], specCubeProbePosition[2];
    // Matrices.
    int32_t worldToLight, matrixV, lightmapMatrix, probeVolumeWorldToObject;
    // Textures.
    int32_t lightmap, lightmapInd, shadowMask, dynamicLightmap, dynamicDirectionality, specCube[2], probeVolumeSH;
};

const LightingBuiltins& GetLightingBuiltins();

// The tag shares one integer with the position and tells the three name kinds apart. The position
// must be non-negative and stay clear of the tag bits: -1 would set every bit and lose the tag.
inline FastPropertyName BuiltinVectorProperty(int32_t position) { return FastPropertyName{int32_t(kBuiltinVectorTag | uint32_t(position))}; }
inline FastPropertyName BuiltinMatrixProperty(int32_t position) { return FastPropertyName{int32_t(kBuiltinMatrixTag | uint32_t(position))}; }
inline FastPropertyName BuiltinTextureProperty(int32_t position) { return FastPropertyName{int32_t(kBuiltinTextureTag | uint32_t(position))}; }

inline void WriteBuiltinVector(BuiltinShaderParams& params, int32_t position, const Vector4f& value)
{
    // The position indexes the array directly with no range check, so it must be a found one.
    params.vectors[position] = value;
    params.changed = 1;
}
inline void WriteBuiltinMatrix(BuiltinShaderParams& params, int32_t position, const Matrix4x4f& value)
{
    params.matrices[position] = value;
    params.changed = 1;
}
