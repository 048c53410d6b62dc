/*
 * Runs an asset unload as a two-step preload operation, keeping the options given to Create until
 * IntegrateMainThread passes them to the collection.
 */
#include "Runtime/PlayerLoop/UnloadUnusedAssetsOperation.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create(bool scanManaged, bool nonPersistentAreRoots)
{
    return ORVAN_NEW(UnloadUnusedAssetsOperation, kMemDefault, scanManaged, nonPersistentAreRoots);
}

void UnloadUnusedAssetsOperation::Perform()
{
    // Without a persistent manager there are no streams to close, and the step does nothing.
    if (PathNamePersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssets(m_ScanManaged, m_NonPersistentAreRoots);
    // The collection runs to its end inside the call above, so progress jumps straight to 1.
    SetProgress(1.0f);
}
