#pragma once
// One stream the device client writes into, with what a display list recorded into it needs:
// where shader values must be refreshed at play time, and the state the recording leaves.
// Record 0 holds the live queue, record 1 the recording buffer.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ProgramParameters.h"

class GfxDisplayList;
class ThreadedStreamBuffer;

struct ClientStreamRecord
{
    ThreadedStreamBuffer* stream = nullptr;
    // Per table (scalars, vectors, matrices, textures, buffers) the places to refresh and the
    // number of elements they cover.
    ProgramPatchLists patches;
    // A command that changes resources was recorded: the list may be played only once.
    bool oneShot = false;
    bool shadersSet = false;
    bool stageActive[kGfxProgramStageCount] = {};
    int32_t stencilRefBits = 0;
    // Lists played into this recording: the list made from it holds one reference to each.
    dynamic_array<GfxDisplayList*> heldLists;
};

// Clears the record for the next recording: its stream back to empty, the tables emptied (their
// capacity kept), the totals, flags and stencil bits zeroed.
void ResetStreamRecord(ClientStreamRecord& record);
