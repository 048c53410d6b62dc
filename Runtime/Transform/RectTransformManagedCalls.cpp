/*
 * Keeps one process-wide pointer to the installed interface; replacing or clearing it deletes
 * nothing, so the installer keeps ownership.
 */
#include "Runtime/Transform/RectTransformManagedCalls.h"

namespace UI
{
namespace
{
RectTransformManagedCalls* s_ManagedCalls = nullptr;
}

void SetRectTransformManagedCalls(RectTransformManagedCalls* calls)
{
    s_ManagedCalls = calls;
}

RectTransformManagedCalls* GetRectTransformManagedCalls()
{
    return s_ManagedCalls;
}
}
