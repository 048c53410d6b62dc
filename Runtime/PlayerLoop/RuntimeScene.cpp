/*
 * Implements the scene record's lifetime and its list of root transforms. Create hands out the
 * first reference, further holders call Retain, and the last Release deletes the record, whose
 * destructor unlinks the roots still listed.
 */
#include "Runtime/PlayerLoop/RuntimeScene.h"

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/TransformSceneRoots.h"

core::string SceneNameFromPath(const char* path)
{
    // "Levels/Intro.scene" gives "Intro".
    return DeletePathNameExtension(GetLastPathNameComponent(core::string(path, kMemString)));
}

RuntimeScene::RuntimeScene(MemLabelId contentLabel, const char* path, const char* sharedAssetsFile, int32_t buildIndex)
    : m_ContentLabel(contentLabel)
    , m_Handle(static_cast<int32_t>(NewRunTimeInstanceID()))
    , m_Path(path, kMemString)
    , m_Name(SceneNameFromPath(path))
    , m_SharedAssetsFile(sharedAssetsFile, kMemString)
    , m_BuildIndex(buildIndex)
{
}

RuntimeScene::~RuntimeScene()
{
    // Roots still listed are let go, not destroyed: their objects outlive the record.
    while (ListNode<Transform>* node = m_Roots.first())
        RemoveRootFromScene(*node->GetData());
}

RuntimeScene* RuntimeScene::Create(MemLabelId contentLabel, const char* path, const char* sharedAssetsFile, int32_t buildIndex)
{
    return ORVAN_NEW(RuntimeScene, kMemSceneManager, contentLabel, path, sharedAssetsFile, buildIndex);
}

// The decrement that finds the count at 1 deletes the record, so a caller must not touch it after
// giving up its reference.
void RuntimeScene::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemSceneManager);
}

// Walks the list, so the cost grows with the number of roots.
int RuntimeScene::GetRootCount()
{
    int count = 0;
    for (ListNode<Transform>* node = m_Roots.first(); node != nullptr && node != m_Roots.end(); node = node->GetNext())
        ++count;
    return count;
}
