#pragma once
// A web handler's managed wrapper, held weakly so the handler never keeps its wrapper alive; the
// wrapper's finaliser lets go of the handler.
#include "Runtime/Objects/ScriptingObjectHandle.h"

class WeakWrapperHolder
{
public:
    WeakWrapperHolder() = default;
    virtual ~WeakWrapperHolder();
    WeakWrapperHolder(const WeakWrapperHolder&) = delete;
    WeakWrapperHolder& operator=(const WeakWrapperHolder&) = delete;

    // Binds the wrapper the scripts made; one bound before is released first (after
    // BeforeBindWrapper); a null wrapper leaves none.
    void BindWrapper(ScriptingObjectPtr wrapper);
    ScriptingObjectPtr GetWrapper() const { return GetGCHandleRecordTarget(m_Wrapper); }
    virtual void BeforeBindWrapper(ScriptingObjectPtr) {}
    virtual void AfterBindWrapper(ScriptingObjectPtr) {}

private:
    GCHandleRecord m_Wrapper;
};
