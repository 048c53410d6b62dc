/*
 * Keeps one process-wide function pointer that a later install replaces; installing null turns the
 * flush request into a no-op.
 */
#include "Runtime/Transform/RectTransformFlushHook.h"

namespace
{
RectTransformFlushHook s_FlushHook = nullptr;
}

void SetRectTransformFlushHook(RectTransformFlushHook hook)
{
    s_FlushHook = hook;
}

RectTransformFlushHook GetRectTransformFlushHook()
{
    return s_FlushHook;
}

void FlushPendingRectTransformUpdates()
{
    if (s_FlushHook != nullptr)
        s_FlushHook();
}
