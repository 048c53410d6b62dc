/*
 * Builds the data files of the lighting stage: the global assets, the manager settings and the
 * scene "level0". MakeLightingData first has MakeBootData write the common files, with callbacks
 * that add this stage's shaders, materials, textures and settings, and then fills the scene with
 * lights, meshes, probes, cameras and scripts. Scene objects name global assets by file name and
 * local ID, so the constants below tie the two files together. The variant, the depth view and the
 * effects decide which optional parts are made, and an asset and its user must be switched on
 * together. A failed step yields an empty set of files.
 */
#include "Tools/SampleData/LightingData.h"

#include <cmath>
#include <cstring>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/FlareAsset.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/Projector.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Game/PostProcessing/PostEffectConfigs.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/Stages/CubemapCapture.h"
#include "Game/Stages/CullingGroupWatcher.h"
#include "Game/Stages/LightingEffectsStage.h"
#include "Game/Stages/TrailMover.h"
#include "Tests/Support/Cameras/LightProbeGrid.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/PostProcessingData.h"
#include "Tools/SampleData/SampleCubeShaders.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleDeferredShaders.h"
#include "Tools/SampleData/SampleHaloShader.h"
#include "Tools/SampleData/SampleLightVolumeMeshes.h"
#include "Tools/SampleData/SampleLitShader.h"
#include "Tools/SampleData/SampleProbeLitShader.h"
#include "Tools/SampleData/SampleProjectorShaders.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleScreenShadowShader.h"
#include "Tools/SampleData/SampleSphereMesh.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
// Global assets of the stage.
constexpr int64_t kLitShaderLocalID = 900;
// Scene code turns these IDs into instance IDs with the global assets' file name, while code
// adding assets to the same file uses InstanceIDOf. A changed number therefore reaches both sides
// through its constant.
constexpr int64_t kScreenShadowShaderLocalID = 901;
constexpr int64_t kFloorMaterialLocalID = 902;
constexpr int64_t kSunCubeMaterialLocalID = 903;
constexpr int64_t kLampCubeMaterialLocalID = 904;
constexpr int64_t kProbeLitShaderLocalID = 905;
constexpr int64_t kProbeSphereMaterialLocalID = 906;
constexpr int64_t kHaloShaderLocalID = 907;
constexpr int64_t kDeferredShadingShaderLocalID = 908;
constexpr int64_t kLegacyDeferredShaderLocalID = 909;
constexpr int64_t kDeferredReflectionsShaderLocalID = 910;
constexpr int64_t kStencilWriteShaderLocalID = 911;
constexpr int64_t kReflectionCubemapLocalID = 912;
constexpr int64_t kCubeCopyShaderLocalID = 913;
constexpr int64_t kCubeBlurShaderLocalID = 914;
constexpr int64_t kMirrorShaderLocalID = 915;
constexpr int64_t kMirrorMaterialLocalID = 916;
constexpr int64_t kCookieShaderLocalID = 917;
constexpr int64_t kCleanShaderLocalID = 918;
constexpr int64_t kCookieTextureLocalID = 919;
constexpr int64_t kCookieMaterialLocalID = 920;
constexpr int64_t kCleanMaterialLocalID = 921;
constexpr int32_t kProjectorRenderQueue = 2450;
constexpr int64_t kFlareShaderLocalID = 922;
constexpr int64_t kFlareTextureLocalID = 923;
constexpr int64_t kFlareLocalID = 924;
constexpr int64_t kCubeFaceUpShaderLocalID = 925;
constexpr int64_t kProbeBlendShaderLocalID = 926;
constexpr int64_t kShinySphereMaterialLocalID = 927;
constexpr int64_t kRedCubemapLocalID = 928;
constexpr int64_t kBlueCubemapLocalID = 929;
constexpr int64_t kTargetCopyShaderLocalID = 930;
constexpr const char* kTargetCopyShaderName = "Sample/TargetCopy";
// The stage's script assets, below every component that uses them.
constexpr int64_t kScriptAssetLocalID = 50;
// Scene objects, each a block of five local IDs.
constexpr int64_t kFloorLocalID = 100;
// Within a block the object has the base ID and its transform the next one. Mesh objects go on
// with the filter at +2, the renderer at +3 and the mesh at +4; lights, cameras, probes and the
// projector sit at +2.
constexpr int64_t kSunCubeLocalID = 200;
constexpr int64_t kLampCubeLocalID = 300;
constexpr int64_t kSunLocalID = 400;
constexpr int64_t kLampLocalID = 500;
constexpr int64_t kBulbLocalID = 600;
constexpr int64_t kLightProbesLocalID = 700;
constexpr int64_t kProbeSphereLocalID = 800;
constexpr int64_t kWatchCameraLocalID = 1000;
constexpr int64_t kBeaconLocalID = 1100;
constexpr int64_t kReflectionProbeLocalID = 1200;
constexpr int64_t kMirrorCubeLocalID = 1300;
constexpr int64_t kMirrorProbeLocalID = 1400;
constexpr int64_t kProjectorLocalID = 1500;
constexpr int64_t kCleanCubeLocalID = 1600;
constexpr int64_t kFlareLayerLocalID = 1700;
// The capturing camera's block runs from its object at 1800 to its script at 1803. The render
// texture, the locked cubemap and the quad's material take 1805 to 1807, so a new component here
// must stay clear of them.
constexpr int64_t kCubeCameraLocalID = 1800;
constexpr int64_t kCaptureCubeLocalID = 1805;
constexpr int64_t kLockedCubeLocalID = 1806;
constexpr int64_t kCubeFaceMaterialLocalID = 1807;
constexpr int64_t kCubeFaceQuadLocalID = 1900;
constexpr int64_t kRedProbeLocalID = 2000;
constexpr int64_t kBlueProbeLocalID = 2100;
constexpr int64_t kShinySphereLocalID = 2200;
// The render texture and the copy material belong to the scene file but to no object, so they have
// plain IDs without a transform beside them.
constexpr int64_t kLightingTargetLocalID = 2300;
constexpr int64_t kTargetCopyMaterialLocalID = 2301;
constexpr int64_t kTargetDisplayCameraLocalID = 2400;
constexpr int32_t kCaptureCubeSize = 16;
constexpr int32_t kProbeEveryFrame = 1;
constexpr int32_t kProbeIndividualFaces = 1;
constexpr uint32_t kProbeClearSolidColour = 2;
constexpr uint32_t kCameraClearNothing = 4;
constexpr int32_t kLegacyDeferredPath = 2;
constexpr int32_t kDeferredShadingPath = 3;
constexpr int32_t kLinearFog = 1;

constexpr int32_t kScreenSpaceShadowsSetting = 3;
constexpr int32_t kCustomShaderMode = 2;
constexpr int32_t kHardShadows = 1;
constexpr int32_t kSoftShadows = 2;
constexpr int32_t kLowShadowResolution = 0;
constexpr uint32_t kShadowsOn = 1;
// The built meshes carry no colours or texture coordinates; a shader drawing them can read
// position and normal only.
constexpr uint32_t kPositionAndNormal = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Decides the main camera's rendering path and whether the lamp cube gets its reflection probe.
// The deferred shaders have a wider condition in MakeLightingData, as the effects need them too.
bool IsDeferredVariant(LightingVariant variant)
{
    return variant == LightingVariant::kDeferredShading || variant == LightingVariant::kDeferredShadingWithoutHDR ||
           variant == LightingVariant::kLegacyDeferred;
}

Quaternionf PitchYaw(float pitch, float yaw)
{
    // The angles arrive in degrees and the conversion wants radians. There is no roll; a pitch of
    // 90 turns the forward axis straight down, which AddProjector uses.
    return EulerToQuaternion(Vector3f(pitch * kDegrees, yaw * kDegrees, 0.0f), RotationOrder::ZXY);
}

// One flat quad. The corners must run so that the cross product of (corner 1 - corner 0) and
// (corner 2 - corner 0) points along the normal: for the cube's top these are (0, 0, 1) and (1, 0,
// 1), giving (0, 1, 0). A face listed the other way round would be culled from the side its normal
// lights.
struct Face
{
    float corners[4][3];
    float normal[3];
};

// Faces of quads, each wound the same way, with one normal per face.
void FillFacesMesh(Mesh& mesh, const Face* faces, int count)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    // Faces share no vertices, since a shared corner could hold just one normal and the edges
    // would shade smoothly. A cube's 6 faces therefore take 24 vertices and 36 indices.
    const uint32_t vertices = uint32_t(count * 4);
    data.vertexData.Resize(vertices, kPositionAndNormal, 0, GetMeshStreamsLayout(data.vertexData, kPositionAndNormal, false),
        DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> n = data.vertexData.MakeStrideIterator<float>(kShaderChannelNormal, kVertexFormatFloat, 3);
    std::vector<uint16_t> indices;
    for (int f = 0; f < count; ++f)
    {
        for (int v = 0; v < 4; ++v)
        {
            // Twelve bytes are the three floats of a position or a normal. The iterators step by
            // the vertex stride, so this copy holds however the layout places the two channels.
            std::memcpy(&p[size_t(f * 4 + v)], faces[f].corners[v], 12);
            std::memcpy(&n[size_t(f * 4 + v)], faces[f].normal, 12);
        }
        // Two triangles fan out from the face's first corner: face 1 starts at vertex 4 and gives
        // 4, 5, 6 and 4, 6, 7. Indices are 16-bit, so a mesh may have at most 16384 faces before
        // the start wraps to 0.
        const uint16_t b = uint16_t(f * 4);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)})
            indices.push_back(i);
    }
    // The buffer is sized in bytes, two for an index: the cube's 36 indices take 72.
    data.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    // A single submesh spans the whole mesh, so one material draws it. The bounds are recalculated
    // last, when vertices, indices and submesh are in place.
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = vertices;
    subMesh.topology = kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    mesh.RecalculateBounds();
}

void FillFloorMesh(Mesh& mesh)
{
    // The floor's limits are pairs of x and z. The corners are used as world positions, which
    // holds because the floor object stands at the origin without rotation.
    const float x0 = kLightingFloorMin[0], x1 = kLightingFloorMax[0], z0 = kLightingFloorMin[1], z1 = kLightingFloorMax[1];
    const Face floor = {{{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}}, {0, 1, 0}};
    FillFacesMesh(mesh, &floor, 1);
}

// A unit cube around its origin.
void FillCubeMesh(Mesh& mesh)
{
    const float h = 0.5f;
    const Face faces[6] = {
        {{{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}},
        {{{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, {0, 0, 1}},
        {{{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}, {-1, 0, 0}},
        {{{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0}},
        {{{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0}},
        {{{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, {0, -1, 0}},
    };
    FillFacesMesh(mesh, faces, 6);
}

// A unit quad in x and y around its origin, facing -z.
void FillFacingQuadMesh(Mesh& mesh)
{
    const float h = 0.5f;
    const Face face = {{{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {0, 0, -1}};
    FillFacesMesh(mesh, &face, 1);
}

GameObject* AddObject(SampleFileBuilder& scene, int64_t localID, const char* name, const Vector3f& position, const Quaternionf& rotation)
{
    // Takes two local IDs, the object's and the next one for its transform. Callers put their
    // components from +2 on and must test for null before they append them.
    GameObject* gameObject = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    if (scene.Failed() || gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->SetIsActiveInternal(true);
    // Position and rotation go in as stored local values; the objects here have no parent, so
    // these are their world values too. The transform has to be the object's first component,
    // hence the separate insert before callers append theirs.
    transform->SetSerializedLocalValues(position, rotation, Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->InsertTransformFirst(*transform);
    return gameObject;
}

bool AddMeshObject(SampleFileBuilder& scene, int64_t localID, const char* name, const float (&position)[3], void (*fill)(Mesh&),
    int32_t material)
{
    // The meshes differ only in the function that fills them, and the material comes as an
    // instance ID, so it may live in either file: the cube-face quad passes one of the scene's
    // own.
    GameObject* gameObject = AddObject(scene, localID, name, Vector3f(position[0], position[1], position[2]), Quaternionf(0, 0, 0, 1));
    MeshFilter* filter = scene.Create<MeshFilter>(localID + 2);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(localID + 3);
    Mesh* mesh = scene.Create<Mesh>(localID + 4);
    // One test after the four creations covers them all, including an object that AddObject
    // refused; nothing is dereferenced before it.
    if (gameObject == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr)
        return false;
    mesh->SetName(name);
    fill(*mesh);
    mesh->m_IsReadable = false;
    // The filter refers to the mesh by instance ID, which is known as soon as the mesh has been
    // created under localID + 4.
    filter->SetSharedMesh(scene.InstanceIDOf(localID + 4));
    gameObject->AppendComponentNoAwake(*filter);
    // Defaults first, then the sample fields with the material, then the shadow settings. Callers
    // that want no shadows switch them off again afterwards through the renderer at localID + 3.
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, material);
    renderer->SetShadowCastingMode(kShadowsOn);
    renderer->SetReceiveShadows(true);
    gameObject->AppendComponentNoAwake(*renderer);
    return true;
}

// A cube or the floor drawing with a material of the global assets.
bool AddMeshObject(SampleFileBuilder& scene, int64_t localID, const char* name, const float (&position)[3], bool cube, int64_t materialLocalID)
{
    // The material is in another file than the mesh, so its ID comes from the session's manager by
    // file name and local ID, not from this scene's builder.
    return AddMeshObject(scene, localID, name, position, cube ? &FillCubeMesh : &FillFloorMesh,
        scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, materialLocalID));
}

// Returns the light for the caller to set up, or null when the object or the light could not be
// made. The light is already appended to its object at that point; its remaining fields may still
// change until the scene is written.
Light* AddLight(SampleFileBuilder& scene, int64_t localID, const char* name, const Vector3f& position, const Quaternionf& rotation, int32_t type)
{
    GameObject* gameObject = AddObject(scene, localID, name, position, rotation);
    Light* light = gameObject != nullptr ? scene.Create<Light>(localID + 2) : nullptr;
    if (light == nullptr)
        return nullptr;
    light->SetType(type);
    gameObject->AppendComponentNoAwake(*light);
    return light;
}

bool AddLights(SampleFileBuilder& scene)
{
    Light* sun = AddLight(scene, kSunLocalID, "Sun", Vector3f(0, 5, 0), PitchYaw(kSunPitch, kSunYaw), kLightDirectional);
    Light* lamp = AddLight(scene, kLampLocalID, "Lamp", Vector3f(kLampPosition[0], kLampPosition[1], kLampPosition[2]),
        PitchYaw(kLampPitch, kLampYaw), kLightSpot);
    Light* bulb = AddLight(scene, kBulbLocalID, "Bulb", Vector3f(kBulbPosition[0], kBulbPosition[1], kBulbPosition[2]), Quaternionf(0, 0, 0, 1),
        kLightPoint);
    Light* beacon = AddLight(scene, kBeaconLocalID, "Beacon", Vector3f(kBeaconPosition[0], kBeaconPosition[1], kBeaconPosition[2]),
        Quaternionf(0, 0, 0, 1), kLightPoint);
    // All four lights are tested before the first one is changed, as the settings below use the
    // pointers freely.
    if (sun == nullptr || lamp == nullptr || bulb == nullptr || beacon == nullptr)
        return false;
    beacon->SetColor(ColorRGBAf(kBeaconColour[0], kBeaconColour[1], kBeaconColour[2], 1.0f));
    beacon->SetIntensity(kBeaconIntensity);
    beacon->SetRange(kBeaconRange);
    // With no layer in its mask the beacon lights nothing and shows only as a halo. That is why
    // the loop at the end leaves it out: the mask set there would make it light the other layers.
    beacon->SetCullingMask(0);
    beacon->SetDrawHalo(true);
    sun->SetIntensity(1.0f);
    // The sun asks for soft shadows, the lamp and the bulb for hard ones, so one scene exercises
    // both kinds. Whether they appear also depends on the quality level, which
    // FillLightingManagers sets without shadows for the plain variant.
    sun->SetShadowType(kSoftShadows);
    sun->SetShadowStrength(kSunShadowStrength);
    lamp->SetColor(ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f));
    lamp->SetIntensity(0.6f);
    lamp->SetSpotAngle(kLampSpotAngle);
    lamp->SetRange(kLampRange);
    lamp->SetShadowType(kHardShadows);
    lamp->SetShadowStrength(kLampShadowStrength);
    // The flare is made by AddFlareAssets in the global assets and shown by the flare layer on the
    // main camera.
    lamp->SetFlare(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kFlareLocalID));
    bulb->SetColor(ColorRGBAf(0.7f, 0.8f, 1.0f, 1.0f));
    bulb->SetIntensity(0.5f);
    bulb->SetRange(kBulbRange);
    bulb->SetShadowType(kHardShadows);
    bulb->SetShadowStrength(kBulbShadowStrength);
    // The probe-lit sphere shows its probes alone.
    for (Light* light : {sun, lamp, bulb})
        light->SetCullingMask(~(1u << kProbeSphereLayer));
    return true;
}

// The camera object has fixed local IDs shared with other stages' code, and MakeLightingData looks
// it up again by them to add the effects and the render target.
bool AddLightingCamera(SampleFileBuilder& scene, LightingVariant variant)
{
    GameObject* gameObject = AddObject(scene, kMainCameraGameObjectLocalID, "Main Camera",
        Vector3f(kLightingCameraPosition[0], kLightingCameraPosition[1], kLightingCameraPosition[2]), PitchYaw(kLightingCameraPitch, 0.0f));
    Camera* camera = gameObject != nullptr ? scene.Create<Camera>(kMainCameraLocalID) : nullptr;
    if (camera == nullptr)
        return false;
    gameObject->SetTag(kMainCameraTag);
    gameObject->AppendComponentNoAwake(*camera);
    FlareLayer* flares = scene.Create<FlareLayer>(kFlareLayerLocalID);
    if (flares == nullptr)
        return false;
    gameObject->AppendComponentNoAwake(*flares);
    // The common camera values come first, since the calls after it replace some of them with the
    // stage's perspective view.
    FillMainCamera(*camera);
    camera->SetOrthographic(false);
    camera->SetFieldOfView(kLightingCameraFieldOfView);
    camera->SetNear(kLightingCameraNear);
    camera->SetFar(kLightingCameraFar);
    // The remaining variants keep the path FillMainCamera left. Legacy deferred takes path 2 with
    // HDR, deferred shading path 3 with HDR, and the variant without HDR path 3 with HDR refused.
    if (IsDeferredVariant(variant))
    {
        camera->SetRenderingPath(variant == LightingVariant::kLegacyDeferred ? kLegacyDeferredPath : kDeferredShadingPath);
        camera->SetAllowHDR(variant != LightingVariant::kDeferredShadingWithoutHDR);
    }
    return true;
}

// The shader must already exist in the same builder, because its ID is looked up there. Callers
// add the new material to the preload list themselves.
bool AddMaterial(SampleFileBuilder& assets, int64_t localID, const char* name, const ColorRGBAf& color, int64_t shaderLocalID = kLitShaderLocalID,
    float reflect = 0.0f)
{
    Material* material = assets.Create<Material>(localID);
    if (material == nullptr)
        return false;
    material->SetName(name);
    material->SetShaderInstanceID(assets.InstanceIDOf(shaderLocalID));
    FastPropertyName property;
    InitFastPropertyName(property, "_Color");
    // The colour is stored as a saved property under its shader name, so a shader reads it only if
    // it declares "_Color".
    material->GetSavedProperties().m_Colors[property] = color;
    // Materials without reflection store no "_Reflect" at all, so the shader's own default applies
    // to them. Of the materials made here, only the lamp cube's has one.
    if (reflect != 0.0f)
    {
        FastPropertyName reflectProperty;
        InitFastPropertyName(reflectProperty, "_Reflect");
        material->GetSavedProperties().m_Floats[reflectProperty] = reflect;
    }
    return true;
}

// Makes the assets every variant needs. Callers rely on its shaders being made first: AddMaterial
// finds a material's shader by local ID in this builder.
bool AddLightingAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    Shader* lit = assets.Create<Shader>(kLitShaderLocalID);
    Shader* screen = assets.Create<Shader>(kScreenShadowShaderLocalID);
    Shader* probeLit = assets.Create<Shader>(kProbeLitShaderLocalID);
    Shader* halo = assets.Create<Shader>(kHaloShaderLocalID);
    if (lit == nullptr || screen == nullptr || probeLit == nullptr || halo == nullptr)
        return false;
    // The Shader objects here serve to reserve IDs that materials and settings can name; the
    // content written for them is the prepared bytes set under the same local ID.
    assets.SetWrittenData(kHaloShaderLocalID, SampleHaloShaderBytes());
    assets.SetWrittenData(kLitShaderLocalID, SampleLitShaderBytes());
    assets.SetWrittenData(kScreenShadowShaderLocalID, SampleScreenShadowShaderBytes());
    assets.SetWrittenData(kProbeLitShaderLocalID, SampleProbeLitShaderBytes());
    // The table holds functions rather than bytes, so a shader's data is built when the loop
    // reaches it and not at all after an earlier failure.
    const std::pair<int64_t, std::vector<uint8_t> (*)()> cubeShaders[] = {
        {kCubeCopyShaderLocalID, &CubeCopyShaderBytes}, {kCubeBlurShaderLocalID, &CubeBlurShaderBytes}, {kMirrorShaderLocalID, &SampleMirrorShaderBytes}};
    for (const auto& [localID, bytes] : cubeShaders)
    {
        if (assets.Create<Shader>(localID) == nullptr)
            return false;
        assets.SetWrittenData(localID, bytes());
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    if (!AddMaterial(assets, kMirrorMaterialLocalID, "MirrorCube", ColorRGBAf(1, 1, 1, 1), kMirrorShaderLocalID))
        return false;
    preload.GetAssets().push_back(assets.InstanceIDOf(kMirrorMaterialLocalID));
    if (!AddMaterial(assets, kFloorMaterialLocalID, "LitFloor", ColorRGBAf(0.55f, 0.55f, 0.55f, 1.0f)) ||
        !AddMaterial(assets, kSunCubeMaterialLocalID, "LitSunCube", ColorRGBAf(0.9f, 0.35f, 0.3f, 1.0f)) ||
        !AddMaterial(assets, kLampCubeMaterialLocalID, "LitLampCube", ColorRGBAf(0.3f, 0.45f, 0.9f, 1.0f), kLitShaderLocalID, kLampCubeReflect) ||
        !AddMaterial(assets, kProbeSphereMaterialLocalID, "ProbeSphere", ColorRGBAf(1, 1, 1, 1), kProbeLitShaderLocalID))
        return false;
    // In this list and the others of the stage a shader stands before the materials that use it,
    // as the lit shader does before the floor and the two cubes.
    for (int64_t localID : {kLitShaderLocalID, kScreenShadowShaderLocalID, kFloorMaterialLocalID, kSunCubeMaterialLocalID, kLampCubeMaterialLocalID,
             kProbeLitShaderLocalID, kProbeSphereMaterialLocalID, kHaloShaderLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

// Four by four texels of one colour on each face.
bool AddColourCubemap(SampleFileBuilder& assets, PreloadData& preload, int64_t localID, const char* name, const float (&colour)[3])
{
    constexpr int32_t kSide = 4;
    Cubemap* cube = assets.Create<Cubemap>(localID);
    if (cube == nullptr || !cube->InitTexture(kSide, kSide, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE))
        return false;
    cube->SetName(name);
    TexturePixelStore* store = cube->GetTexData();
    // Six faces of 4 by 4 are 96 texels, or 384 bytes. The store may be larger, but a smaller one
    // would be overrun by the loop below, so it is refused.
    const size_t texels = size_t(6 * kSide * kSide);
    if (store == nullptr || store->pixels.size() < texels * 4)
        return false;
    // Each channel is rounded to a byte, 0.5 becoming 128, and alpha is full. Colours must lie
    // between 0 and 1: 2.0 would give 510, which wraps to 254. As every face gets the same colour,
    // the order of the faces does not matter.
    for (size_t texel = 0; texel < texels; ++texel)
        for (size_t channel = 0; channel < 4; ++channel)
            store->pixels[texel * 4 + channel] = uint8_t(channel < 3 ? std::lround(colour[channel] * 255.0f) : 255);
    preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

bool AddReflectionCubemap(SampleFileBuilder& assets, PreloadData& preload)
{
    return AddColourCubemap(assets, preload, kReflectionCubemapLocalID, "ProbeColour", kReflectionProbeColour);
}

// A probe whose cube is one of the global assets' cubemaps.
bool AddCustomProbe(SampleFileBuilder& scene, int64_t localID, const char* name, const float (&centre)[3], float size, float blendDistance,
    int64_t cubemapLocalID)
{
    GameObject* gameObject = AddObject(scene, localID, name, Vector3f(centre[0], centre[1], centre[2]), Quaternionf(0, 0, 0, 1));
    ReflectionProbe* probe = gameObject != nullptr ? scene.Create<ReflectionProbe>(localID + 2) : nullptr;
    if (probe == nullptr)
        return false;
    // A custom probe shows the given cubemap and renders nothing itself. Its box is a cube with
    // edges of `size` around the object's position; a blend distance of 0, as the red and blue
    // probes have, leaves it without a soft border.
    probe->m_Mode = ReflectionProbe::kModeCustom;
    // Only an ID is stored, so the caller must see to it that the global assets really contain
    // this cubemap in the chosen variant.
    probe->m_CustomBakedTexture = scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, cubemapLocalID);
    probe->m_BoxSize = Vector3f(size, size, size);
    probe->m_BlendDistance = blendDistance;
    gameObject->AppendComponentNoAwake(*probe);
    return true;
}

// Only for the deferred variants: its cubemap is made by AddDeferredAssets, which MakeLightingData
// leaves out for the other variants unless effects are on.
bool AddReflectionProbe(SampleFileBuilder& scene)
{
    return AddCustomProbe(scene, kReflectionProbeLocalID, "LampProbe", kLampCubeCentre, kReflectionProbeSize, kReflectionProbeBlend,
        kReflectionCubemapLocalID);
}

// The mirror cube and the realtime probe over it.
bool AddMirror(SampleFileBuilder& scene)
{
    if (!AddMeshObject(scene, kMirrorCubeLocalID, "MirrorCube", kMirrorCubeCentre, true, kMirrorMaterialLocalID))
        return false;
    // AddMeshObject reports only success, so the object and its renderer are fetched again by
    // their local IDs, the renderer's being the base plus 3.
    auto* cube = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMirrorCubeLocalID)));
    auto* renderer = dynamic_cast<MeshRenderer*>(InstanceIdToObject(scene.InstanceIDOf(kMirrorCubeLocalID + 3)));
    const Vector3f probePosition(kMirrorCubeCentre[0], kMirrorCubeCentre[1] + kMirrorProbeHeight, kMirrorCubeCentre[2]);
    GameObject* holder = AddObject(scene, kMirrorProbeLocalID, "MirrorProbe", probePosition, Quaternionf(0, 0, 0, 1));
    ReflectionProbe* probe = holder != nullptr ? scene.Create<ReflectionProbe>(kMirrorProbeLocalID + 2) : nullptr;
    if (cube == nullptr || renderer == nullptr || probe == nullptr)
        return false;
    // The cube gets a layer of its own, the one the probe's culling mask clears. Without that the
    // probe hanging over it would capture the cube into its own reflection.
    cube->SetLayer(kProbeSphereLayer + 1);
    // Takes back the shadow casting and receiving that AddMeshObject switches on for its meshes.
    renderer->SetShadowCastingMode(0);
    renderer->SetReceiveShadows(false);
    // Blended reflection probes.
    renderer->GetRendererData().flags |= 1u << kRendererReflectionProbeUsageShift;
    // Unlike the custom probes this one has no cubemap: it renders its surroundings again and
    // again, face by face, at the smallest resolution allowed and without shadows or HDR, which
    // keeps the repeated captures cheap. It depends on realtime probes being enabled in the
    // quality level.
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    probe->m_RefreshMode = kProbeEveryFrame;
    probe->m_TimeSlicingMode = kProbeIndividualFaces;
    probe->m_Resolution = GetReflectionProbeMinResolution();
    probe->m_HDR = false;
    probe->m_ShadowDistance = 0.0f;
    // Where a captured face shows no object it has this flat colour, so the mirror's reflection
    // there is a known value.
    probe->m_ClearFlags = kProbeClearSolidColour;
    probe->m_BackGroundColor = ColorRGBAf(kMirrorProbeBackground[0], kMirrorProbeBackground[1], kMirrorProbeBackground[2], 1.0f);
    probe->m_BoxSize = Vector3f(kMirrorProbeBoxSize, kMirrorProbeBoxSize, kMirrorProbeBoxSize);
    // The mirror and the probe-lit sphere stay out of the probe's view.
    probe->m_CullingMask = ~(1u << (kProbeSphereLayer + 1));
    holder->AppendComponentNoAwake(*probe);
    return true;
}

// The projector's shader, cookie and material, and the unlit material that ignores projectors.
bool AddProjectorAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    const std::pair<int64_t, std::vector<uint8_t> (*)()> shaders[] = {
        {kCookieShaderLocalID, &SampleProjectorCookieShaderBytes}, {kCleanShaderLocalID, &SampleUnlitIgnoresProjectorsShaderBytes}};
    for (const auto& [localID, bytes] : shaders)
    {
        // An early return leaves the assets made so far in the builder; the failure travels up
        // through the callback's result.
        if (assets.Create<Shader>(localID) == nullptr)
            return false;
        assets.SetWrittenData(localID, bytes());
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    Texture2D* cookie = assets.Create<Texture2D>(kCookieTextureLocalID);
    if (cookie == nullptr || !cookie->InitTexture(2, 2, kTexFormatRGBA32, 0, 1))
        return false;
    cookie->SetName("ProjectorCookie");
    // Point-sampled and clamped, the same values FillSquareRenderTexture uses. Filtering would
    // blur the borders between the four cookie quarters, and repeating would bring in the opposite
    // edge.
    cookie->GetSettingsForWriting().m_FilterMode = 0;
    cookie->GetSettingsForWriting().m_WrapU = cookie->GetSettingsForWriting().m_WrapV = 1;
    TexturePixelStore* store = cookie->GetTexData();
    if (store == nullptr || store->pixels.size() < 16)
        return false;
    // Rows from -z; texels (0, 0) and (1, 1) dark.
    const uint8_t dark = uint8_t(std::lround(kProjectorCookieDark * 255.0f));
    // Texels run along x first, so 0 is (0, 0) and 3 is (1, 1): the dark pair lies on one diagonal
    // and the white pair on the other. The condition spares channel 3, so alpha stays 255 in the
    // dark texels too.
    for (size_t texel = 0; texel < 4; ++texel)
        for (size_t channel = 0; channel < 4; ++channel)
            store->pixels[texel * 4 + channel] = channel < 3 && (texel == 0 || texel == 3) ? dark : uint8_t(255);
    Material* material = assets.Create<Material>(kCookieMaterialLocalID);
    if (material == nullptr)
        return false;
    material->SetName("ProjectorCookie");
    material->SetShaderInstanceID(assets.InstanceIDOf(kCookieShaderLocalID));
    // After the opaque geometry it darkens, still among the opaque queues.
    material->SetCustomRenderQueue(kProjectorRenderQueue);
    FastPropertyName cookieProperty;
    InitFastPropertyName(cookieProperty, "_ShadowTex");
    // The material names the texture by ID. Both are in this file, so the texture only has to be
    // created earlier.
    OrvanTexEnv cookieTexture;
    cookieTexture.m_Texture = assets.InstanceIDOf(kCookieTextureLocalID);
    material->GetSavedProperties().m_TexEnvs[cookieProperty] = cookieTexture;
    // This material uses the second shader of the table above, so the cube drawn with it stays
    // unchanged where the cookie darkens the floor.
    if (!AddMaterial(assets, kCleanMaterialLocalID, "CleanCube", ColorRGBAf(kCleanCubeColour[0], kCleanCubeColour[1], kCleanCubeColour[2], 1.0f),
            kCleanShaderLocalID))
        return false;
    for (int64_t localID : {kCookieTextureLocalID, kCookieMaterialLocalID, kCleanMaterialLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

// The lamp's lens flare: its shader, a white texture and the flare of one element.
bool AddFlareAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    Shader* shader = assets.Create<Shader>(kFlareShaderLocalID);
    Texture2D* texture = assets.Create<Texture2D>(kFlareTextureLocalID);
    Flare* flare = assets.Create<Flare>(kFlareLocalID);
    if (shader == nullptr || texture == nullptr || flare == nullptr || !texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1))
        return false;
    assets.SetWrittenData(kFlareShaderLocalID, SampleFlareShaderBytes());
    texture->SetName("FlareWhite");
    texture->GetSettingsForWriting().m_FilterMode = 0;
    TexturePixelStore* store = texture->GetTexData();
    if (store == nullptr || store->pixels.size() < 16)
        return false;
    // A white texture leaves the flare's look to the element's colour.
    std::memset(store->pixels.data(), 255, 16);
    flare->SetName("LampFlare");
    flare->m_FlareTexture = assets.InstanceIDOf(kFlareTextureLocalID);
    // Neither fog nor the lamp's warm colour alters the flare, so it keeps the element's colour
    // even when the effects turn the scene's fog on.
    flare->m_UseFog = 0;
    FlareElement element;
    element.position = 1.0f;
    element.size = kFlareElementSize;
    element.color = ColorRGBAf(kFlareElementColour[0], kFlareElementColour[1], kFlareElementColour[2], 1.0f);
    element.useLightColor = 0;
    element.zoom = 0;
    flare->m_Elements.push_back(element);
    // This shader has nothing to do with the flare: the quad of AddCubeCapture uses it to show one
    // face of the captured cube. It must be made in every variant, as that quad is.
    if (assets.Create<Shader>(kCubeFaceUpShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kCubeFaceUpShaderLocalID, SampleCubeFaceUpShaderBytes());
    for (int64_t localID : {kFlareShaderLocalID, kFlareTextureLocalID, kFlareLocalID, kCubeFaceUpShaderLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

// The shiny sphere's shader and material and the blended probes' cubemaps.
bool AddBlendedProbeAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    // The shader comes first because the sphere's material looks it up by ID. The two cubemaps
    // below are those AddBlendedProbes gives its probes.
    if (assets.Create<Shader>(kProbeBlendShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kProbeBlendShaderLocalID, SampleProbeBlendShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kProbeBlendShaderLocalID));
    if (!AddMaterial(assets, kShinySphereMaterialLocalID, "ShinySphere", ColorRGBAf(1, 1, 1, 1), kProbeBlendShaderLocalID))
        return false;
    preload.GetAssets().push_back(assets.InstanceIDOf(kShinySphereMaterialLocalID));
    return AddColourCubemap(assets, preload, kRedCubemapLocalID, "RedProbeColour", kRedProbeColour) &&
           AddColourCubemap(assets, preload, kBlueCubemapLocalID, "BlueProbeColour", kBlueProbeColour);
}

// The projector straight over the floor and the cube reaching into its square that it leaves clean.
bool AddProjector(SampleFileBuilder& scene)
{
    // The projector hangs over the floor at kProjectorHeight and is pitched by 90 degrees, so it
    // looks down; kProjectorCentre is a pair of x and z.
    GameObject* gameObject = AddObject(scene, kProjectorLocalID, "CookieProjector", Vector3f(kProjectorCentre[0], kProjectorHeight, kProjectorCentre[1]),
        PitchYaw(90.0f, 0.0f));
    Projector* projector = gameObject != nullptr ? scene.Create<Projector>(kProjectorLocalID + 2) : nullptr;
    if (projector == nullptr)
        return false;
    projector->Reset();
    projector->m_Orthographic = 1;
    // The size is measured from the middle to an edge, so the projected square spans twice this
    // value, from the centre minus it to the centre plus it.
    projector->m_OrthographicSize = kProjectorSize;
    projector->m_NearClipPlane = 0.1f;
    // The floor lies at the projector's height below it, and the extra unit keeps it well inside
    // the far plane.
    projector->m_FarClipPlane = kProjectorHeight + 1.0f;
    projector->m_Material = scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kCookieMaterialLocalID);
    gameObject->AppendComponentNoAwake(*projector);
    // Places the unit cube so that its right face is kCleanCubeReach inside the square's left
    // edge. With a centre of 0, a size of 2 and a reach of 0.25 its middle is at x = -2.25 and its
    // right face at -1.75. The height of 0.5 rests it on the floor.
    const float cube[3] = {kProjectorCentre[0] - kProjectorSize + kCleanCubeReach - 0.5f, 0.5f, kProjectorCentre[1]};
    if (!AddMeshObject(scene, kCleanCubeLocalID, "CleanCube", cube, true, kCleanMaterialLocalID))
        return false;
    auto* renderer = dynamic_cast<MeshRenderer*>(InstanceIdToObject(scene.InstanceIDOf(kCleanCubeLocalID + 3)));
    if (renderer == nullptr)
        return false;
    renderer->SetShadowCastingMode(0);
    renderer->SetReceiveShadows(false);
    return true;
}

template<class T>
zorbel::Ref<T> Wrapped(Object& object)
{
    // Script fields hold managed references, so a native object has to be wrapped before it can be
    // assigned. T must be the managed class that matches the native object.
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}

// An 8-bit square render texture of the description's other fields, point-sampled and clamped.
void FillSquareRenderTexture(RenderTexture& target, const char* name, int32_t size, RenderTextureDesc desc)
{
    target.SetName(name);
    // The description is a copy, so the caller's stays as it was. Size and colour format are
    // overwritten here; a caller sets the other fields beforehand, such as the cube dimension or
    // the depth format.
    desc.width = size;
    desc.height = size;
    desc.colorFormat = kRTFormatARGB32;
    target.SetRenderTextureDesc(desc);
    target.SetFilterMode(0);
    target.SetWrapMode(1);
}

// The capturing camera with its script, its cube render texture and the locked cubemap, and the quad showing face 4.
bool AddCubeCapture(SampleFileBuilder& scene, LevelScripts& scripts)
{
    GameObject* gameObject = AddObject(scene, kCubeCameraLocalID, "CubeCamera",
        Vector3f(kCubeCapturePosition[0], kCubeCapturePosition[1], kCubeCapturePosition[2]), Quaternionf(0, 0, 0, 1));
    Camera* camera = gameObject != nullptr ? scene.Create<Camera>(kCubeCameraLocalID + 2) : nullptr;
    // The target, the cubemap and the material are scene objects without a game object. The
    // material cannot sit with the global ones without pointing from there into the scene, since
    // the texture it shows is made here.
    RenderTexture* target = scene.Create<RenderTexture>(kCaptureCubeLocalID);
    Cubemap* locked = scene.Create<Cubemap>(kLockedCubeLocalID);
    Material* material = scene.Create<Material>(kCubeFaceMaterialLocalID);
    if (camera == nullptr || target == nullptr || locked == nullptr || material == nullptr)
        return false;
    gameObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    camera->SetOrthographic(false);
    camera->SetClearFlags(kProbeClearSolidColour);
    camera->SetBackgroundColor(ColorRGBAf(kCubeCaptureColour[0], kCubeCaptureColour[1], kCubeCaptureColour[2], 1.0f));
    // Disabled, so it is not drawn with the frame's other cameras; the capture script on the same
    // object decides when it renders into the cube.
    camera->SetEnabledInternal(false);
    RenderTextureDesc desc;
    desc.dimension = kTexDimCUBE;
    desc.flags = 0;
    FillSquareRenderTexture(*target, "CaptureCube", kCaptureCubeSize, desc);
    if (!locked->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE))
        return false;
    locked->SetName("LockedCube");
    locked->SetStoredReadable(false);
    material->SetName("CubeFaceQuad");
    material->SetShaderInstanceID(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kCubeFaceUpShaderLocalID));
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    OrvanTexEnv face;
    // The texture is named by this scene's own ID and the shader by one from the global assets, as
    // the two come from different files.
    face.m_Texture = scene.InstanceIDOf(kCaptureCubeLocalID);
    material->GetSavedProperties().m_TexEnvs[mainTex] = face;
    // Add returns an untyped script reference. The cast gives access to the script's own fields
    // and is null if the script could not be made.
    auto* capture = dynamic_cast<Game::CubemapCapture*>(
        static_cast<Managed::System::Object*>(scripts.Add(*gameObject, kCubeCameraLocalID + 3, Game::CubemapCapture::StaticClass())));
    if (capture == nullptr)
        return false;
    capture->target = Wrapped<Managed::OrvanEngine::RenderTexture>(*target);
    capture->locked = Wrapped<Managed::OrvanEngine::Cubemap>(*locked);
    // Chooses the overload with a fill function and a ready instance ID; the other one can only
    // take a cube or the floor and a global material.
    if (!AddMeshObject(scene, kCubeFaceQuadLocalID, "CubeFaceQuad", kCubeFaceQuadCentre, &FillFacingQuadMesh, scene.InstanceIDOf(kCubeFaceMaterialLocalID)))
        return false;
    auto* renderer = dynamic_cast<MeshRenderer*>(InstanceIdToObject(scene.InstanceIDOf(kCubeFaceQuadLocalID + 3)));
    if (renderer == nullptr)
        return false;
    renderer->SetShadowCastingMode(0);
    renderer->SetReceiveShadows(false);
    return true;
}

// Needed by the deferred variants and by the effects, whose director switches to deferred
// rendering later. FillDeferredManagers refers to these shaders, so both run under the same flag.
bool AddDeferredAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    if (!AddReflectionCubemap(assets, preload))
        return false;
    // The first three go into the built-in shader settings; the stencil shader is instead
    // registered by name with the script mapper.
    const std::pair<int64_t, std::vector<uint8_t> (*)()> shaders[] = {{kDeferredShadingShaderLocalID, &SampleDeferredShadingShaderBytes},
        {kLegacyDeferredShaderLocalID, &SampleLegacyDeferredShaderBytes}, {kDeferredReflectionsShaderLocalID, &SampleDeferredReflectionsShaderBytes},
        {kStencilWriteShaderLocalID, &StencilWriteShaderBytes}};
    for (const auto& [localID, bytes] : shaders)
    {
        if (assets.Create<Shader>(localID) == nullptr)
            return false;
        assets.SetWrittenData(localID, bytes());
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    return true;
}

// The probes with only their constant terms: red on the left, blue on the right.
bool AddLightProbes(SampleFileBuilder& scene, LightmapSettings& lightmaps)
{
    LightProbes* probes = scene.Create<LightProbes>(kLightProbesLocalID);
    if (probes == nullptr)
        return false;
    probes->SetName("LightingProbes");
    BuildLightProbeGrid(probes->m_Data, Vector3f(kProbeGroupMin[0], kProbeGroupMin[1], kProbeGroupMin[2]),
        Vector3f(kProbeGroupStep[0], kProbeGroupStep[1], kProbeGroupStep[2]), 2, 2, 2);
    // Two steps along each axis make 8 probes. Taking the colour from the lowest bit counts on the
    // grid being numbered along x first, so that 0, 2, 4 and 6 are on the left and 1, 3, 5 and 7
    // on the right.
    for (size_t i = 0; i < probes->m_Data.m_Positions.size(); ++i)
    {
        const float* colour = (i & 1) == 0 ? kProbeLeftColour : kProbeRightColour;
        LightProbeSH sh;
        // All coefficients are cleared before the constant one is set for each channel, so a probe
        // gives the same light in every direction and the sphere's colour depends on its position
        // alone.
        sh.SetZero();
        for (int channel = 0; channel < 3; ++channel)
            sh.Get(channel, 0) = colour[channel];
        probes->m_BakedCoefficients.push_back(sh);
        // Coefficients and occlusion are lists parallel to the positions, so each probe adds one
        // entry to both.
        probes->m_BakedLightOcclusion.push_back(LightProbeOcclusion());
    }
    // The lightmap settings are the scene's link to its probes, which is why they must be created
    // before this call.
    lightmaps.m_LightProbes = scene.InstanceIDOf(kLightProbesLocalID);
    return true;
}

// A sphere of kProbeSphereRadius from start, moved kProbeSphereStep along x every update, lit by probes as `probeFlags`
// ask (renderer flag bits), casting and receiving no shadow.
bool AddMovingSphere(SampleFileBuilder& scene, LevelScripts& scripts, int64_t localID, const char* name, const float (&start)[3],
    int64_t materialLocalID, uint32_t layer, uint32_t probeFlags, float step = kProbeSphereStep)
{
    GameObject* gameObject = AddObject(scene, localID, name, Vector3f(start[0], start[1], start[2]), Quaternionf(0, 0, 0, 1));
    MeshFilter* filter = scene.Create<MeshFilter>(localID + 2);
    MeshRenderer* renderer = scene.Create<MeshRenderer>(localID + 3);
    Mesh* mesh = scene.Create<Mesh>(localID + 4);
    // The caller's block has to leave localID + 5 free as well: the mover script goes there, after
    // the mesh at +4.
    if (gameObject == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr)
        return false;
    gameObject->SetLayer(layer);
    mesh->SetName(name);
    // The sphere's vertices are white, so a shader that multiplies by vertex colour leaves the
    // material's colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    FillSphereMesh(*mesh, kProbeSphereRadius, white);
    mesh->m_IsReadable = false;
    filter->SetSharedMesh(scene.InstanceIDOf(localID + 4));
    gameObject->AppendComponentNoAwake(*filter);
    renderer->Reset();
    FillSampleSpriteRendererFields(*renderer, scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, materialLocalID));
    // Set after the reset and the sample fields, and combined with the flags they left. The
    // light-probe sphere passes the bit for blended light probes, the shiny one that for blended
    // reflection probes.
    renderer->GetRendererData().flags |= probeFlags;
    renderer->SetShadowCastingMode(0);
    renderer->SetReceiveShadows(false);
    gameObject->AppendComponentNoAwake(*renderer);
    auto* mover = dynamic_cast<Game::TrailMover*>(
        static_cast<Managed::System::Object*>(scripts.Add(*gameObject, localID + 5, Game::TrailMover::StaticClass())));
    if (mover == nullptr)
        return false;
    mover->stepX = step;
    return true;
}

// The sphere has a layer that the sun, the lamp and the bulb leave out, so its colour comes from
// the probes. With effects on it takes a different start and a different step.
bool AddProbeSphere(SampleFileBuilder& scene, LevelScripts& scripts, bool effects)
{
    // Blended light probes.
    return AddMovingSphere(scene, scripts, kProbeSphereLocalID, "ProbeSphere", effects ? kEffectsProbeSphereStart : kProbeSphereStart,
        kProbeSphereMaterialLocalID, kProbeSphereLayer, 1u << kRendererLightProbeUsageShift, effects ? kEffectsProbeSphereStep : kProbeSphereStep);
}

// The red and the blue baked probe side by side, and the shiny sphere moving from one into the other.
bool AddBlendedProbes(SampleFileBuilder& scene, LevelScripts& scripts)
{
    // Blended reflection probes.
    return AddCustomProbe(scene, kRedProbeLocalID, "RedProbe", kRedProbeCentre, kBlendProbeSize, 0.0f, kRedCubemapLocalID) &&
           AddCustomProbe(scene, kBlueProbeLocalID, "BlueProbe", kBlueProbeCentre, kBlendProbeSize, 0.0f, kBlueCubemapLocalID) &&
           AddMovingSphere(scene, scripts, kShinySphereLocalID, "ShinySphere", kShinySphereStart, kShinySphereMaterialLocalID, 0,
               1u << kRendererReflectionProbeUsageShift);
}

Managed::OrvanEngine::Vector3 ManagedVector(const float (&v)[3])
{
    return Managed::OrvanEngine::Vector3{v[0], v[1], v[2]};
}

// This camera exists for its view, not for a picture: the script beside it watches three spheres
// with it and turns it by a fixed angle.
bool AddWatchCamera(SampleFileBuilder& scene, LevelScripts& scripts)
{
    GameObject* gameObject = AddObject(scene, kWatchCameraLocalID, "Watch Camera",
        Vector3f(kWatchCameraPosition[0], kWatchCameraPosition[1], kWatchCameraPosition[2]), Quaternionf(0, 0, 0, 1));
    Camera* camera = gameObject != nullptr ? scene.Create<Camera>(kWatchCameraLocalID + 2) : nullptr;
    if (camera == nullptr)
        return false;
    gameObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    camera->SetOrthographic(false);
    camera->SetFieldOfView(kLightingCameraFieldOfView);
    // It clears nothing and draws no layer, so it leaves the image of the main camera untouched
    // although it is enabled. Its depth of -1 puts it ahead of cameras with a higher depth.
    camera->SetClearFlags(kCameraClearNothing);
    camera->SetCullingMask(0);
    camera->SetDepth(-1.0f);
    auto* watcher = dynamic_cast<Game::CullingGroupWatcher*>(
        static_cast<Managed::System::Object*>(scripts.Add(*gameObject, kWatchCameraLocalID + 3, Game::CullingGroupWatcher::StaticClass())));
    if (watcher == nullptr)
        return false;
    watcher->sphere0 = ManagedVector(kWatchSpheres[0]);
    watcher->sphere1 = ManagedVector(kWatchSpheres[1]);
    watcher->sphere2 = ManagedVector(kWatchSpheres[2]);
    watcher->radius = kWatchSphereRadius;
    watcher->nearBand = kWatchBands[0];
    watcher->farBand = kWatchBands[1];
    watcher->turnDegrees = kWatchTurnDegrees;
    return true;
}

// Points the deferred passes at the stage's own shaders. It needs AddDeferredAssets to have been
// chosen too, or the IDs stored here would name nothing in the global assets.
void FillDeferredManagers(SampleFileBuilder& managers, GraphicsSettings& graphics)
{
    TestPathPersistentManager& ids = managers.Session().Manager();
    const std::pair<int, int64_t> settings[] = {{GraphicsSettings::kDeferred, kDeferredShadingShaderLocalID},
        {GraphicsSettings::kDeferredReflections, kDeferredReflectionsShaderLocalID}, {GraphicsSettings::kLegacyDeferred, kLegacyDeferredShaderLocalID}};
    for (const auto& [kind, localID] : settings)
    {
        // The mode and the shader belong together: the shader is given for the custom mode, so
        // each entry gets both.
        BuiltinShaderSettings& entry = graphics.GetBuiltinShaderSettings(kind);
        entry.m_Mode = kCustomShaderMode;
        entry.m_Shader = ids.GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, localID);
    }
    // The camera stack keeps HDR values only where the tier allows them.
    for (int tier = 0; tier < 3; ++tier)
        graphics.GetTierSettings(tier).useHDR = true;
    // A manager's local ID is its index plus one. Registering the shader under its name lets it be
    // found by that name at run time.
    if (auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1))))
        mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kStencilWriteShaderLocalID), kStencilWriteShaderName);
}

// Changes the managers MakeBootData has made. If the graphics or quality settings are missing, it
// logs an error and changes nothing here; the caller gets no result.
void FillLightingManagers(SampleFileBuilder& managers, LightingVariant variant, bool deferredShaders)
{
    const bool plain = variant == LightingVariant::kPlain;
    auto* graphics = dynamic_cast<GraphicsSettings*>(InstanceIdToObject(managers.InstanceIDOf(kGraphicsSettingsIndex + 1)));
    auto* quality = dynamic_cast<QualitySettings*>(InstanceIdToObject(managers.InstanceIDOf(kQualitySettingsIndex + 1)));
    QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    if (graphics == nullptr || level == nullptr)
    {
        ErrorString("The lighting stage needs the graphics and quality settings of the global managers.");
        return;
    }
    // Screen-space shadows, halos and lens flares are engine passes without a material in the
    // scene, so their shaders are set here in custom mode.
    BuiltinShaderSettings& screen = graphics->GetBuiltinShaderSettings(kScreenSpaceShadowsSetting);
    screen.m_Mode = kCustomShaderMode;
    screen.m_Shader = managers.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kScreenShadowShaderLocalID);
    BuiltinShaderSettings& halo = graphics->GetBuiltinShaderSettings(GraphicsSettings::kLightHalo);
    halo.m_Mode = kCustomShaderMode;
    halo.m_Shader = managers.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kHaloShaderLocalID);
    BuiltinShaderSettings& flare = graphics->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare);
    flare.m_Mode = kCustomShaderMode;
    flare.m_Shader = managers.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kFlareShaderLocalID);
    // All three tiers are changed, so the result does not depend on the tier a device is given.
    for (int tier = 0; tier < 3; ++tier)
        graphics->GetTierSettings(tier).useCascadedShadowMaps = true;
    // Four leaves room for each of the stage's four lights to be drawn per pixel.
    level->pixelLightCount = 4;
    // The plain variant switches shadows off here alone; its lights still carry their shadow types
    // and strengths, so the same scene serves both cases.
    level->shadows = plain ? 0 : 2;
    level->shadowResolution = kLowShadowResolution;
    level->shadowCascades = 2;
    level->shadowDistance = 20.0f;
    // The mirror's probe is a realtime one and would not be refreshed without this.
    level->realtimeReflectionProbes = true;
    // The cube copy and blur shaders appear in no material of the stage, so the name table is how
    // they are reached.
    if (auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1))))
        for (const auto& [localID, name] : {std::pair{kCubeCopyShaderLocalID, kCubeCopyShaderName}, std::pair{kCubeBlurShaderLocalID, kCubeBlurShaderName}})
            mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, localID), name);
    if (deferredShaders)
        FillDeferredManagers(managers, *graphics);
}

// Made only with effects on, the same condition under which AddLightingTarget creates the material
// that uses it.
bool AddTargetCopyShader(SampleFileBuilder& assets, PreloadData& preload)
{
    if (assets.Create<Shader>(kTargetCopyShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kTargetCopyShaderLocalID, FullScreenShaderBytes(kTargetCopyShaderName, "_MainTex", {ImageEffectShaderText("")}));
    preload.GetAssets().push_back(assets.InstanceIDOf(kTargetCopyShaderLocalID));
    return true;
}

// "Main Camera" into the small target, and the camera that shows the target on the screen.
bool AddLightingTarget(SampleFileBuilder& scene, LevelScripts& scripts, Camera& mainCamera)
{
    RenderTexture* target = scene.Create<RenderTexture>(kLightingTargetLocalID);
    Material* material = scene.Create<Material>(kTargetCopyMaterialLocalID);
    GameObject* gameObject = AddObject(scene, kTargetDisplayCameraLocalID, "Target Display Camera", Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
    Camera* camera = gameObject != nullptr ? scene.Create<Camera>(kTargetDisplayCameraLocalID + 2) : nullptr;
    // Everything is tested before the main camera is redirected, so a failure here leaves that
    // camera drawing to the screen.
    if (target == nullptr || material == nullptr || camera == nullptr)
        return false;
    RenderTextureDesc desc;
    // The main camera draws the whole scene into this texture, which therefore asks for a depth
    // buffer; size and colour format follow in the next call.
    desc.depthFormat = 2;
    FillSquareRenderTexture(*target, "LightingTarget", kLightingTargetSize, desc);
    // From here on the main camera no longer reaches the screen by itself; the second camera has
    // to show the texture.
    mainCamera.SetTargetTextureID(scene.InstanceIDOf(kLightingTargetLocalID));
    material->SetName("TargetCopy");
    material->SetShaderInstanceID(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kSampleGlobalAssetsFileName, kTargetCopyShaderLocalID));
    gameObject->AppendComponentNoAwake(*camera);
    FillMainCamera(*camera);
    camera->SetBackgroundColor(ColorRGBAf(kLightingTargetBackdrop[0], kLightingTargetBackdrop[1], kLightingTargetBackdrop[2], 1.0f));
    // It draws no objects, just its background and what its script shows. The depth of 10 places
    // it after the main camera, so the texture already holds the current frame.
    camera->SetCullingMask(0);
    camera->SetDepth(10.0f);
    auto* display = dynamic_cast<Game::LightingTargetDisplay*>(
        static_cast<Managed::System::Object*>(scripts.Add(*gameObject, kTargetDisplayCameraLocalID + 3, Game::LightingTargetDisplay::StaticClass())));
    if (display == nullptr)
        return false;
    display->target = Wrapped<Managed::OrvanEngine::RenderTexture>(*target);
    display->copy = Wrapped<Managed::OrvanEngine::Material>(*material);
    // The script gets two places for the picture, one at its own size and one enlarged by the
    // given factor.
    display->shownLeft = kLightingTargetShownAt[0];
    display->shownTop = kLightingTargetShownAt[1];
    display->enlargedLeft = kLightingTargetEnlargedAt[0];
    display->enlargedTop = kLightingTargetEnlargedAt[1];
    display->enlargement = kLightingTargetEnlargement;
    return true;
}

// Takes two local IDs from kLightingPostProcessingLocalID on: the post-processing behaviour first,
// then the director that steers the effects.
bool AddLightingEffectsStack(LevelScripts& scripts, GameObject& camera, LightingEffects effects)
{
    if (scripts.Add(camera, kLightingPostProcessingLocalID, Game::PostProcessingBehaviour::StaticClass()) == nullptr)
        return false;
    auto* director = dynamic_cast<Game::LightingEffectsStageDirector*>(static_cast<Managed::System::Object*>(
        scripts.Add(camera, kLightingPostProcessingLocalID + 1, Game::LightingEffectsStageDirector::StaticClass())));
    if (director == nullptr)
        return false;
    // Off, steady and steady-off have modes of their own and any other value runs the phases.
    // kNone would land there too, so the caller must not call this without effects.
    director->mode = effects == LightingEffects::kOff ? Game::LightingEffectsStageDirector::EveryEffectOff
        : effects == LightingEffects::kSteady         ? Game::LightingEffectsStageDirector::SteadyEffects
        : effects == LightingEffects::kSteadyOff      ? Game::LightingEffectsStageDirector::SteadyEffectsOff
                                                      : Game::LightingEffectsStageDirector::Phases;
    return true;
}
}

// The depth view and the effects both put their scripts at kLightingPostProcessingLocalID on the
// main camera, so ask for one of them at a time.
DataFiles MakeLightingData(SampleDataSession& session, LightingVariant variant, bool depthView, LightingEffects effects)
{
    const bool stack = depthView || effects != LightingEffects::kNone;
    // The effects' director turns the camera deferred in its later phases.
    const bool deferredShaders = IsDeferredVariant(variant) || effects != LightingEffects::kNone;
    BootDataVariation variation;
    variation.spriteShaders = true;
    variation.sampleTextures = true;
    // The lambdas capture plain copies of the flags and are called from MakeBootData. The managers
    // and the assets are given the same deferredShaders value, which keeps settings and shaders in
    // step.
    variation.fillManagers = [variant, stack, deferredShaders](SampleFileBuilder& managers) {
        FillLightingManagers(managers, variant, deferredShaders);
        if (stack)
            MapPostProcessingStageShaders(managers);
    };
    // The chain stops at the first failure. The deferred assets and the copy shader count as
    // successful when they are not wanted, so the other variants pass without them.
    variation.addAssets = [deferredShaders, effects](SampleFileBuilder& assets, PreloadData& preload) {
        return AddLightingAssets(assets, preload) && AddProjectorAssets(assets, preload) && AddFlareAssets(assets, preload) &&
               AddBlendedProbeAssets(assets, preload) &&
               (!deferredShaders || AddDeferredAssets(assets, preload)) && (effects == LightingEffects::kNone || AddTargetCopyShader(assets, preload));
    };
    if (deferredShaders)
        variation.addDefaultResources = AddLightVolumeMeshes;
    // The boot files come first, in the same session, so that the scene can refer to the global
    // assets. An empty result means failure and is passed on as such.
    DataFiles files = MakeBootData(session, variation);
    if (files.empty())
        return {};
    SampleFileBuilder scene(session, "level0");
    if (!AddLightingCamera(scene, variant) || !AddMeshObject(scene, kFloorLocalID, "Floor", {0.0f, 0.0f, 0.0f}, false, kFloorMaterialLocalID) ||
        !AddMeshObject(scene, kSunCubeLocalID, "SunCube", kSunCubeCentre, true, kSunCubeMaterialLocalID) ||
        !AddMeshObject(scene, kLampCubeLocalID, "LampCube", kLampCubeCentre, true, kLampCubeMaterialLocalID) || !AddLights(scene) ||
        !AddMirror(scene) || !AddProjector(scene))
        return {};
    RenderSettings* environment = scene.Create<RenderSettings>(kRenderSettingsLocalID);
    LightmapSettings* lightmaps = scene.Create<LightmapSettings>(kLightmapSettingsLocalID);
    // The lightmap settings are tested before AddLightProbes gets them by reference, since it
    // writes the probes' ID into them.
    if (scene.Failed() || environment == nullptr || lightmaps == nullptr || !AddLightProbes(scene, *lightmaps))
        return {};
    // The scripts are stored with their fields, which only the managed runtime knows.
    LevelScripting scripting;
    // Declared after `scripting` and so destroyed before it. Both live until the function returns,
    // which is after the scene with its script fields has been written.
    LevelScripts scripts(scene, kScriptAssetLocalID);
    if (IsDeferredVariant(variant) && !AddReflectionProbe(scene))
        return {};
    // AddLightingCamera returned only success, so the object and its camera are found again by
    // their fixed IDs.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    auto* mainCamera = dynamic_cast<Camera*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraLocalID)));
    // The order matters: the runtime must be ready before a script is added, and `camera` is
    // tested before it is dereferenced further down. `mainCamera` is needed, and tested, only with
    // effects.
    if (!scripting.Ready() || !AddProbeSphere(scene, scripts, effects != LightingEffects::kNone) || !AddWatchCamera(scene, scripts) || !AddCubeCapture(scene, scripts) ||
        !AddBlendedProbes(scene, scripts) ||
        camera == nullptr ||
        (depthView && !AddPostProcessingCameraStack(scripts, *camera, kLightingPostProcessingLocalID, true, false, int32_t(Game::DebugViewMode::DepthView))) ||
        (effects != LightingEffects::kNone && !AddLightingEffectsStack(scripts, *camera, effects)) ||
        (effects != LightingEffects::kNone && (mainCamera == nullptr || !AddLightingTarget(scene, scripts, *mainCamera))))
    {
        ErrorString("The lighting stage's scripted objects could not be made.");
        return {};
    }
    // Fog is on only with the effects. Its range and colour are stored in every case but have no
    // influence while it is off.
    environment->m_Fog = effects != LightingEffects::kNone;
    environment->m_FogMode = kLinearFog;
    environment->m_LinearFogStart = kLightingFogStart;
    environment->m_LinearFogEnd = kLightingFogEnd;
    environment->m_FogColor = ColorRGBAf(kLightingFogColour[0], kLightingFogColour[1], kLightingFogColour[2], 1.0f);
    environment->m_FlareFadeSpeed = kFlareFadeSpeed;
    // No skybox, so the cameras' clear colours are what shows behind the objects.
    environment->m_SkyboxMaterial = 0;
    // Written last, because the calls above still fill in fields of objects already made; a change
    // after this line would not reach the file.
    files["level0"] = scene.Write();
    // The post-processing scripts need their resources file as well. Without it the whole set is
    // dropped rather than returned incomplete.
    if (stack && !AddPostProcessingResourcesFile(session, files))
        return {};
    return files;
}
}
