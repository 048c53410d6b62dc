/*
 * Builds the data files of a realtime GI stage: a floor quad facing the camera, a glowing wall
 * rising from its top edge, a scripted point lamp, and the precomputed GI streams for them.
 * MakeGIStageData hands callbacks to MakeCameraSpriteData: one adds the shader and materials to
 * the global assets, one fills the scene, and one maps the scene's renderers to the GI system,
 * using the scene builder that the scene callback stored. WriteGIData then adds the streams to the
 * finished files. Both halves share the system and probe set hashes and one texel layout, with the
 * floor in the lowest kGIFloorRows rows of the output and the wall in the rest. The quads,
 * scale-offsets, form factors and chart map all rest on that layout, so a change to it has to
 * reach each of them.
 */
#include "Tools/SampleData/GIStageData.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitRadiosity.h"
#include "Game/Stages/FrameLightChange.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleQuadMesh.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSinglePassShader.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// The shader and the two materials go into the global assets file; the IDs after them belong to
// the scene file.
constexpr int64_t kGIShaderLocalID = 920;
constexpr int64_t kGIFloorMaterialLocalID = 921;
constexpr int64_t kGIWallMaterialLocalID = 922;
// A quad takes its game object at this ID and its filter, renderer and mesh at +2, +3 and +4, so
// the floor uses up to 104. FillSceneMapping finds the renderers by the same +3.
constexpr int64_t kGIFloorLocalID = 100;
constexpr int64_t kGIWallLocalID = 110;
constexpr int64_t kGILampLocalID = 120;
constexpr int64_t kGIScriptAssetLocalID = 60;
constexpr int64_t kGILightChangeLocalID = 125;
constexpr const char* kGIShaderName = "Sample/RealtimeLightmapped";
// The wall gets whatever rows the floor leaves. It has to stay above zero, since TexelAt divides
// the wall's height by it.
constexpr int32_t kWallRows = kGIOutputSize - kGIFloorRows;
// The wall rises from the floor's plane towards the camera.
constexpr float kWallHeight = 1.0f;
// What the floor reflects, through its META pass (the data's own surfaces reflect nothing).
constexpr float kGIFloorAlbedo[3] = {0.0f, 0.6f, 0.0f};
constexpr float kGIPi = 3.14159265358979f;
constexpr int32_t kFlatAmbientMode = 3;
constexpr uint32_t kRealtimeEmissiveFlag = 1;
// The lamp: a white realtime point light in front of the floor's upper half.
constexpr float kGILampPosition[3] = {0.0f, 0.5f, 0.0f};
constexpr float kGILampRange = 2.0f;

// One text for both variants: without a realtime lightmap the sampler reads the black default. The texel is fetched
// unfiltered, so each pixel shows its texel exactly (Mesa's software rasteriser filters RGB9e5 texels with an error of
// a few percent).
constexpr const char* kRealtimeLightmappedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform highp vec4 orvan_DynamicLightmapST;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD2; out highp vec2 v_lightmap;\n"
    "void main(){ v_lightmap = in_TEXCOORD2 * orvan_DynamicLightmapST.xy + orvan_DynamicLightmapST.zw;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform sampler2D orvan_DynamicLightmap; uniform vec4 orvan_DynamicLightmap_HDR;\n"
    "in highp vec2 v_lightmap;\n"
    "layout(location = 0) out mediump vec4 o_col;\n"
    // RGB9e5 texels hold the value; RGBM ones scale it by their fourth byte times the decode factor.
    "void main(){ vec4 t = texelFetch(orvan_DynamicLightmap, ivec2(v_lightmap * vec2(textureSize(orvan_DynamicLightmap, 0))), 0);\n"
    "  vec3 light = orvan_DynamicLightmap_HDR.x == 1.0 ? t.rgb : t.rgb * t.a * orvan_DynamicLightmap_HDR.x;\n"
    "  o_col = vec4(clamp(light, 0.0, 1.0), 1.0); }\n"
    "#endif\n";

// What GI sees of the surface, drawn into the system's lightmap rectangle: the material's albedo, or its emission
// inside the rectangle _Strip gives of the quad's lightmap coordinates (x from, y from, x to).
constexpr const char* kRealtimeLightmappedMetaProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_MatrixVP; uniform highp vec4 orvan_DynamicLightmapST;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD2; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD2;\n"
    "  gl_Position = orvan_MatrixVP * vec4(in_TEXCOORD2 * orvan_DynamicLightmapST.xy + orvan_DynamicLightmapST.zw, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 orvan_MetaFragmentControl; uniform vec4 _Albedo; uniform vec4 _Emission; uniform vec4 _Strip;\n"
    "in highp vec2 v_uv;\n"
    "layout(location = 0) out highp vec4 o_col;\n"
    "void main(){ bool strip = v_uv.x >= _Strip.x && v_uv.y > _Strip.y && v_uv.x < _Strip.z;\n"
    "  o_col = orvan_MetaFragmentControl.x != 0.0 ? vec4(_Albedo.rgb, 1.0) : vec4(strip ? _Emission.rgb : vec3(0.0), 1.0); }\n"
    "#endif\n";

// Two different values of first give two different hashes, because the value is stored whole in
// the first byte. The stage uses 1 for the system, 2 for the probe set and 0x40 for the atlas;
// another hash needs a value of its own.
Hash128 HashOf(uint8_t first)
{
    Hash128 hash;
    hash.Bytes()[0] = first;
    hash.Bytes()[15] = 0x61;
    return hash;
}

// Copies the bytes in memory order, so the guid inside a block carries the same bytes as the hash
// its file path is built from.
Geo::GeoGuid GuidOf(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(guid.bytes, hash.u64, sizeof(guid.bytes));
    return guid;
}

// A patch of surface in world units: its centre, its normal and its area. The normal must have
// unit length, because PatchFormFactor uses its dot products directly as cosines. The probe is
// described by one too, with no area.
struct Texel
{
    float position[3];
    float normal[3];
    float area;
};

// Texel t of the output (row-major from the bottom row): a floor or a wall texel.
Texel TexelAt(int32_t t)
{
    // With an output 8 texels wide, for example, texel 19 would be column 3 of row 2.
    const int32_t column = t % kGIOutputSize;
    const int32_t row = t / kGIOutputSize;
    // Floor and wall are equally wide, so the column alone gives x for both. The added half texel
    // gives centres: a half size of 1 with 4 columns makes texels 0.5 wide, the first centred at
    // -0.75.
    const float width = 2.0f * kGIFloorHalfSize / float(kGIOutputSize);
    const float x = -kGIFloorHalfSize + (float(column) + 0.5f) * width;
    // Floor rows climb in y at constant depth and face the camera, towards smaller z.
    if (row < kGIFloorRows)
    {
        const float height = 2.0f * kGIFloorHalfSize / float(kGIFloorRows);
        return Texel{{x, -kGIFloorHalfSize + (float(row) + 0.5f) * height, kGIFloorDepth}, {0.0f, 0.0f, -1.0f}, width * height};
    }
    // The wall's rows count from zero again at the floor's top edge and run towards smaller z,
    // facing down over the floor. With 2 rows, their centres would lie 0.25 and 0.75 in front of
    // the floor's plane.
    const float height = kWallHeight / float(kWallRows);
    return Texel{{x, kGIFloorHalfSize, kGIFloorDepth - (float(row - kGIFloorRows) + 0.5f) * height}, {0.0f, -1.0f, 0.0f}, width * height};
}

// The share of what leaves source that reaches receiver, both small patches: cos cos A / (pi r^2 + A), bounded for
// near patches.
float PatchFormFactor(const Texel& receiver, const Texel& source)
{
    // The vector runs from the receiver to the source.
    float d[3];
    float r2 = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        d[k] = source.position[k] - receiver.position[k];
        r2 += d[k] * d[k];
    }
    // Two patches with the same centre would make this zero and the divisions below meaningless,
    // so callers must not pair a texel with itself.
    const float r = std::sqrt(r2);
    const float cosReceiver = (receiver.normal[0] * d[0] + receiver.normal[1] * d[1] + receiver.normal[2] * d[2]) / r;
    // The sign is turned because the source looks back along the vector, against its direction.
    const float cosSource = -(source.normal[0] * d[0] + source.normal[1] * d[1] + source.normal[2] * d[2]) / r;
    // Patches that face away or are seen edge-on exchange nothing. Two floor texels share one
    // plane, so their cosines are zero, and the same holds for two wall texels: light passes only
    // between floor and wall.
    if (cosReceiver <= 0.0f || cosSource <= 0.0f)
        return 0.0f;
    // The source's area in the divisor keeps the result at or below 1 however close the patches
    // are. With both cosines 0.707, a squared distance of 0.5 and an area of 0.1, it is 0.05 /
    // (1.571 + 0.1), about 0.03.
    return cosReceiver * cosSource * source.area / (kGIPi * r2 + source.area);
}

// The strip lies in the output's top row, the wall's row farthest from the floor, with both end
// columns included. The probe's factors are taken from these texels; what the material emits is
// set separately by _Strip in AddGIAssets, so the two have to be changed together.
bool IsStripTexel(int32_t t)
{
    const int32_t column = t % kGIOutputSize;
    return t / kGIOutputSize == kGIOutputSize - 1 && column >= kGIStripFirst && column <= kGIStripLast;
}

// The key is made from the hash and the tag alone, so a second stream with the same pair would
// replace the first.
void WriteStream(DataFiles& files, const Hash128& hash, const char* tag, const Enlighten::ByteBuffer& bytes)
{
    files[std::string(kGIStageDataFolder) + "/" + BuildGIDataRelativePath(hash, tag).c_str()] = bytes;
}

// The system's four streams and the probe set's two, as the kit's writer makes them.
void WriteGIData(DataFiles& files)
{
    using namespace Enlighten;
    constexpr int32_t texels = kGIOutputSize * kGIOutputSize;
    const Hash128 system = GIStageSystemHash();
    // One cluster is made per texel, in the same order, so a texel's index also serves as its
    // cluster's index and as the source index in the form factors.
    std::vector<InputCluster> clusters(texels);
    ClusterRadiosity radiosity;
    radiosity.clusterCount = uint32_t(texels);
    // This table holds one entry more than there are texels: the factors of texel t run from entry
    // t up to, but not including, entry t + 1. If the first texel had 3 factors and the second 2,
    // it would begin 0, 3, 5.
    radiosity.firstFactor.push_back(0);
    for (int32_t t = 0; t < texels; ++t)
    {
        const Texel texel = TexelAt(t);
        std::memcpy(clusters[size_t(t)].position, texel.position, sizeof(texel.position));
        std::memcpy(clusters[size_t(t)].normal, texel.normal, sizeof(texel.normal));
        radiosity.texelClusters.push_back(t);
        // What the texel sees of the other surface is what it does not see of the sky.
        float seen = 0.0f;
        for (int32_t s = 0; s < texels; ++s)
        {
            // The texel itself is left out because its distance to itself is zero.
            const float factor = s != t ? PatchFormFactor(texel, TexelAt(s)) : 0.0f;
            // Zero factors are not stored, which leaves out the pairs within one surface.
            if (factor > 0.0f)
            {
                radiosity.factors.push_back(FormFactor{uint32_t(s), factor});
                seen += factor;
            }
        }
        // The factors are approximations and may add up to more than 1, so the remainder is held
        // at zero.
        radiosity.skyVisibility.push_back(std::max(0.0f, 1.0f - seen));
        // Ends this texel's range and starts the next one, so it has to come after the texel's
        // factors are in.
        radiosity.firstFactor.push_back(uint32_t(radiosity.factors.size()));
    }

    KitBlockContents workspace;
    workspace.guid = GuidOf(system);
    workspace.sections = {WriteInputClusters(clusters)};
    // The core and the material block start as copies to share the system's guid, then replace the
    // sections. The guid must therefore be set before the copies are made.
    KitBlockContents core = workspace;
    core.outputWidth = kGIOutputSize;
    core.outputHeight = kGIOutputSize;
    core.sections = {WriteClusterRadiosity(radiosity)};
    KitBlockContents material = workspace;
    material.clusterCount = uint32_t(texels);
    material.sections = {WriteTexelClusters(radiosity.texelClusters)};
    WriteStream(files, system, kGIInputWorkspaceTag, WriteKitBlock(kBlockInputWorkspace, workspace));
    WriteStream(files, system, kGIVisibilityTag, WriteVisibilityData(ByteBuffer(16, 0)));
    WriteStream(files, system, kGISystemCoreTag, WriteKitBlock(kBlockRadSystemCore, core));
    WriteStream(files, system, kGIMaterialDataTag, WriteKitBlock(kBlockClusterAlbedoWorkspaceMaterialData, material));
    WriteStream(files, system, kGIRGBXTextureTag, WriteTexelImage(kGIOutputSize, kGIOutputSize, std::vector<uint32_t>(size_t(texels), 0xFFFFFFFFu)));
    // The chart map at the size the meta pass renders (twice the output): the floor chart 0, the wall chart 1.
    std::vector<uint32_t> charts;
    // Each output texel covers a 2 x 2 block here, so the floor's row count is doubled as well: 3
    // floor rows would give chart 0 to rows 0 to 5.
    for (int32_t y = 0; y < 2 * kGIOutputSize; ++y)
        for (int32_t x = 0; x < 2 * kGIOutputSize; ++x)
            charts.push_back(y < 2 * kGIFloorRows ? 0u : 1u);
    WriteStream(files, system, kGIChartMapTag, WriteTexelImage(2 * kGIOutputSize, 2 * kGIOutputSize, charts));

    // One probe above the floor's centre, seeing the strip.
    const Hash128 probeSet = GIStageProbeSetHash();
    // The probe sits 0.25 in front of the floor and looks up at the wall's underside. Its zero
    // area does no harm, since PatchFormFactor reads the area of the source only.
    const Texel probe{{0.0f, 0.0f, kGIFloorDepth - 0.25f}, {0.0f, 1.0f, 0.0f}, 0.0f};
    ProbeRadiosity probes;
    probes.systems = {GuidOf(system)};
    // No sky reaches the probe, so the strip is the one source its data names.
    probes.skyVisibility = {0.0f};
    probes.firstFactor = {0};
    // Unlike the texels' loop, this one stores a factor for each strip texel, even if it is zero.
    for (int32_t t = 0; t < texels; ++t)
        if (IsStripTexel(t))
            probes.factors.push_back(ProbeFormFactor{0, uint32_t(t), PatchFormFactor(probe, TexelAt(t))});
    // With a single probe the table is just two entries: zero and the number of factors.
    probes.firstFactor.push_back(uint32_t(probes.factors.size()));
    KitBlockContents probeCore;
    probeCore.guid = GuidOf(probeSet);
    probeCore.probeCount = 1;
    probeCore.sections = {WriteProbeRadiosity(probes)};
    WriteStream(files, probeSet, kGIProbeSetCoreTag, WriteKitBlock(kBlockRadProbeSetCore, probeCore));
    // The stream is a count followed by four floats per probe, the last of them 1. The count has
    // to agree with the probeCount of the core block.
    ByteBuffer positions;
    AppendU32(positions, 1);
    const float position[4] = {probe.position[0], probe.position[1], probe.position[2], 1.0f};
    AppendBytes(positions, position, sizeof(position));
    WriteStream(files, probeSet, kGIProbePositionsTag, positions);
}

// Makes a material of the GI shader in the assets file and returns null if it could not be
// created. The strip is passed as a colour but holds a rectangle in the quad's lightmap
// coordinates.
Material* AddGIMaterial(SampleFileBuilder& assets, int64_t localID, const char* name, const ColorRGBAf& albedo, const ColorRGBAf& emission,
    const ColorRGBAf& strip)
{
    Material* material = assets.Create<Material>(localID);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetShaderInstanceID(assets.InstanceIDOf(kGIShaderLocalID));
    // Its emission is realtime GI's to gather.
    material->SetLightmapFlags(kRealtimeEmissiveFlag);
    // These names must match both the uniforms of the META program and the property list given to
    // the shader in AddGIAssets.
    const std::pair<const char*, ColorRGBAf> colours[3] = {{"_Albedo", albedo}, {"_Emission", emission}, {"_Strip", strip}};
    for (const auto& [property, value] : colours)
    {
        FastPropertyName propertyName;
        InitFastPropertyName(propertyName, property);
        material->GetSavedProperties().m_Colors[propertyName] = value;
    }
    return material;
}

bool AddGIAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    Shader* shader = assets.Create<Shader>(kGIShaderLocalID);
    if (shader == nullptr)
        return false;
    SampleGles3Pass base;
    base.code = kRealtimeLightmappedProgram;
    base.channels = {kShaderChannelVertex, kShaderChannelTexCoord2};
    base.keywordSets = {{}, {"DYNAMICLIGHTMAP_ON"}};
    base.state = test::MakeSpriteRenderState();
    // A zero destination factor makes the quads replace what is in the target instead of blending
    // with it.
    base.state.rtBlend[0].destBlend.val = 0.0f;
    base.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    // The floor and the wall are solid, so the base pass writes depth.
    base.state.zWrite.val = 1.0f;
    base.lightMode = "FORWARDBASE";
    // The copy carries over the vertex channels. The render state is then made afresh, so the
    // depth write set above does not reach the META pass.
    SampleGles3Pass meta = base;
    meta.code = kRealtimeLightmappedMetaProgram;
    meta.keywordSets = {{}};
    meta.state = test::MakeSpriteRenderState();
    meta.state.rtBlend[0].destBlend.val = 0.0f;
    meta.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    meta.lightMode = "META";
    assets.SetWrittenData(kGIShaderLocalID, Gles3PassesShaderBytes(kGIShaderName, {base, meta}, {"_Albedo", "_Emission", "_Strip"}));
    // The floor reflects green and does not glow; the wall reflects nothing and glows in its strip.
    const float x0 = float(kGIStripFirst) / float(kGIOutputSize);
    // The last column belongs to the strip, hence the + 1: columns 2 to 5 of 8 would give 0.25 to
    // 0.75. The META program tests for less than this end.
    const float x1 = float(kGIStripLast + 1) / float(kGIOutputSize);
    const ColorRGBAf none(0.0f, 0.0f, 0.0f, 1.0f);
    // The floor's strip begins at 2, while its lightmap coordinates end at 1, so the strip test
    // fails all over the floor.
    if (AddGIMaterial(assets, kGIFloorMaterialLocalID, "GIFloor", ColorRGBAf(kGIFloorAlbedo[0], kGIFloorAlbedo[1], kGIFloorAlbedo[2], 1.0f), none,
            ColorRGBAf(2.0f, 2.0f, 2.0f, 0.0f)) == nullptr ||
        AddGIMaterial(assets, kGIWallMaterialLocalID, "GIWall", none, ColorRGBAf(kGIStripEmission[0], kGIStripEmission[1], kGIStripEmission[2], 1.0f),
            ColorRGBAf(x0, 0.5f, x1, 0.0f)) == nullptr)
        return false;
    for (int64_t localID : {kGIShaderLocalID, kGIFloorMaterialLocalID, kGIWallMaterialLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

// Corners counter-clockwise from the bottom left as the camera sees them, with the realtime lightmap coordinates of
// the whole quad.
void FillLightmappedQuad(Mesh& mesh, const float (&corners)[4][3])
{
    // These are the two channels the shader's passes declare; a pass that read another one would
    // need it added here too.
    constexpr uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord2);
    SharedMeshData& data = mesh.GetWritableMeshData();
    data.vertexData.Resize(4, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> uv = data.vertexData.MakeStrideIterator<float>(kShaderChannelTexCoord2, kVertexFormatFloat, 2);
    // In the order of the corners: bottom left, bottom right, top right, top left. The wall's
    // bottom is its edge on the floor.
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v)
    {
        // Three floats of position, then two of lightmap coordinates, each stepped by the stream's
        // own stride.
        std::memcpy(&p[size_t(v)], corners[v], 12);
        std::memcpy(&uv[size_t(v)], uvs[v], 8);
    }
    FinishTwoTriangleQuad(mesh);
    mesh.m_IsReadable = false;
}

// The quad's rectangle of the atlas: the full width, rows first .. first + rows - 1.
Vector4f AtlasScaleOffset(int32_t firstRow, int32_t rows)
{
    // Scale in x and y, offset in z and w. In an output of 8 rows, 2 rows from row 6 would give
    // (1, 0.25, 0, 0.75), which takes the quad's v from 0..1 to 0.75..1.
    return Vector4f(1.0f, float(rows) / float(kGIOutputSize), 0.0f, float(firstRow) / float(kGIOutputSize));
}

// Makes the quad's four objects at fixed steps from localID and returns null if one of them is
// missing. The corners must come in the order FillLightmappedQuad expects.
MeshRenderer* AddLightmappedQuad(SampleFileBuilder& scene, int64_t localID, const char* name, const float (&corners)[4][3], const Vector4f& scaleOffset,
    int64_t materialLocalID)
{
    GameObject* gameObject = MakeLevelObject(scene, localID, name, kUntagged, nullptr);
    MeshFilter* filter = scene.Create<MeshFilter>(localID + 2);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(localID + 3);
    Mesh* mesh = scene.Create<Mesh>(localID + 4);
    if (gameObject == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    FillLightmappedQuad(*mesh, corners);
    filter->SetSharedMesh(scene.InstanceIDOf(localID + 4));
    gameObject->AppendComponentNoAwake(*filter);
    // The reset comes first so that it cannot undo the fields set below.
    renderer->Reset();
    // The material lives in the global assets file, so its ID is looked up by path and not through
    // the scene's builder.
    FillSampleSpriteRendererFields(*renderer, scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, materialLocalID));
    // Index 0 is the one atlas that FillSceneMapping adds. The scale-offset on the next line has
    // to equal the one listed there for this renderer.
    renderer->GetRendererData().realtimeLightmapIndex = 0;
    renderer->GetRendererData().realtimeLightmapScaleOffset = scaleOffset;
    gameObject->AppendComponentNoAwake(*renderer);
    return renderer;
}

// Returns null if the object or its light could not be made; otherwise the caller reaches the game
// object through the light to attach the script.
Light* AddLamp(SampleFileBuilder& scene)
{
    GameObject* gameObject = MakeLevelObject(scene, kGILampLocalID, "GILamp", kUntagged, nullptr);
    Light* light = gameObject != nullptr ? scene.Create<Light>(kGILampLocalID + 2) : nullptr;
    if (light == nullptr)
        return nullptr;
    gameObject->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kGILampPosition[0], kGILampPosition[1], kGILampPosition[2]));
    light->SetType(kLightPoint);
    // White at the start, so the floor's green albedo has light to reflect until the script
    // changes the colour.
    light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light->SetIntensity(1.0f);
    light->SetRange(kGILampRange);
    gameObject->AppendComponentNoAwake(*light);
    return light;
}

// The lamp's script turns it red on kGILampRedFrame and moves it by kGILampMove on kGILampMoveFrame.
bool AddLampScript(std::optional<LevelScripting>& scripting, SampleFileBuilder& scene, GameObject& lamp)
{
    // The helper passes in the main camera's object, which is ignored here: the script goes on the
    // lamp.
    return AddMainCameraScripts(scripting, scene, kGIStageName, kGIScriptAssetLocalID, [&lamp](GameObject&, LevelScripts& scripts) {
        auto* change = dynamic_cast<Game::FrameLightChange*>(
            static_cast<Managed::System::Object*>(scripts.Add(lamp, kGILightChangeLocalID, Game::FrameLightChange::StaticClass())));
        if (change == nullptr)
            return false;
        // The values are set on the live instance, because a script component is stored with the
        // fields its instance holds when the scene is written.
        change->colourFrame = kGILampRedFrame;
        // The floor reflects green only, so once the lamp is pure red the floor has none of its
        // light to pass on to the wall.
        change->red = 1.0f;
        change->green = 0.0f;
        change->blue = 0.0f;
        change->moveFrame = kGILampMoveFrame;
        change->moveX = kGILampMove;
        return true;
    });
}

// The wall is attempted only if the floor was made. Each quad pairs its corners with the atlas
// rows that TexelAt gives the same surface.
bool AddFloorAndWall(SampleFileBuilder& scene)
{
    const float h = kGIFloorHalfSize;
    const float z = kGIFloorDepth;
    const float floor[4][3] = {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
    // Seen from the floor: its bottom edge on the floor's top edge.
    const float wall[4][3] = {{-h, h, z}, {h, h, z}, {h, h, z - kWallHeight}, {-h, h, z - kWallHeight}};
    return AddLightmappedQuad(scene, kGIFloorLocalID, "GIFloor", floor, AtlasScaleOffset(0, kGIFloorRows), kGIFloorMaterialLocalID) != nullptr &&
           AddLightmappedQuad(scene, kGIWallLocalID, "GIWall", wall, AtlasScaleOffset(kGIFloorRows, kWallRows), kGIWallMaterialLocalID) != nullptr;
}

// One atlas holding the one system at its origin, the floor's and the wall's renderers in it, and the probe set.
void FillSceneMapping(SampleFileBuilder& scene, LightmapSettings& lightmaps)
{
    EnlightenSceneMapping& mapping = lightmaps.m_EnlightenSceneMapping;
    // The renderers' local IDs and rectangles repeat what AddFloorAndWall used; if they drift
    // apart, the mapping describes different rectangles from those stored in the renderers.
    const std::pair<int64_t, Vector4f> renderers[2] = {{kGIFloorLocalID + 3, AtlasScaleOffset(0, kGIFloorRows)},
                                                       {kGIWallLocalID + 3, AtlasScaleOffset(kGIFloorRows, kWallRows)}};
    for (const auto& [localID, scaleOffset] : renderers)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = scene.InstanceIDOf(localID);
        renderer.dynamicLightmapSTInSystem = scaleOffset;
        mapping.m_Renderers.push_back(renderer);
    }
    EnlightenSystemInformation system;
    // Counts the renderers pushed above, so a further quad in the system has to raise it.
    system.rendererSize = 2;
    // The same hash names the stream files that WriteGIData writes, which ties the scene to them.
    system.inputSystemHash = GIStageSystemHash();
    system.radiositySystemHash = GIStageSystemHash();
    mapping.m_Systems.push_back(system);
    EnlightenSystemAtlasInformation atlas;
    // The one system fills the whole atlas, so the atlas is as large as the system's output and a
    // rectangle in the system is also the rectangle in the atlas.
    atlas.atlasSize = kGIOutputSize;
    atlas.atlasHash = HashOf(0x40);
    mapping.m_SystemAtlases.push_back(atlas);
    mapping.m_Probesets.push_back(GIStageProbeSetHash());
}
}

// Used for the paths of the system's streams, the guid in their blocks and the scene's mapping, so
// all three change together.
Hash128 GIStageSystemHash()
{
    return HashOf(1);
}

// Used for the paths of the probe set's streams, the guid in its core block and the scene's probe
// set list.
Hash128 GIStageProbeSetHash()
{
    return HashOf(2);
}

// Returns the complete set of files, or an empty one after logging an error if the scene could not
// be made.
DataFiles MakeGIStageData(SampleDataSession& session)
{
    // Set by the scene callback and read by the lightmap callback, which must run while that
    // builder still exists. After MakeCameraSpriteData returns, the pointer is only compared with
    // null.
    SampleFileBuilder* sceneFile = nullptr;
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(
        session,
        [&sceneFile, &scripting](SampleFileBuilder& scene) {
            sceneFile = &scene;
            // The lamp is made only after both quads succeed, and a null lamp makes the callback
            // report failure.
            Light* lamp = AddFloorAndWall(scene) ? AddLamp(scene) : nullptr;
            return lamp != nullptr && AddLampScript(scripting, scene, *lamp->GetGameObjectPtr());
        },
        false, [](BootDataVariation& variation) { variation.addAssets = AddGIAssets; },
        [&sceneFile](LightmapSettings& lightmaps) {
            // Without a scene builder there are no renderer IDs to map, so the settings stay as
            // they are.
            if (sceneFile == nullptr)
                return;
            FillSceneMapping(*sceneFile, lightmaps);
            if (auto* environment = dynamic_cast<RenderSettings*>(InstanceIdToObject(sceneFile->InstanceIDOf(kRenderSettingsLocalID))))
            {
                environment->m_AmbientMode = kFlatAmbientMode;
                // The same value in all three channels gives a grey ambient without a tint.
                environment->m_AmbientSkyColor = ColorRGBAf(kGIAmbient, kGIAmbient, kGIAmbient, 1.0f);
            }
        });
    // Checked before the GI streams are added, so a failed scene does not return streams on their
    // own.
    if (files.empty() || sceneFile == nullptr)
    {
        ErrorString("The gi stage's scene could not be made.");
        return {};
    }
    WriteGIData(files);
    return files;
}
}
