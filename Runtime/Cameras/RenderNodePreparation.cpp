/*
 * Keeps one preparation entry per renderer type in a fixed table indexed by the type; registering
 * overwrites the slot and unregistering resets it to an empty entry.
 */
#include "Runtime/Cameras/RenderNodePreparation.h"

namespace
{
RenderNodePreparationEntry s_Entries[kRenderNodePreparationTypeCount];
}

bool RegisterRenderNodePreparation(uint32_t rendererType, RenderNodePreparationFunction mainThread, RenderNodePreparationFunction job,
    void (*extra)(), uint32_t flags)
{
    if (rendererType >= kRenderNodePreparationTypeCount)
        return false;
    s_Entries[rendererType] = RenderNodePreparationEntry{mainThread, job, extra, flags};
    return true;
}

void UnregisterRenderNodePreparation(uint32_t rendererType)
{
    if (rendererType < kRenderNodePreparationTypeCount)
        s_Entries[rendererType] = RenderNodePreparationEntry{};
}

const RenderNodePreparationEntry& GetRenderNodePreparation(uint32_t rendererType)
{
    // An out-of-range type gets this shared empty entry, so callers receive a valid reference with
    // null functions, as for an unregistered type.
    static const RenderNodePreparationEntry kNone{};
    return rendererType < kRenderNodePreparationTypeCount ? s_Entries[rendererType] : kNone;
}
