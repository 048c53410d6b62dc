#pragma once
// Closes unused serialized files on the loading thread, then unloads unused assets on the main
// thread; the loading thread starts nothing else until that has run.
#include "Runtime/PlayerLoop/AsyncOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(bool scanManaged, bool nonPersistentAreRoots)
        : PreloadManagerOperation(kMemDefault), m_ScanManaged(scanManaged), m_NonPersistentAreRoots(nonPersistentAreRoots)
    {
    }
    static UnloadUnusedAssetsOperation* Create(bool scanManaged, bool nonPersistentAreRoots);

    void Perform() override;
    void IntegrateMainThread() override;
    bool CanPerformWhileIntegrating() const override { return false; }

private:
    bool m_ScanManaged;
    bool m_NonPersistentAreRoots;
};
