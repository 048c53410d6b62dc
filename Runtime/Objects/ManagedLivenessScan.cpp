#include "Runtime/Objects/ManagedLivenessScan.h"

namespace
{
IManagedLivenessScan* gScan = nullptr;
}

IManagedLivenessScan* GetManagedLivenessScan()
{
    return gScan;
}

void SetManagedLivenessScan(IManagedLivenessScan* scan)
{
    gScan = scan;
}
