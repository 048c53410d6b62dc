/*
 * Feeds the texture streaming manager with scene data and passes quality settings and the frame
 * tick on to it. The install function fills a table of scene callbacks, adds streaming entries to
 * the quality services and sets the per-frame hook. The helpers in the anonymous namespace are
 * reached only through that table, and they append to arrays the caller owns. Meshes, materials
 * and cameras arrive as instance IDs, so each is resolved and type-checked before it is cast, and
 * one that fails is skipped.
 */
#include "Runtime/Player/Frame/PlayerFrameTextureStreaming.h"

#include <cmath>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Shaders/Material.h"

namespace
{
bool IsRendererActive(Renderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    // A renderer without a game object counts as inactive, and the null test has to come first
    // because IsActive is called through that pointer.
    return gameObject != nullptr && gameObject->IsActive() && renderer.GetEnabled();
}

void GetRendererBounds(Renderer& renderer, Vector3f& center, Vector3f& extents)
{
    const AABB& bounds = renderer.GetTransformInfo().worldAABB;
    center = bounds.m_Center;
    extents = bounds.m_Extent;
}

// UV density of a texture on the mesh: the mesh's UV metric scaled by the transform's axes,
// over the tiling area.
float UVDensity(const Mesh& mesh, int uvSet, const Matrix4x4f& matrix, float scaleX, float scaleY)
{
    const float area = scaleX * scaleY;
    // Written as a negated comparison so that a NaN area also takes the fallback. A tiling of 4 by
    // 2 gives area 8 and goes on to the division; a tiling of -1 by 1 gives -1 and returns 1, as
    // does a zero scale, which would otherwise divide by zero.
    if (!(area > 1e-6f))
        return 1.0f;
    const float density = mesh.GetMeshMetric(uvSet) * Magnitude(matrix.GetAxisX()) * Magnitude(matrix.GetAxisY())
        * Magnitude(matrix.GetAxisZ()) / area;
    // A density near zero, from a mesh metric of 0 or a transform axis collapsed to zero length,
    // is replaced by 1 so the result is not vanishingly small.
    return density < 1e-6f ? 1.0f : density;
}

// Appends the textures one renderer uses, each with its UV density: first those of its materials,
// then its lightmaps. Renderers of other types, and those whose mesh does not resolve, add
// nothing.
void CollectTextureRefs(Renderer& renderer, dynamic_array<StreamingTextureRef>& refs)
{
    TextureStreamingManager* manager = GetTextureStreamingManagerPtr();
    if (manager == nullptr || !renderer.Is<MeshRenderer>())
        return;
    Object* meshObject = FindLiveObject(static_cast<MeshRenderer&>(renderer).GetSharedMeshID());
    if (meshObject == nullptr || !meshObject->Is<Mesh>())
        return;
    const Mesh& mesh = static_cast<const Mesh&>(*meshObject);
    const Matrix4x4f& matrix = renderer.GetTransformInfo().worldMatrix;
    const VertexData& vertices = mesh.GetSharedMeshData().vertexData;
    // A channel dimension of 0 means the mesh has no such UV set.
    const bool uv0 = vertices.GetChannel(kShaderChannelTexCoord0).dimension > 0;
    const bool uv1 = vertices.GetChannel(kShaderChannelTexCoord1).dimension > 0;
    if (uv0)
    {
        for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        {
            Object* materialObject = FindLiveObject(renderer.GetMaterialID(i));
            // An unresolved material skips only its own slot; the remaining materials and the
            // lightmaps are still collected.
            if (materialObject == nullptr || !materialObject->Is<Material>())
                continue;
            // Every saved texture entry is passed on with its own tiling, so two entries sharing a
            // texture can give different densities.
            for (const auto& [name, env] : static_cast<Material&>(*materialObject).GetSavedProperties().m_TexEnvs)
                manager->AddTextureRef(env.m_Texture, UVDensity(mesh, 0, matrix, env.m_Scale.x, env.m_Scale.y), refs);
        }
    }
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const RendererData& data = renderer.GetRendererData();
    // The index test keeps the array access below in range: with 3 lightmaps, index 2 is the last
    // accepted, and a larger one means no lightmap references.
    if ((uv0 || uv1) && lightmaps != nullptr && data.lightmapIndex < lightmaps->m_Lightmaps.size())
    {
        const LightmapData& lightmap = lightmaps->m_Lightmaps[data.lightmapIndex];
        const float density = UVDensity(mesh, 1, matrix, data.lightmapScaleOffset.x, data.lightmapScaleOffset.y);
        // Both maps are sampled with the same scale and offset, so one density serves for the two.
        manager->AddTextureRef(lightmap.m_Lightmap, density, refs);
        manager->AddTextureRef(lightmap.m_DirLightmap, density, refs);
    }
}

void AppendCameras(const dynamic_array<int32_t>& ids, dynamic_array<StreamingCamera>& cameras)
{
    for (int32_t id : ids)
    {
        Object* object = FindLiveObject(id);
        if (object == nullptr || !object->Is<Camera>())
            continue;
        const Camera& camera = static_cast<const Camera&>(*object);
        StreamingCamera entry;
        const Vector3f position = camera.GetPosition();
        entry.x = position.x;
        entry.y = position.y;
        entry.z = position.z;
        entry.fieldOfView = camera.GetFieldOfView();
        // The cast drops any fraction, so a height of 719.5 becomes 719.
        entry.pixelHeight = static_cast<int32_t>(camera.GetPixelRect().height);
        cameras.push_back(entry);
    }
}

void CollectCameras(dynamic_array<StreamingCamera>& cameras)
{
    // Asks for the registry only if it exists, so collecting cameras does not create one; without
    // it the list stays as it was.
    CameraRegistry* registry = GetCameraRegistryIfCreated();
    if (registry == nullptr)
        return;
    AppendCameras(registry->GetOnscreenCameras(), cameras);
    AppendCameras(registry->GetOffscreenCameras(), cameras);
}

void CollectSceneRenderers(dynamic_array<Renderer*>& renderers)
{
    dynamic_array<Object*> objects(kMemTextureStreaming);
    CollectLiveObjectsOfType(Renderer::GetClassTypeStatic(), objects, true);
    for (Object* object : objects)
    {
        // The cast needs no check of its own because the collection above was filtered by the
        // Renderer type.
        Renderer* renderer = static_cast<Renderer*>(object);
        if (renderer->IsRegistered())
            renderers.push_back(renderer);
    }
}
}

// Must run once the manager exists: without one it returns before installing anything, the quality
// entries and the frame hook included.
void InstallTextureStreamingFrameServices()
{
    TextureStreamingManager* manager = GetTextureStreamingManagerPtr();
    if (manager == nullptr)
        return;
    TextureStreamingSceneServices scene;
    scene.isRendererActive = &IsRendererActive;
    scene.getRendererBounds = &GetRendererBounds;
    scene.collectTextureRefs = &CollectTextureRefs;
    scene.findRenderer = [](int32_t instanceID) -> Renderer* {
        Object* object = FindLiveObject(instanceID);
        // An ID that now belongs to an object of another type gives null, as a dead one does.
        return object != nullptr && object->Is<Renderer>() ? static_cast<Renderer*>(object) : nullptr;
    };
    scene.getRendererSlot = [](Renderer& renderer) { return renderer.GetTextureStreamingSlot(); };
    scene.setRendererSlot = [](Renderer& renderer, int32_t slot) { renderer.SetTextureStreamingSlot(slot); };
    scene.collectSceneRenderers = &CollectSceneRenderers;
    scene.collectCameras = &CollectCameras;
    manager->SetSceneServices(scene);

    // Works on a copy of the current services and stores it back, so entries set elsewhere
    // survive; building a fresh table would wipe them.
    QualityServices quality = GetQualityServices();
    quality.setStreamingActive = [](bool active) {
        // The manager is looked up on each call instead of being captured, so the callback does
        // nothing when there is no manager.
        if (TextureStreamingManager* m = GetTextureStreamingManagerPtr())
            m->SetActive(active);
    };
    quality.setStreamingMemoryBudget = [](uint64_t bytes) {
        if (TextureStreamingManager* m = GetTextureStreamingManagerPtr())
            m->SetMemoryBudget(bytes);
    };
    quality.getStreamingRenderersPerFrame = [] {
        TextureStreamingManager* m = GetTextureStreamingManagerPtr();
        // Without a manager the getter still answers, with the default slice size.
        return m != nullptr ? m->GetRenderersPerFrame() : int32_t(kStreamingDefaultRenderersPerSlice);
    };
    quality.setStreamingRenderersPerFrame = [](int32_t count) {
        if (TextureStreamingManager* m = GetTextureStreamingManagerPtr())
            m->SetRenderersPerFrame(count);
    };
    SetQualityServices(quality);

    GetPlayerFrameServices().updateTextureStreaming = [] {
        if (TextureStreamingManager* m = GetTextureStreamingManagerPtr())
            m->Update();
    };
}
