/*
 * Swaps and releases the weak handle that links a native handler to its managed wrapper.
 */
#include "Services/WebRequest/WeakWrapperHolder.h"

WeakWrapperHolder::~WeakWrapperHolder()
{
    ReleaseGCHandle(m_Wrapper);
}

void WeakWrapperHolder::BindWrapper(ScriptingObjectPtr wrapper)
{
    // A handle of -1 means nothing is bound. The hook runs before the release, while the old
    // wrapper can still be looked up.
    if (m_Wrapper.handle != -1)
    {
        BeforeBindWrapper(GetGCHandleRecordTarget(m_Wrapper));
        ReleaseGCHandle(m_Wrapper);
    }
    if (wrapper == nullptr)
        return;
    AcquireGCHandle(m_Wrapper, wrapper, kGCHandleWeak);
    AfterBindWrapper(wrapper);
}
