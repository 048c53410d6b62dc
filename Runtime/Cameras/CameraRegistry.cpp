/*
 * Keeps two lists of camera instance IDs, one for cameras drawing to the screen and one for
 * cameras with a target texture, and runs the loops that cull and draw them. A loop first offers
 * its list to the scriptable pipeline; if that declines, it copies the list, groups the copy into
 * stacks and takes the cameras one by one through culling, drawing and clean-up, using the hooks
 * in the shared services table. m_IsRenderingCameras separates the two modes: while it is set, Add
 * and Remove only fill the pending lists, and a loop has to clear it before ApplyPendingLists
 * merges them.
 */
#include "Runtime/Cameras/CameraRegistry.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCullingScenes.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Null until CreateCameraRegistry runs and again after DestroyCameraRegistry.
CameraRegistry* s_CameraRegistry = nullptr;

// Turns a stored ID back into a camera at the moment of use. The result can be null even for an ID
// that is still listed, so callers test it or pass the null on.
Camera* ResolveCamera(int32_t id)
{
    // 0 is the "no camera" value that m_CurrentCamera also uses.
    if (id == 0)
        return nullptr;
    Object* object = InstanceIdToObject(id);
    // The type check keeps the static_cast below valid should the ID name an object that is not a
    // camera.
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(Camera::GetClassTypeStatic()))
        return nullptr;
    return static_cast<Camera*>(object);
}

// Drops every occurrence of the ID in one pass and keeps the order of the rest. Erasing 5 from {5,
// 7, 5, 9} moves 7 and 9 to the front, leaves kept at 2 and cuts the list to {7, 9}. An ID that is
// not listed changes nothing.
void EraseAll(dynamic_array<int32_t>& list, int32_t id)
{
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] != id)
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

// Inserts by appending and then rotating the tail by one place. Putting 9 at index 1 of {1, 2, 4}
// gives {1, 2, 4, 9} and then {1, 9, 2, 4}. The index may be at most the old size.
void InsertAt(dynamic_array<int32_t>& list, size_t index, int32_t id)
{
    list.push_back(id);
    std::rotate(list.begin() + long(index), list.end() - 1, list.end());
}
}

CameraLoopServices& GetCameraLoopServices()
{
    // Built on the first call and shared from then on, so the owners of the hooks can fill their
    // entries before any registry exists.
    static CameraLoopServices services;
    return services;
}

CameraRegistry& GetCameraRegistry()
{
    // Code that runs before the graphics settings' class initialisation still finds one.
    if (s_CameraRegistry == nullptr)
        CreateCameraRegistry();
    return *s_CameraRegistry;
}

// Unlike GetCameraRegistry, this does not create one, so callers have to handle null.
CameraRegistry* GetCameraRegistryIfCreated()
{
    return s_CameraRegistry;
}

// May be called repeatedly: an existing registry is kept, while the render texture callbacks are
// installed on each call.
void CreateCameraRegistry()
{
    if (s_CameraRegistry == nullptr)
        s_CameraRegistry = ORVAN_NEW(CameraRegistry, kMemRenderer);
    InstallCameraRenderTextureCallbacks();
    CameraLoopServices& loop = GetCameraLoopServices();
    // Only an empty slot is filled, so a velocity hook set earlier stays. The lambda is needed
    // because UpdateCameraVelocity is overloaded; it picks the form that reads the frame time
    // itself.
    if (loop.updateCameraVelocity == nullptr)
        loop.updateCameraVelocity = [](Camera& camera) { UpdateCameraVelocity(camera); };
}

void DestroyCameraRegistry()
{
    // The global is cleared before the delete, so code reached from the destructor sees no
    // registry instead of one that is half torn down.
    CameraRegistry* registry = s_CameraRegistry;
    s_CameraRegistry = nullptr;
    ORVAN_DELETE(registry, kMemRenderer);
}

// Lists the camera, or queues it while a loop runs. Adding a camera that is already listed takes
// it out and sorts it in again, which is how a changed depth or target texture takes effect.
void CameraRegistry::Add(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    if (m_IsRenderingCameras)
    {
        // The latest request wins: an add cancels a removal queued earlier in the same loop.
        // Together with Remove, which clears the pending adds, this keeps an ID out of both
        // pending lists at once.
        EraseAll(m_PendingRemove, id);
        m_PendingAdd.push_back(id);
        return;
    }
    EraseAll(m_PendingAdd, id);
    EraseAll(m_PendingRemove, id);
    AddNow(camera);
}

// Puts the camera into the list that fits its present target, at its place by depth. Both lists
// are cleared of it first, because a camera whose target texture was set or taken away has to
// change lists and must not appear twice.
void CameraRegistry::AddNow(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    dynamic_array<int32_t>& list = camera.HasTargetTexture() ? m_OffscreenCameras : m_OnscreenCameras;
    // Before the first deeper camera, so equal depths keep the order they were added in.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Camera* listed = ResolveCamera(list[i]);
        // With listed depths -1, 0, 0, 5, a new camera of depth 0 stops at index 3, behind its
        // equals. An entry that no longer resolves has no depth to compare and is passed over.
        if (listed != nullptr && listed->GetDepth() > camera.GetDepth())
        {
            InsertAt(list, i, id);
            return;
        }
    }
    list.push_back(id);
}

// While a loop runs, the camera stays listed and counted until the loop ends; only the request is
// noted. A pending add of the same camera is dropped here, so adding and then removing it within
// one loop leaves it out.
void CameraRegistry::Remove(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    EraseAll(m_PendingAdd, id);
    EraseAll(m_PendingRemove, id);
    if (m_IsRenderingCameras)
    {
        m_PendingRemove.push_back(id);
        return;
    }
    RemoveNow(id);
}

void CameraRegistry::RemoveNow(int32_t id)
{
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    // If the current camera leaves, the front of the on-screen list takes its place, or 0 when
    // that list is empty. During a loop RenderOneCamera owns this value, so it is left alone.
    if (m_CurrentCamera == id && !m_IsRenderingCameras)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras[0];
}

// Merges what was requested during a loop. Each pending list is swapped into a local one before it
// is walked, so the member is already empty and the walk does not depend on it.
void CameraRegistry::ApplyPendingLists()
{
    // The swaps trade memory labels too: the taken lists carry the pending lists' own label, so the lists, which
    // live as long as the registry, never pass into frame-temporary memory.
    dynamic_array<int32_t> removals(m_PendingRemove.get_memory_label());
    removals.swap(m_PendingRemove);
    for (int32_t id : removals)
        RemoveNow(id);
    dynamic_array<int32_t> additions(m_PendingAdd.get_memory_label());
    additions.swap(m_PendingAdd);
    for (int32_t id : additions)
    {
        // A camera destroyed between its request and the end of the loop resolves to null and is
        // not listed.
        if (Camera* camera = ResolveCamera(id))
        {
            EraseAll(m_PendingAdd, id);
            AddNow(*camera);
        }
    }
}

Camera* CameraRegistry::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void CameraRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

int CameraRegistry::GetAllCamerasCount() const
{
    return int(m_OnscreenCameras.size() + m_OffscreenCameras.size());
}

// The capacity is compared with the full count before anything is written, so the array is either
// filled completely or left untouched. Entries that resolve to null still take a slot, which keeps
// the returned number equal to GetAllCamerasCount.
int CameraRegistry::GetAllCamerasImpl(Camera** out, int capacity) const
{
    const int count = GetAllCamerasCount();
    if (out == nullptr || capacity < count)
        return -1;
    int written = 0;
    for (int32_t id : m_OnscreenCameras)
        out[written++] = ResolveCamera(id);
    for (int32_t id : m_OffscreenCameras)
        out[written++] = ResolveCamera(id);
    return written;
}

// Takes one camera through a fixed sequence: open the culling scene, create results, cull, update
// velocity, draw, clear intermediate renderers, release the results, close the scene. The clean-up
// steps stand outside the enabled checks, so a camera disabled halfway still gives back what was
// taken for it.
void CameraRegistry::RenderOneCamera(CameraStack& stack, Camera& camera, void (*afterRender)())
{
    const CameraLoopServices& services = GetCameraLoopServices();
    if (services.beginCullingScene != nullptr)
        services.beginCullingScene(camera);
    // Both records are set before culling, so hooks and callbacks that ask for the current camera
    // get this one.
    stack.currentCamera = camera.GetInstanceID();
    m_CurrentCamera = camera.GetInstanceID();
    void* results = services.createCullResults != nullptr ? services.createCullResults() : nullptr;
    // Callbacks may disable the camera at each step.
    if (camera.GetEnabled() && services.cullCamera != nullptr)
        services.cullCamera(camera, results, kCameraCullingFlagsDefault);
    if (camera.GetEnabled())
    {
        if (services.updateCameraVelocity != nullptr)
            services.updateCameraVelocity(camera);
        if (services.renderCamera != nullptr)
        {
            services.renderCamera(camera, results, kCameraRenderFlagsDefault, afterRender);
            // Shaders whose programs failed in this camera are repaired before the next one draws.
            ProcessFailedShaders();
        }
    }
    if (GetCameraServices().clearIntermediateRenderers != nullptr)
        GetCameraServices().clearIntermediateRenderers(camera);
    if (results != nullptr && services.releaseCullResults != nullptr)
        services.releaseCullResults(results);
    if (services.endCullingScene != nullptr)
        services.endCullingScene();
}

// Groups the cameras into stacks and draws them in order. A negative displayIndex turns the
// display filter off, as the off-screen loop needs; with 1, a camera whose target display is 0 is
// passed over.
void CameraRegistry::RenderStacks(const dynamic_array<int32_t>& cameras, int displayIndex, void (*afterRender)())
{
    const CameraLoopServices& services = GetCameraLoopServices();
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    if (services.buildStacks != nullptr)
        services.buildStacks(cameras, stacks);
    else
    {
        // Without a grouping hook, IDs 3 and 8 become two stacks of one camera each.
        for (int32_t id : cameras)
        {
            stacks.push_back(CameraStack());
            stacks.back().cameras.push_back(id);
        }
    }
    for (size_t s = 0; s < stacks.size(); ++s)
    {
        CameraStack& stack = stacks[s];
        stack.first = s == 0;
        // Published for the length of this stack only, because it points into the local array and
        // would dangle after the return.
        m_CurrentStack = &stack;
        if (services.prepareStack != nullptr)
            services.prepareStack(stack);
        for (int32_t id : stack.cameras)
        {
            // Looked up again at its turn, since callbacks of a camera drawn earlier may have
            // destroyed or disabled this one.
            Camera* camera = ResolveCamera(id);
            if (camera == nullptr || !camera->GetEnabled())
                continue;
            if (displayIndex >= 0 && camera->GetTargetDisplay() != displayIndex)
                continue;
            RenderOneCamera(stack, *camera, afterRender);
        }
        if (services.finishStack != nullptr)
            services.finishStack(stack);
        m_CurrentStack = nullptr;
    }
}

// True means the frame's work is settled and the caller must not draw, even if the pipeline was
// not called. With handOver false the pipeline receives no cameras; whenEmpty then decides whether
// it is called with a count of 0. The on-screen loop asks for that, the off-screen loop does not.
bool CameraRegistry::RenderThroughPipeline(const dynamic_array<int32_t>& ids, bool handOver, bool whenEmpty, bool tickProbes)
{
    const CameraLoopServices& services = GetCameraLoopServices();
    if (services.isScriptableRenderPipelineActive == nullptr || services.renderThroughPipeline == nullptr ||
        !services.isScriptableRenderPipelineActive())
        return false;
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    if (handOver)
        for (int32_t id : ids)
            cameras.push_back(ResolveCamera(id));
    if (tickProbes && services.tickRealtimeReflectionProbes != nullptr)
        services.tickRealtimeReflectionProbes();
    // The probes have ticked by now, so an off-screen list with no cameras still updates them.
    if (cameras.empty() && !whenEmpty)
        return true;
    // The culling scene is opened for the first camera there is; the pipeline culls for each itself.
    Camera* first = nullptr;
    for (Camera* camera : cameras)
        if (camera != nullptr && first == nullptr)
            first = camera;
    // Remembered so that the scene is closed only if it was opened here.
    const bool sceneOpen = first != nullptr && services.beginCullingScene != nullptr;
    if (sceneOpen)
        services.beginCullingScene(*first);
    services.renderThroughPipeline(cameras.data(), int(cameras.size()));
    if (sceneOpen && services.endCullingScene != nullptr)
        services.endCullingScene();
    return true;
}

void CameraRegistry::RenderOffscreenCameras()
{
    if (RenderThroughPipeline(m_OffscreenCameras, true, false, true))
        return;
    m_IsRenderingCameras = true;
    // The loop walks a copy; changes made while it runs wait in the pending lists.
    dynamic_array<int32_t> cameras(m_OffscreenCameras);
    RenderStacks(cameras, -1, nullptr);
    // The probes tick while the flag is still set, so cameras they add or remove also wait for the
    // merge below.
    if (GetCameraLoopServices().tickRealtimeReflectionProbes != nullptr)
        GetCameraLoopServices().tickRealtimeReflectionProbes();
    // The flag has to fall first: RemoveNow replaces a removed current camera only when no loop is
    // running.
    m_IsRenderingCameras = false;
    ApplyPendingLists();
}

void CameraRegistry::RenderOnscreenCameras(int displayIndex, void (*afterRender)())
{
    // Every camera draws to display 0 here.
    if (RenderThroughPipeline(m_OnscreenCameras, displayIndex == 0 || displayIndex == -1, true, false))
        return;
    m_IsRenderingCameras = true;
    dynamic_array<int32_t> cameras(m_OnscreenCameras);
    RenderStacks(cameras, displayIndex, afterRender);
    m_IsRenderingCameras = false;
    ApplyPendingLists();
}

// Touches on-screen cameras only, and among them just those without an aspect set explicitly.
void CameraRegistry::UpdateImplicitAspects()
{
    for (int32_t id : m_OnscreenCameras)
    {
        if (Camera* camera = ResolveCamera(id))
        {
            if (camera->HasImplicitAspect())
                camera->ResetAspect();
        }
    }
}

void CameraRegistry::StoreLastViewProjections()
{
    for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int32_t id : *list)
        {
            if (Camera* camera = ResolveCamera(id))
                camera->StoreLastViewProjection();
        }
    }
}

// Disabled cameras do not count. The mode is tested as a bit, so other depth texture modes may be
// set beside it.
bool CameraRegistry::AnyCameraWantsMotionVectors() const
{
    for (const dynamic_array<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
    {
        for (int32_t id : *list)
        {
            const Camera* camera = ResolveCamera(id);
            if (camera != nullptr && camera->GetEnabled() && (camera->GetDepthTextureMode() & kDepthTextureMotionVectors) != 0)
                return true;
        }
    }
    return false;
}

// If no enabled camera wants motion vectors, both the counter and the stored matrices stay as they
// are.
void CameraRegistry::UpdateMotionVectors()
{
    if (!AnyCameraWantsMotionVectors())
        return;
    if (GetCameraLoopServices().advanceMotionVectorFrame != nullptr)
        GetCameraLoopServices().advanceMotionVectorFrame();
    StoreLastViewProjections();
}

void CameraRegistry::ClearAllIntermediateRenderers()
{
    // A loading thread may be adding cameras to the list: walk a copy.
    if (GetCameraServices().clearIntermediateRenderers != nullptr)
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        CopyAllCameras(cameras);
        for (Camera* camera : cameras)
            GetCameraServices().clearIntermediateRenderers(*camera);
    }
    // Runs even when there is no hook to clear with, and after the clearing when there is.
    if (GetCameraLoopServices().syncGraphicsJobs != nullptr)
        GetCameraLoopServices().syncGraphicsJobs();
}

void CameraRegistry::AddProjector(Projector& projector)
{
    if (std::find(m_Projectors.begin(), m_Projectors.end(), &projector) == m_Projectors.end())
        m_Projectors.push_back(&projector);
}

void CameraRegistry::RemoveProjector(Projector& projector)
{
    auto found = std::find(m_Projectors.begin(), m_Projectors.end(), &projector);
    if (found == m_Projectors.end())
        return;
    // Moves the projector to the end and pops it, so the others keep their order: removing A from
    // {A, B, C} gives {B, C, A} and then {B, C}.
    std::rotate(found, found + 1, m_Projectors.end());
    m_Projectors.pop_back();
}

void CameraRegistry::RunCameraStep(bool batchMode)
{
    if (batchMode)
    {
        RenderOffscreenCameras();
        RenderOnscreenCameras(0, nullptr);
    }
    // This check does not depend on batch mode: with a pipeline active, the culling scenes are
    // cleared on every call.
    const CameraLoopServices& loop = GetCameraLoopServices();
    if (loop.isScriptableRenderPipelineActive != nullptr && loop.isScriptableRenderPipelineActive())
        GetCameraCullingScenes().ClearAll();
}
