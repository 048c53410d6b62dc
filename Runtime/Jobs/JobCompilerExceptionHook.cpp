#include "Runtime/Jobs/JobCompilerExceptionHook.h"

#include <setjmp.h>

#include <atomic>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

const char* const kJobCompilerExceptionNote =
    "This exception was thrown from a job compiled with the job compiler, which has limited exception support. "
    "Turn off job compilation to see the full exception.";

namespace
{
struct JumpSlot
{
    jmp_buf entry;
    // The slot that was current when this one was entered (index + 1, 0 for none).
    intptr_t previous;
};

JumpSlot g_Slots[kJobCompilerJumpSlotCount];
// Free list of the slots: bit i set while slot i is free.
std::atomic<uint64_t> g_FreeSlots[2] = {~uint64_t{0}, ~uint64_t{0}};
static_assert(kJobCompilerJumpSlotCount == 128, "two 64-bit words of free bits");

// Index + 1 of the calling thread's current slot; 0 outside compiled jobs.
ThreadSpecificValue<intptr_t> g_CurrentSlot;

int32_t TakeSlot()
{
    for (int32_t word = 0; word < 2; ++word)
    {
        uint64_t free = g_FreeSlots[word].load(std::memory_order_acquire);
        while (free != 0)
        {
            int bit = __builtin_ctzll(free);
            uint64_t mask = uint64_t{1} << bit;
            if (g_FreeSlots[word].compare_exchange_weak(free, free & ~mask, std::memory_order_acq_rel, std::memory_order_acquire))
                return word * 64 + bit;
        }
    }
    return -1;
}

void ReturnSlot(int32_t slot)
{
    g_FreeSlots[slot / 64].fetch_or(uint64_t{1} << (slot % 64), std::memory_order_acq_rel);
}

// setjmp may not be called in an expression whose other values live across the jump, so the
// entry and the call sit in their own frame.
bool EnterSlot(JumpSlot& slot, JobFunction function, void* userData)
{
    if (setjmp(slot.entry) != 0)
        return false;
    function(userData);
    return true;
}
}

bool RunJobCompilerJob(JobFunction function, void* userData)
{
    int32_t slot = TakeSlot();
    if (slot < 0)
    {
        function(userData);
        return true;
    }
    JumpSlot& jumpSlot = g_Slots[slot];
    jumpSlot.previous = g_CurrentSlot.Get();
    g_CurrentSlot.Set(slot + 1);
    bool completed = EnterSlot(jumpSlot, function, userData);
    g_CurrentSlot.Set(jumpSlot.previous);
    ReturnSlot(slot);
    return completed;
}

void JobCompilerExceptionHook(const char* exceptionName, const char* message)
{
    // The message is freed before the jump, which would skip its destructor.
    {
        core::string text = FormatString("%s: %s\n%s", exceptionName != nullptr ? exceptionName : "",
            message != nullptr ? message : "", kJobCompilerExceptionNote);
        LogEntry entry;
        entry.message = text.c_str();
        entry.exceptionClassName = exceptionName != nullptr ? exceptionName : "";
        entry.mode = kScriptingException | kDontExtractStacktrace;
        PostLogEntry(&entry);
    }

    intptr_t current = g_CurrentSlot.Get();
    if (current == 0)
        return;
    longjmp(g_Slots[current - 1].entry, 1);
}
