#pragma once
// What the managed runtime offers the unloading of unused assets: a walk over the managed objects
// reachable from given roots and from static fields, reporting the engine object behind each
// reachable engine-object wrapper. The scripting host installs its walk when it starts.
#include <cstdint>

class Object;

class IManagedLivenessScan
{
public:
    using Report = void (*)(int32_t instanceID, void* user);

    virtual ~IManagedLivenessScan() = default;
    // Stops the managed world until End.
    virtual void Begin(Report report, void* user) = 0;
    // The managed instance of a script component.
    virtual void AddObjectRoots(Object& object) = 0;
    virtual void AddStatics() = 0;
    // Finishes the walk (reporting what is left) and lets the managed world go on.
    virtual void End() = 0;
};

IManagedLivenessScan* GetManagedLivenessScan();
// Null removes it; the caller keeps ownership.
void SetManagedLivenessScan(IManagedLivenessScan* scan);
