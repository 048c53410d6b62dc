/*
 * Looks up, by name, the positions of the lighting parameters in the builtin vector, matrix and
 * texture tables and keeps them in one struct. The names are searched once, on first use; after
 * that callers read plain integers. Each position is valid only for the table it was found in.
 */
#include "Runtime/Cameras/LightingBuiltins.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"

namespace
{
// The names live in constant tables, so positions stay valid whether or not the lookup tables
// are built.
int32_t FindPosition(const char* (*nameAt)(int32_t), int32_t count, const char* name)
{
    // Linear search with string compares, affordable because the results are cached. A name
    // missing from the table gives -1, and since 0 is a real position, callers must test for a
    // negative value.
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(nameAt(i), name) == 0)
            return i;
    return -1;
}

int32_t Vector(const char* name) { return FindPosition(&GetBuiltinVectorName, kBuiltinVectorCount, name); }
int32_t Matrix(const char* name) { return FindPosition(&GetBuiltinMatrixName, kBuiltinMatrixCount, name); }
int32_t Texture(const char* name) { return FindPosition(&GetBuiltinTextureName, kBuiltinTextureCount, name); }

// Takes exactly eight slots; the array reference makes any other size a compile error. For the
// prefix "orvan_LightColor", slot 2 receives the position of "orvan_LightColor2".
void Numbered(int32_t (&out)[8], const char* prefix)
{
    char name[64];
    for (int i = 0; i < 8; ++i)
    {
        std::snprintf(name, sizeof(name), "%s%d", prefix, i);
        out[i] = Vector(name);
    }
}

LightingBuiltins Build()
{
    LightingBuiltins b{};
    b.worldSpaceLightPos0 = Vector("_WorldSpaceLightPos0");
    b.lightColor0 = Vector("_LightColor0");
    b.fourLightPosX0 = Vector("orvan_4LightPosX0");
    b.fourLightPosY0 = Vector("orvan_4LightPosY0");
    b.fourLightPosZ0 = Vector("orvan_4LightPosZ0");
    b.fourLightAtten0 = Vector("orvan_4LightAtten0");
    Numbered(b.lightColor, "orvan_LightColor");
    Numbered(b.lightPosition, "orvan_LightPosition");
    Numbered(b.spotDirection, "orvan_SpotDirection");
    Numbered(b.lightAtten, "orvan_LightAtten");
    b.vertexLightParams = Vector("orvan_VertexLightParams");
    // The order fixes the meaning of each slot in `sh`: 0 to 2 hold the SHA vectors for r, g and
    // b, 3 to 5 the SHB ones, and 6 the single SHC.
    static const char* const kSH[7] = {"orvan_SHAr", "orvan_SHAg", "orvan_SHAb", "orvan_SHBr", "orvan_SHBg", "orvan_SHBb", "orvan_SHC"};
    for (int i = 0; i < 7; ++i)
        b.sh[i] = Vector(kSH[i]);
    b.lodFade = Vector("orvan_LODFade");
    b.worldTransformParams = Vector("orvan_WorldTransformParams");
    b.probesOcclusion = Vector("orvan_ProbesOcclusion");
    b.lightmapST = Vector("orvan_LightmapST");
    b.dynamicLightmapST = Vector("orvan_DynamicLightmapST");
    b.occlusionMaskSelector = Vector("orvan_OcclusionMaskSelector");
    b.probeVolumeMin = Vector("orvan_ProbeVolumeMin");
    b.probeVolumeSizeInv = Vector("orvan_ProbeVolumeSizeInv");
    b.probeVolumeParams = Vector("orvan_ProbeVolumeParams");
    for (int i = 0; i < 2; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_HDR", i);
        b.specCubeHDR[i] = Vector(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_BoxMax", i);
        b.specCubeBoxMax[i] = Vector(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_BoxMin", i);
        b.specCubeBoxMin[i] = Vector(name);
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d_ProbePosition", i);
        b.specCubeProbePosition[i] = Vector(name);
        // The bare name is the texture itself, so it is searched in the texture table, while the
        // suffixed names above are vectors.
        std::snprintf(name, sizeof(name), "orvan_SpecCube%d", i);
        b.specCube[i] = Texture(name);
    }
    b.worldToLight = Matrix("orvan_WorldToLight");
    b.matrixV = Matrix("orvan_MatrixV");
    b.lightmapMatrix = Matrix("orvan_LightmapMatrix");
    b.probeVolumeWorldToObject = Matrix("orvan_ProbeVolumeWorldToObject");
    b.lightmap = Texture("orvan_Lightmap");
    b.lightmapInd = Texture("orvan_LightmapInd");
    b.shadowMask = Texture("orvan_ShadowMask");
    b.dynamicLightmap = Texture("orvan_DynamicLightmap");
    b.dynamicDirectionality = Texture("orvan_DynamicDirectionality");
    b.probeVolumeSH = Texture("orvan_ProbeVolumeSH");
    return b;
}
}

const LightingBuiltins& GetLightingBuiltins()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // stays constant afterwards.
    static const LightingBuiltins builtins = Build();
    return builtins;
}
