/*
 * Maps camera IDs to renderer lists that the registry owns, creating a list on first request and
 * keeping its address until the camera is removed or the registry destroyed. Clearing empties a
 * list but leaves it registered, so later draws reuse it. Each registry also holds a recycled ID
 * for as long as it lives.
 */
#include "Runtime/Cameras/CameraCullingScenes.h"

#include "Runtime/Core/RecycledIdAllocator.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Hands out the index of each registry made.
RuntimeStatic<RecycledIdAllocator> s_RegistryIds(kMemRenderer);
RuntimeStatic<CameraCullingScenes> s_CameraCullingScenes(kMemRenderer, "", "", kRuntimeInitOrderDefault);
}

CameraCullingScenes::CameraCullingScenes(MemLabelId label)
    : m_Label(label)
    , m_Scenes(label)
    , m_ID(RecycledIdAllocator::IdOf(s_RegistryIds->Allocate()))
{
}

CameraCullingScenes::~CameraCullingScenes()
{
    m_Scenes.ForEach([this](const SceneMap::Bucket& bucket) { FreeScene(bucket.value); });
    // The buckets still point at freed lists here, so they are dropped before anything else can
    // look them up.
    m_Scenes.Clear();
    // The id generator may be gone already when shutdown ran its cleanup first.
    if (RecycledIdAllocator* ids = s_RegistryIds.GetIfCreated())
        ids->Release(m_ID);
}

IntermediateRendererList* CameraCullingScenes::GetOrCreate(int32_t cameraID)
{
    if (SceneMap::Bucket* bucket = m_Scenes.Find(cameraID))
        return bucket->value;
    IntermediateRendererList* scene = ORVAN_NEW(IntermediateRendererList, m_Label);
    if (scene == nullptr)
        return nullptr;
    bool inserted = false;
    if (m_Scenes.Insert(cameraID, scene, &inserted) == nullptr)
    {
        // The table did not take the list, so it is freed here or nothing would own it.
        ORVAN_DELETE(scene, m_Label);
        return nullptr;
    }
    return scene;
}

IntermediateRendererList* CameraCullingScenes::Find(int32_t cameraID) const
{
    SceneMap::Bucket* bucket = m_Scenes.Find(cameraID);
    return bucket != nullptr ? bucket->value : nullptr;
}

void CameraCullingScenes::ClearScene(IntermediateRendererList& scene, size_t first)
{
    scene.Resize(first);
    // Only a full clear reopens the scene. Clearing from 2 in a list of 5 keeps the first two
    // renderers and leaves the culled state as it was.
    if (first == 0)
        scene.SetCulled(false);
}

void CameraCullingScenes::Clear(int32_t cameraID, size_t first)
{
    if (IntermediateRendererList* scene = Find(cameraID))
        ClearScene(*scene, first);
}

void CameraCullingScenes::ClearAll()
{
    m_Scenes.ForEach([](const SceneMap::Bucket& bucket) { ClearScene(*bucket.value, 0); });
}

void CameraCullingScenes::Remove(int32_t cameraID)
{
    SceneMap::Bucket* bucket = m_Scenes.Find(cameraID);
    if (bucket == nullptr)
        return;
    // The pointer is taken out first because the bucket must not be read once it is erased.
    IntermediateRendererList* scene = bucket->value;
    m_Scenes.EraseBucket(bucket);
    FreeScene(scene);
}

void CameraCullingScenes::FreeScene(IntermediateRendererList* scene)
{
    // The list's destructor deletes what is left in it.
    ORVAN_DELETE(scene, m_Label);
}

CameraCullingScenes& GetCameraCullingScenes() { return *s_CameraCullingScenes; }
