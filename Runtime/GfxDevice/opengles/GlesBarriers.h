#pragma once
// Memory-barrier bookkeeping: resources written by shaders carry the barrier counter of their
// last write, each barrier kind remembers the counter at which it was last issued, and a barrier
// reaches GL only for kinds that are pending, relevant to the next operation and older than a write.
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"

enum GlesBarrierKind : int
{
    kGlesBarrierVertexAttrib = 0,
    kGlesBarrierElementArray,
    kGlesBarrierUniform,
    kGlesBarrierTextureFetch,
    kGlesBarrierShaderImage,
    kGlesBarrierCommand,
    kGlesBarrierPixelBuffer,
    kGlesBarrierTextureUpdate,
    kGlesBarrierBufferUpdate,
    kGlesBarrierFramebuffer,
    kGlesBarrierTransformFeedback,
    kGlesBarrierAtomicCounter,
    kGlesBarrierShaderStorage,
};

// The GL barrier bits each operation needs; pending and relevant bits are GL bits too.
constexpr uint32_t kGlesBarriersForDraw = 0x3C2F;
constexpr uint32_t kGlesBarriersForIndirectDraw = 0x3C6F;
constexpr uint32_t kGlesBarriersForDispatch = 0x382C;
constexpr uint32_t kGlesBarriersForIndirectDispatch = 0x386C;

// The GL barrier bit of a kind.
uint32_t GlesBarrierBit(int kind);
// A use of a resource last written at `writeStamp` needs `kind` before the next operation.
void NoteBarrierUse(GlesDeviceState& state, int kind, uint64_t writeStamp);
// The stamp a resource takes when a shader is about to write it.
inline uint64_t NextWriteStamp(const GlesDeviceState& state) { return state.barrierCounter + 1; }
// Issues the pending kinds the next operation needs; relevance then falls back to the draw set.
void IssuePendingBarriers(GlesDeviceState& state, GlesApi& api);
// Issues one kind at once when it was last issued before `writeStamp`.
void IssueBarrierNow(GlesDeviceState& state, GlesApi& api, int kind, uint64_t writeStamp);
