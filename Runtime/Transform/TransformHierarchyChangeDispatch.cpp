/*
 * Keeps a fixed table of callback systems and tells them at once about structural changes to a
 * hierarchy. A system is called when its kinds overlap the event's and the slot's interest word
 * carries the system's bit, so a system's index is also its bit position. Typed systems also enter
 * their bit in a table keyed by component type, from which the interest of slots is worked out
 * elsewhere. Subtree and ancestor events gather the interested slots into a list and make one call
 * per system, with no call when the list is empty.
 */
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
// Notification lists live on the stack up to this many entries.
constexpr uint32_t kStackListEntries = 124;

// A list of the given size: on the stack when it fits, else a temporary block.
class NotifyList
{
public:
    // 124 entries still fit on the stack, while 125 take a temporary block. The destructor tells
    // the two apart by comparing m_Data with m_Stack.
    explicit NotifyList(uint32_t size)
        : m_Data(size <= kStackListEntries ? m_Stack : static_cast<TransformAccess*>(ORVAN_MALLOC(kMemTempAlloc, size * sizeof(TransformAccess))))
    {
    }
    ~NotifyList()
    {
        if (m_Data != m_Stack)
            ORVAN_FREE(kMemTempAlloc, m_Data);
    }
    // A copy would hold a pointer into the other object's stack array, or free the same block
    // twice.
    NotifyList(const NotifyList&) = delete;
    NotifyList& operator=(const NotifyList&) = delete;
    TransformAccess* Data() const { return m_Data; }

private:
    TransformAccess m_Stack[kStackListEntries];
    TransformAccess* m_Data;
};

// Counts the slot itself as well as its ancestors, so the root has length 1 and the result is the
// exact upper bound for an ancestor list.
uint32_t GetPathLength(const TransformHierarchy& h, uint32_t index)
{
    uint32_t length = 0;
    for (int32_t i = static_cast<int32_t>(index); i != -1; i = h.parentIndices[i])
        ++length;
    return length;
}
}

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch()
    : m_TypeInterest(kMemHashMap)
{
}

TransformHierarchyChangeDispatch::~TransformHierarchyChangeDispatch() = default;

int TransformHierarchyChangeDispatch::RegisterSystem(const char* name, uint32_t kinds, Callback callback)
{
    for (int i = 0; i < kMaxSystems; ++i)
    {
        System& system = m_Systems[i];
        // Nonzero kinds mark an entry as taken, so a system has to register with at least one kind
        // bit. Freed entries are handed out again, lowest index first.
        if (system.kinds != 0)
            continue;
        system.kinds = kinds;
        system.callback = callback;
        system.name = name ? name : "";
        m_RegisteredSystems |= 1u << i;
        return i;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

int TransformHierarchyChangeDispatch::RegisterSystemForType(const char* name, const TypeDescriptor* type, uint32_t kinds, Callback callback)
{
    int index = RegisterSystem(name, kinds, callback);
    // Without a type the system stays untyped: its bit is missing from m_TypeFilteredSystems, so
    // recomputing interest from components leaves it alone.
    if (index < 0 || type == nullptr)
        return index;
    uint32_t bit = 1u << index;
    m_TypeFilteredSystems |= bit;
    AddTypeInterest(m_TypeInterest, type, bit);
    return index;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(int& index)
{
    if (index < 0 || index >= kMaxSystems)
    {
        index = -1;
        return;
    }
    uint32_t bit = 1u << index;
    System& system = m_Systems[index];
    system.kinds = 0;
    system.callback = nullptr;
    system.name.clear();
    m_RegisteredSystems &= ~bit;
    if (m_TypeFilteredSystems & bit)
    {
        // Only the bit is cleared and the bucket stays, so HasTypeInterest can still answer true
        // for a type whose mask is now 0.
        m_TypeInterest.ForEach([bit](auto& bucket) { bucket.value &= ~bit; });
        m_TypeFilteredSystems &= ~bit;
    }
    // The caller's index is reset too, so a second call with the same variable falls into the
    // range check above and does nothing.
    index = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& h, uint32_t index, int system, bool on) const
{
    // Accepts the -1 of a failed registration and ignores it; a shift by a negative count would be
    // undefined.
    if (system < 0 || system >= kMaxSystems)
        return;
    if (on)
        h.hierarchySystemInterested[index] |= 1u << system;
    else
        h.hierarchySystemInterested[index] &= ~(1u << system);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& h, uint32_t index, int system) const
{
    return system >= 0 && system < kMaxSystems && (h.hierarchySystemInterested[index] >> system) & 1u;
}

uint32_t TransformHierarchyChangeDispatch::GetTypeInterest(uint32_t typeIndex) const
{
    auto* bucket = m_TypeInterest.Find(typeIndex);
    return bucket ? bucket->value : 0;
}

bool TransformHierarchyChangeDispatch::HasTypeInterest(uint32_t typeIndex) const
{
    return m_TypeInterest.Find(typeIndex) != nullptr;
}

void TransformHierarchyChangeDispatch::NotifyTransform(const TransformHierarchy& h, uint32_t index, uint32_t kinds) const
{
    for (int s = 0; s < kMaxSystems; ++s)
    {
        const System& system = m_Systems[s];
        if ((system.kinds & kinds) == 0 || system.callback == nullptr)
            continue;
        if (h.hierarchySystemInterested[index] & (1u << s))
        {
            // The access lives on this stack frame, so a callback that needs it later has to copy
            // it.
            TransformAccess access{const_cast<TransformHierarchy*>(&h), index};
            system.callback(&access, 1);
        }
    }
}

void TransformHierarchyChangeDispatch::NotifySubtree(const TransformHierarchy& h, uint32_t index, uint32_t kinds) const
{
    const uint32_t size = h.deepChildCount[index];
    // One list serves all systems in turn: each can select a slot at most once, so the subtree
    // size is enough room. The size is read before the first callback, so callbacks must leave the
    // structure of this subtree unchanged.
    NotifyList list(size);
    for (int s = 0; s < kMaxSystems; ++s)
    {
        const System& system = m_Systems[s];
        if ((system.kinds & kinds) == 0 || system.callback == nullptr)
            continue;
        uint32_t count = 0;
        int32_t i = static_cast<int32_t>(index);
        for (uint32_t k = 0; k < size; ++k, i = h.nextIndices[i])
            if (h.hierarchySystemInterested[i] & (1u << s))
                list.Data()[count++] = TransformAccess{const_cast<TransformHierarchy*>(&h), static_cast<uint32_t>(i)};
        if (count != 0)
            system.callback(list.Data(), count);
    }
}

void TransformHierarchyChangeDispatch::NotifyAncestors(const TransformHierarchy& h, uint32_t index, uint32_t kinds) const
{
    const uint32_t length = GetPathLength(h, index);
    NotifyList list(length);
    for (int s = 0; s < kMaxSystems; ++s)
    {
        const System& system = m_Systems[s];
        if ((system.kinds & kinds) == 0 || system.callback == nullptr)
            continue;
        uint32_t count = 0;
        // Starts at the slot itself, so it is reported along with its ancestors if interested.
        for (int32_t i = static_cast<int32_t>(index); i != -1; i = h.parentIndices[i])
            if (h.hierarchySystemInterested[i] & (1u << s))
                list.Data()[count++] = TransformAccess{const_cast<TransformHierarchy*>(&h), static_cast<uint32_t>(i)};
        if (count != 0)
            system.callback(list.Data(), count);
    }
}
