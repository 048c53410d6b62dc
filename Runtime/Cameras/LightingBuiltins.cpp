#include "Runtime/Cameras/LightingBuiltins.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"

namespace
{
// The names live in constant tables, so positions stay valid whether or not the lookup tables
// are built.
int32_t FindBuiltinPosition(const char* (*nameAt)(int32_t), int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(nameAt(i), name) == 0)
            return i;
    return -1;
}

int32_t BuiltinVectorAt(const char* name) { return FindBuiltinPosition(&GetBuiltinVectorName, kBuiltinVectorCount, name); }
int32_t BuiltinMatrixAt(const char* name) { return FindBuiltinPosition(&GetBuiltinMatrixName, kBuiltinMatrixCount, name); }
int32_t BuiltinTextureAt(const char* name) { return FindBuiltinPosition(&GetBuiltinTextureName, kBuiltinTextureCount, name); }

void FindNumberedVectors(int32_t (&out)[8], const char* prefix)
{
    char name[64];
    for (int i = 0; i < 8; ++i)
    {
        std::snprintf(name, sizeof(name), "%s%d", prefix, i);
        out[i] = BuiltinVectorAt(name);
    }
}

LightingBuiltins BuildLightingBuiltins()
{
    LightingBuiltins b{};
    b.worldSpaceLightPos0 = BuiltinVectorAt("_WorldSpaceLightPos0");
    b.lightColor0 = BuiltinVectorAt("_LightColor0");
    b.fourLightPosX0 = BuiltinVectorAt("orvan_4LightPosX0");
    b.fourLightPosY0 = BuiltinVectorAt("orvan_4LightPosY0");
    b.fourLightPosZ0 = BuiltinVectorAt("orvan_4LightPosZ0");
    b.fourLightAtten0 = BuiltinVectorAt("orvan_4LightAtten0");
    FindNumberedVectors(b.lightColor, "orvan_LightColor");
    FindNumberedVectors(b.lightPosition, "orvan_LightPosition");
    FindNumberedVectors(b.spotDirection, "orvan_SpotDirection");
    FindNumberedVectors(b.lightAtten, "orvan_LightAtten");
    b.vertexLightParams = BuiltinVectorAt("orvan_VertexLightParams");
    static const char* const kSH[7] = {"orvan_SHAr", "orvan_SHAg", "orvan_SHAb", "orvan_SHBr", "orvan_SHBg", "orvan_SHBb", "orvan_SHC"};
    for (int i = 0; i < 7; ++i)
        b.sh[i] = BuiltinVectorAt(kSH[i]);
    b.lodFade = BuiltinVectorAt("orvan_LODFade");
    b.worldTransformParams = BuiltinVectorAt("orvan_WorldTransformParams");
    b.probesOcclusion = BuiltinVectorAt("orvan_ProbesOcclusion");
    b.lightmapST = BuiltinVectorAt("orvan_LightmapST");
    b.dynamicLightmapST = BuiltinVectorAt("orvan_DynamicLightmapST");
    b.occlusionMaskSelector = BuiltinVectorAt("orvan_OcclusionMaskSelector");
    b.probeVolumeMin = BuiltinVectorAt("orvan_ProbeVolumeMin");
    b.probeVolumeSizeInv = BuiltinVectorAt("orvan_ProbeVolumeSizeInv");
    b.probeVolumeParams = BuiltinVectorAt("orvan_ProbeVolumeParams");
    for (int i = 0; i < 2; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_HDR", i);
        b.specCubeHDR[i] = BuiltinVectorAt(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_BoxMax", i);
        b.specCubeBoxMax[i] = BuiltinVectorAt(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_BoxMin", i);
        b.specCubeBoxMin[i] = BuiltinVectorAt(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_ProbePosition", i);
        b.specCubeProbePosition[i] = BuiltinVectorAt(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d", i);
        b.specCube[i] = BuiltinTextureAt(name);
    }
    b.worldToLight = BuiltinMatrixAt("orvan_WorldToLight");
    b.matrixV = BuiltinMatrixAt("orvan_MatrixV");
    b.lightmapMatrix = BuiltinMatrixAt("orvan_LightmapMatrix");
    b.probeVolumeWorldToObject = BuiltinMatrixAt("orvan_ProbeVolumeWorldToObject");
    b.lightmap = BuiltinTextureAt("orvan_Lightmap");
    b.lightmapInd = BuiltinTextureAt("orvan_LightmapInd");
    b.shadowMask = BuiltinTextureAt("orvan_ShadowMask");
    b.dynamicLightmap = BuiltinTextureAt("orvan_DynamicLightmap");
    b.dynamicDirectionality = BuiltinTextureAt("orvan_DynamicDirectionality");
    b.probeVolumeSH = BuiltinTextureAt("orvan_ProbeVolumeSH");
    return b;
}
}

const LightingBuiltins& GetLightingBuiltins()
{
    static const LightingBuiltins builtins = BuildLightingBuiltins();
    return builtins;
}
