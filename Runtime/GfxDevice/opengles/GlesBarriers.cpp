/*
 * Decides when glMemoryBarrier has to run by comparing counters, instead of issuing it after each
 * shader write. NoteBarrierUse collects pending bits, IssuePendingBarriers sends the relevant ones
 * ahead of an operation, and IssueBarrierNow deals with a single kind at once. All three share the
 * stamps, counter and pending mask in GlesDeviceState.
 */
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"

#include "Runtime/GfxDevice/opengles/GlesApi.h"

namespace
{
// Indexed by GlesBarrierKind, so the order here has to follow that enum.
constexpr uint32_t kBarrierBits[GlesDeviceState::kBarrierKindCount] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT, GL_TEXTURE_FETCH_BARRIER_BIT,
    GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT, GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
    GL_BUFFER_UPDATE_BARRIER_BIT, GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT,
};

bool ValidKind(int kind) { return kind >= 0 && kind < GlesDeviceState::kBarrierKindCount; }
}

uint32_t GlesBarrierBit(int kind)
{
    return ValidKind(kind) ? kBarrierBits[kind] : 0u;
}

void NoteBarrierUse(GlesDeviceState& state, int kind, uint64_t writeStamp)
{
    if (ValidKind(kind) && writeStamp > state.barrierStamps[kind])
        state.pendingBarriers |= kBarrierBits[kind];
}

void IssuePendingBarriers(GlesDeviceState& state, GlesApi& api)
{
    // The counter moves on at every operation, so whatever this one writes is newer than any
    // barrier issued so far and older than the next one.
    if (state.pendingBarriers == 0)
    {
        state.barrierCounter += 1;
        return;
    }
    // Pending kinds outside the relevant set wait: a command barrier (0x40) stays pending through
    // a plain draw (0x3C2F) and goes out before an indirect one (0x3C6F).
    const uint32_t needed = state.pendingBarriers & state.relevantBarriers;
    if (needed != 0)
    {
        for (int kind = 0; kind < GlesDeviceState::kBarrierKindCount; ++kind)
        {
            // With the counter at 5, the coming operation's writes are stamped 6 and this barrier
            // 5, so using their results asks for a new barrier.
            if ((needed & kBarrierBits[kind]) != 0)
                state.barrierStamps[kind] = state.barrierCounter;
        }
        if (api.glMemoryBarrier != nullptr)
            api.glMemoryBarrier(needed);
        state.pendingBarriers &= ~needed;
    }
    state.barrierCounter += 1;
    state.relevantBarriers = kGlesBarriersForDraw;
}

void IssueBarrierNow(GlesDeviceState& state, GlesApi& api, int kind, uint64_t writeStamp)
{
    // An equal stamp means the write is already covered.
    if (!ValidKind(kind) || state.barrierStamps[kind] >= writeStamp)
        return;
    if (api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(kBarrierBits[kind]);
    state.barrierStamps[kind] = state.barrierCounter;
    state.barrierCounter += 1;
    state.pendingBarriers &= ~kBarrierBits[kind];
}
