/*
 * Maps built-in shader parameter names to indices and back, separately for object matrices,
 * vectors, matrices and textures. InitBuiltinParamNames fills four tables from the constant lists,
 * sorts them and publishes them through one atomic pointer. The Find functions then search by
 * binary search, and the array size functions read counts stored beside the entries. Until
 * initialisation, and again after release, lookups by name fail and sizes are 0, whereas
 * index-to-name calls read the constant lists directly and work at any time.
 */
#include "Runtime/GfxDevice/BuiltinParamNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
// A further name for an index that the main list already defines; reverse lookups give the main
// list's name instead.
struct BuiltinNameAlias
{
    const char* name;
    int32_t index;
};
// The name of a whole array, which resolves to its first element; count is the number of
// consecutive indices it covers.
struct BuiltinNameArray
{
    const char* name;
    int32_t index;
    uint16_t count;
};

// The position in the list is the parameter's index. Some names also occur in the general matrix
// list with a different index: "orvan_MatrixV" is 2 here and 1 there, which is why the kinds have
// separate tables.
const char* const kObjectMatrixNames[kBuiltinObjectMatrixCount] = {
    "orvan_ObjectToWorld",
    "orvan_WorldToObject",
    "orvan_MatrixV",
    "orvan_MatrixInvV",
    "glstate_matrix_projection",
    "orvan_MatrixVP",
};

const BuiltinNameAlias kObjectMatrixAliases[] = {
    {"_Object2World", 0},
    {"_World2Object", 1},
};

// Aliases and array records refer to these positions by number, so inserting or moving a name
// means updating them as well.
const char* const kVectorNames[kBuiltinVectorCount] = {
    "orvan_LightColor0",
    "orvan_LightColor1",
    "orvan_LightColor2",
    "orvan_LightColor3",
    "orvan_LightColor4",
    "orvan_LightColor5",
    "orvan_LightColor6",
    "orvan_LightColor7",
    "orvan_LightPosition0",
    "orvan_LightPosition1",
    "orvan_LightPosition2",
    "orvan_LightPosition3",
    "orvan_LightPosition4",
    "orvan_LightPosition5",
    "orvan_LightPosition6",
    "orvan_LightPosition7",
    "orvan_SpotDirection0",
    "orvan_SpotDirection1",
    "orvan_SpotDirection2",
    "orvan_SpotDirection3",
    "orvan_SpotDirection4",
    "orvan_SpotDirection5",
    "orvan_SpotDirection6",
    "orvan_SpotDirection7",
    "orvan_LightAtten0",
    "orvan_LightAtten1",
    "orvan_LightAtten2",
    "orvan_LightAtten3",
    "orvan_LightAtten4",
    "orvan_LightAtten5",
    "orvan_LightAtten6",
    "orvan_LightAtten7",
    "orvan_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "orvan_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "orvan_OrthoParams",
    "_LightPositionRange",
    "_LightProjectionParams",
    "orvan_Ambient",
    "orvan_LightmapFade",
    "orvan_OcclusionMaskSelector",
    "orvan_ProbesOcclusion",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "orvan_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "orvan_ShadowSplitSpheres0",
    "orvan_ShadowSplitSpheres1",
    "orvan_ShadowSplitSpheres2",
    "orvan_ShadowSplitSpheres3",
    "orvan_ShadowSplitSqRadii",
    "orvan_ShadowCascadeScales",
    "orvan_ShadowFadeCenterAndType",
    "orvan_ShadowColor",
    "orvan_LODFade",
    "orvan_RenderingLayer",
    "orvan_LightmapST",
    "orvan_DynamicLightmapST",
    "orvan_SHAr",
    "orvan_SHAg",
    "orvan_SHAb",
    "orvan_SHBr",
    "orvan_SHBg",
    "orvan_SHBb",
    "orvan_SHC",
    "_Time",
    "_LastTime",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "orvan_DeltaTime",
    "orvan_4LightPosX0",
    "orvan_4LightPosY0",
    "orvan_4LightPosZ0",
    "orvan_4LightAtten0",
    "orvan_FogStart",
    "orvan_FogEnd",
    "orvan_FogDensity",
    "orvan_FogColor",
    "orvan_FogParams",
    "orvan_CameraWorldClipPlanes0",
    "orvan_CameraWorldClipPlanes1",
    "orvan_CameraWorldClipPlanes2",
    "orvan_CameraWorldClipPlanes3",
    "orvan_CameraWorldClipPlanes4",
    "orvan_CameraWorldClipPlanes5",
    "orvan_AmbientSky",
    "orvan_AmbientEquator",
    "orvan_AmbientGround",
    "orvan_IndirectSpecColor",
    "orvan_SpecCube0_HDR",
    "orvan_SpecCube0_BoxMax",
    "orvan_SpecCube0_BoxMin",
    "orvan_SpecCube0_ProbePosition",
    "orvan_SpecCube1_HDR",
    "orvan_SpecCube1_BoxMax",
    "orvan_SpecCube1_BoxMin",
    "orvan_SpecCube1_ProbePosition",
    "orvan_BillboardNormal",
    "orvan_BillboardTangent",
    "orvan_BillboardCameraParams",
    "orvan_ProbeVolumeMin",
    "orvan_ProbeVolumeSizeInv",
    "orvan_ProbeVolumeParams",
    "orvan_StereoEyeIndex",
    "orvan_LightIndicesOffsetAndCount",
    "orvan_4LightIndices0",
    "orvan_4LightIndices1",
    "orvan_ReflectionProbeIndicesOffsetAndCount",
    "orvan_MotionVectorsParams",
    "orvan_HalfStereoSeparation",
};

// Each index points into kVectorNames: 8 is "orvan_LightPosition0", 16 "orvan_SpotDirection0" and
// 24 "orvan_LightAtten0".
const BuiltinNameAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},
    {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},
    {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},
    {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},
    {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16},
    {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};

// The elements must be adjacent in kVectorNames. For example "orvan_CameraWorldClipPlanes" starts
// at 90 and covers the six names at 90 to 95.
const BuiltinNameArray kVectorArrays[] = {
    {"orvan_LightColor", 0, 8},
    {"orvan_LightPosition", 8, 8},
    {"orvan_SpotDirection", 16, 8},
    {"orvan_LightAtten", 24, 8},
    {"_ShadowOffsets", 48, 4},
    {"orvan_ShadowSplitSpheres", 56, 4},
    {"orvan_CameraWorldClipPlanes", 90, 6},
};

const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "glstate_matrix_projection",
    "orvan_MatrixV",
    "orvan_MatrixInvV",
    "orvan_MatrixVP",
    "orvan_WorldToCamera",
    "orvan_CameraToWorld",
    "orvan_WorldToShadow0",
    "orvan_WorldToShadow1",
    "orvan_WorldToShadow2",
    "orvan_WorldToShadow3",
    "orvan_LightmapMatrix",
    "orvan_Projector",
    "orvan_ProjectorDistance",
    "orvan_ProjectorClip",
    "orvan_GUIClipTextureMatrix",
    "orvan_WorldToLight",
    "orvan_CameraProjection",
    "orvan_CameraInvProjection",
    "orvan_ProbeVolumeWorldToObject",
    "orvan_MatrixPreviousM",
    "orvan_MatrixPreviousMI",
};

// Names with and without a trailing 0 both lead to the first shadow matrix at index 6.
const BuiltinNameAlias kMatrixAliases[] = {
    {"_World2Shadow", 6},
    {"_World2Shadow0", 6},
    {"_World2Shadow1", 7},
    {"_World2Shadow2", 8},
    {"_World2Shadow3", 9},
    {"orvan_World2Shadow", 6},
    {"orvan_World2Shadow0", 6},
    {"orvan_World2Shadow1", 7},
    {"orvan_World2Shadow2", 8},
    {"orvan_World2Shadow3", 9},
    {"_WorldToCamera", 4},
    {"_CameraToWorld", 5},
    {"_GUIClipTextureMatrix", 14},
    {"_LightMatrix0", 15},
    {"_Projector", 11},
    {"_ProjectorDistance", 12},
    {"_ProjectorClip", 13},
};

// Covers "orvan_WorldToShadow0" to "orvan_WorldToShadow3" at indices 6 to 9.
const BuiltinNameArray kMatrixArrays[] = {
    {"orvan_WorldToShadow", 6, 4},
};

const char* const kTextureNames[kBuiltinTextureCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "linearGray",
    "linearGrey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "orvan_Lightmap",
    "orvan_LightmapInd",
    "orvan_ShadowMask",
    "orvan_DynamicLightmap",
    "orvan_DynamicDirectionality",
    "orvan_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "orvan_RandomRotation16",
    "orvan_NHxRoughness",
    "orvan_SpecCube0",
    "orvan_SpecCube1",
    "orvan_ProbeVolumeSH",
};

// Returned for an index out of range, so callers of the name functions get a string rather than
// null.
const char* const kNotInitialised = "<noninit>";

// Holds only the pointer to a string literal, so entries own nothing and stay cheap to sort.
struct NameEntry
{
    const char* name;
    int32_t index;
};

// One searchable kind of parameter. Build comes first, then aliases and arrays, then Sort; Find is
// valid only after that. Each name should occur once per table, as the order of equal names after
// sorting is unspecified.
struct NameTable
{
    std::vector<NameEntry> entries;
    // Array size by parameter index, not by entry; left empty for kinds built without counts.
    std::vector<uint16_t> counts;

    template<size_t N>
    void Build(const char* const (&names)[N], bool withCounts)
    {
        for (size_t i = 0; i < N; ++i)
            entries.push_back({names[i], static_cast<int32_t>(i)});
        // Every parameter starts as a single element, and AddArrays raises the count of those that
        // begin an array.
        if (withCounts)
            counts.assign(N, 1);
    }
    template<size_t N>
    void AddAliases(const BuiltinNameAlias (&aliases)[N])
    {
        for (const BuiltinNameAlias& alias : aliases)
            entries.push_back({alias.name, alias.index});
    }
    template<size_t N>
    void AddArrays(const BuiltinNameArray (&arrays)[N])
    {
        for (const BuiltinNameArray& array : arrays)
        {
            entries.push_back({array.name, array.index});
            // Needs a table built with counts, since it writes into the existing vector. The size
            // belongs to the index, so 6 in the matrix table reports 4 under whatever name it was
            // found, while 7 still reports 1.
            counts[array.index] = array.count;
        }
    }
    void Sort()
    {
        // The ordering must be the same strcmp order that Find uses, or the binary search would
        // miss names.
        std::sort(entries.begin(), entries.end(), [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    }
    bool Find(const char* name, int32_t* outIndex) const
    {
        if (name == nullptr)
            return false;
        // Gives the first entry not less than the name, which may be a different name or the end,
        // so equality is checked afterwards.
        auto it = std::lower_bound(entries.begin(), entries.end(), name,
            [](const NameEntry& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
        if (it == entries.end() || std::strcmp(it->name, name) != 0)
            return false;
        // A null output pointer is allowed for callers that only ask whether the name exists. On
        // failure the output is left untouched.
        if (outIndex != nullptr)
            *outIndex = it->index;
        return true;
    }
    int Count(int32_t index) const
    {
        // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
        // ends; an empty count list gives 0 for every index.
        return static_cast<uint32_t>(index) < counts.size() ? counts[index] : 0;
    }
};

struct BuiltinParamNameTables
{
    NameTable objectMatrices;
    NameTable vectors;
    NameTable matrices;
    NameTable textures;
};

// Owns the published tables, which are not modified after publication, so concurrent lookups need
// no lock.
std::atomic<BuiltinParamNameTables*> s_Tables{nullptr};

// Acquire pairs with the release in the publishing exchange: a thread that sees the pointer also
// sees the filled and sorted tables.
const BuiltinParamNameTables* Tables() { return s_Tables.load(std::memory_order_acquire); }

template<size_t N>
const char* NameAt(const char* const (&names)[N], int32_t index)
{
    // The cast makes negative indices fail the range test too.
    return static_cast<uint32_t>(index) < N ? names[index] : kNotInitialised;
}
}

void InitBuiltinParamNames()
{
    // Repeated calls return early; this is only a shortcut, as the exchange below settles
    // simultaneous first calls.
    if (Tables() != nullptr)
        return;
    BuiltinParamNameTables* tables = new BuiltinParamNameTables();
    // Object matrices and textures are built without counts because array sizes are offered only
    // for vectors and matrices.
    tables->objectMatrices.Build(kObjectMatrixNames, false);
    tables->objectMatrices.AddAliases(kObjectMatrixAliases);
    tables->vectors.Build(kVectorNames, true);
    tables->vectors.AddAliases(kVectorAliases);
    tables->vectors.AddArrays(kVectorArrays);
    tables->matrices.Build(kMatrixNames, true);
    tables->matrices.AddAliases(kMatrixAliases);
    tables->matrices.AddArrays(kMatrixArrays);
    tables->textures.Build(kTextureNames, false);
    // Sorting waits until all names are in, and must finish before the tables become visible to
    // other threads.
    for (NameTable* table : {&tables->objectMatrices, &tables->vectors, &tables->matrices, &tables->textures})
        table->Sort();
    // If another thread published first, its tables stay and this thread deletes its own copy, so
    // exactly one set remains.
    BuiltinParamNameTables* expected = nullptr;
    if (!s_Tables.compare_exchange_strong(expected, tables, std::memory_order_acq_rel))
        delete tables;
}

// The exchange hands the pointer to one caller only, so a second release deletes null and does
// nothing. No lookup may be running at the same time, because lookups hold no reference to the
// tables. A later InitBuiltinParamNames builds them anew.
void ReleaseBuiltinParamNames() { delete s_Tables.exchange(nullptr, std::memory_order_acq_rel); }

// A false result means either an unknown name or tables that are not initialised; the two are not
// distinguished.
bool FindBuiltinObjectMatrix(const char* name, int32_t* outIndex) { return Tables() != nullptr && Tables()->objectMatrices.Find(name, outIndex); }
bool FindBuiltinVector(const char* name, int32_t* outIndex) { return Tables() != nullptr && Tables()->vectors.Find(name, outIndex); }
bool FindBuiltinMatrix(const char* name, int32_t* outIndex) { return Tables() != nullptr && Tables()->matrices.Find(name, outIndex); }
bool FindBuiltinTexture(const char* name, int32_t* outIndex) { return Tables() != nullptr && Tables()->textures.Find(name, outIndex); }

// A plain parameter gives 1, the first index of an array its length, and an index out of range 0.
// Index 48, "_ShadowOffsets0", gives 4 and index 49 gives 1.
int GetBuiltinVectorArraySize(int32_t index) { return Tables() != nullptr ? Tables()->vectors.Count(index) : 0; }
int GetBuiltinMatrixArraySize(int32_t index) { return Tables() != nullptr ? Tables()->matrices.Count(index) : 0; }

// These return the main list's name, so a parameter found through an alias may come back under
// another name: "_Object2World" gives 0, and 0 gives "orvan_ObjectToWorld".
const char* GetBuiltinObjectMatrixName(int32_t index) { return NameAt(kObjectMatrixNames, index); }
const char* GetBuiltinVectorName(int32_t index) { return NameAt(kVectorNames, index); }
const char* GetBuiltinMatrixName(int32_t index) { return NameAt(kMatrixNames, index); }
const char* GetBuiltinTextureName(int32_t index) { return NameAt(kTextureNames, index); }
