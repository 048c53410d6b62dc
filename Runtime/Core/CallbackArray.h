#pragma once
// A fixed table of up to 128 callbacks, invoked in registration order. Registration and
// invocation never allocate.
//
// Arrays are invoked re-entrantly and from several threads at once (log callbacks run on every
// posting thread), so the array counts running invocations instead of marking one: an entry
// removed while any invocation runs is only blanked, and the table is compacted once no
// invocation is running. Structural changes (append, removal, compaction) are serialised by a
// mutex that is never held while callbacks run.
#include <atomic>
#include <cstdint>

#include "Runtime/Threads/CpuYield.h"
#include "Runtime/Threads/Mutex.h"

// Posts "Callback registration failed. Increase kMaxCallback.".
void ReportCallbackRegistrationFailed();

class CallbackArrayBase
{
public:
    static constexpr uint32_t kMaxCallback = 128;

    uint32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }
    bool IsInvoking() const { return m_InvokeDepth.load(std::memory_order_acquire) > 0; }
    // Removes entries blanked during an invocation; does nothing while one is running.
    void Compact();

protected:
    using ErasedFunction = void (*)();

    struct Entry
    {
        std::atomic<ErasedFunction> function{nullptr};
        std::atomic<const void*> userData{nullptr};
        std::atomic<bool> hasUserData{false};
    };

    CallbackArrayBase() = default;
    CallbackArrayBase(const CallbackArrayBase&) = delete;
    CallbackArrayBase& operator=(const CallbackArrayBase&) = delete;

    bool RegisterErased(ErasedFunction function, const void* userData, bool hasUserData);
    void UnregisterErased(ErasedFunction function, const void* userData);

    // Entering waits only while another thread compacts (a few moves, never a callback).
    void BeginInvoke()
    {
        for (;;)
        {
            int32_t depth = m_InvokeDepth.load(std::memory_order_relaxed);
            if (depth >= 0
                && m_InvokeDepth.compare_exchange_weak(depth, depth + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            CpuYieldInline();
        }
    }

    void EndInvoke()
    {
        if (m_InvokeDepth.fetch_sub(1, std::memory_order_release) == 1 && m_NeedsCompaction.load(std::memory_order_acquire))
            Compact();
    }

    Entry m_Entries[kMaxCallback];
    std::atomic<uint32_t> m_Count{0};
    // Number of invocations running on any thread; kCompacting while the table is being rearranged.
    std::atomic<int32_t> m_InvokeDepth{0};
    std::atomic<bool> m_NeedsCompaction{false};
    Mutex m_Mutex;

private:
    static constexpr int32_t kCompacting = -1;
    bool TryBeginRearrange();
    void RemoveBlankEntries();
    void RemoveAt(uint32_t index);
};

template<typename... Args>
class CallbackArray : public CallbackArrayBase
{
public:
    using FunctionType = void (*)(Args...);
    using FunctionTypeWithUserData = void (*)(const void* userData, Args...);

    CallbackArray() = default;

    // Appends an entry: the plain function when given, else the user-data function. The user
    // data is stored either way. A full array posts the registration error and stays unchanged.
    bool Register(FunctionType function, FunctionTypeWithUserData functionWithUserData = nullptr, const void* userData = nullptr)
    {
        if (function != nullptr)
            return RegisterErased(reinterpret_cast<ErasedFunction>(function), userData, false);
        return RegisterErased(reinterpret_cast<ErasedFunction>(functionWithUserData), userData, true);
    }

    // Removes the first entry with this function and user data; no match does nothing.
    void Unregister(FunctionType function, const void* userData = nullptr)
    {
        UnregisterErased(reinterpret_cast<ErasedFunction>(function), userData);
    }
    void Unregister(FunctionTypeWithUserData function, const void* userData)
    {
        UnregisterErased(reinterpret_cast<ErasedFunction>(function), userData);
    }

    // Whether the function is registered without user data.
    bool Contains(FunctionType function) const
    {
        for (uint32_t i = 0; i < m_Count.load(std::memory_order_acquire); ++i)
            if (m_Entries[i].function.load(std::memory_order_acquire) == reinterpret_cast<ErasedFunction>(function)
                && !m_Entries[i].hasUserData.load(std::memory_order_relaxed))
                return true;
        return false;
    }

    // Calls every live entry in order. The count is read again after every call, so an entry
    // registered by a callback runs later in the same pass.
    void Invoke(Args... args)
    {
        BeginInvoke();
        for (uint32_t i = 0; i < m_Count.load(std::memory_order_acquire); ++i)
        {
            Entry& entry = m_Entries[i];
            ErasedFunction function = entry.function.load(std::memory_order_acquire);
            if (function == nullptr)
                continue;
            if (entry.hasUserData.load(std::memory_order_relaxed))
                reinterpret_cast<FunctionTypeWithUserData>(function)(entry.userData.load(std::memory_order_relaxed), args...);
            else
                reinterpret_cast<FunctionType>(function)(args...);
        }
        EndInvoke();
    }
};
