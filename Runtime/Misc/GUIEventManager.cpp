/*
 * Queues GUI input events and keeps the input name list and cursor record beside them. An event's
 * position, counted from the start of the first block, selects both block and slot, so m_Start and
 * the block list must change together. Adding fills raw slots at the back, and removal destroys
 * events at either end. The single objects are reached through the Get functions.
 */
#include "Runtime/Misc/GUIEventManager.h"

#include <cstring>
#include <new>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
RuntimeStatic<GUIEventManager> s_GUIEventManager(kMemInput, "Managers", "GUIEventManager", kRuntimeInitOrderDefault, 16);
RuntimeStatic<InputNameRegistry> s_InputNameRegistry(kMemInput, "", "");

bool IsDroppedEventType(int32_t type)
{
    switch (type)
    {
        case 9: case 10: case 11: case 15: case 16: case 20: case 21: return true;
        default: return false;
    }
}
}  // namespace

GUIEventManager::GUIEventManager(MemLabelId label)
    : m_Label(label)
    , m_Blocks(label)
{
}

GUIEventManager::~GUIEventManager()
{
    // Destroys the events, which own their command names, before the last block's memory is
    // released.
    Clear();
    for (GUIInputEvent* block : m_Blocks)
        ORVAN_FREE(m_Label, block);
}

void GUIEventManager::QueueEvent(const GUIInputEvent& event)
{
    // Filtered before any allocation, so a dropped event leaves the queue and its count unchanged.
    if (IsDroppedEventType(event.type))
        return;
    const size_t position = m_Start + m_Count;
    // Positions grow by one, so a single new block is enough. With start 10 and count 54, position
    // 64 falls in block 1, which is added if only block 0 exists. If memory runs out, the event is
    // dropped without notice.
    if (position / kBlockSize >= m_Blocks.size())
    {
        void* block = ORVAN_MALLOC(m_Label, kBlockSize * sizeof(GUIInputEvent));
        if (block == nullptr)
            return;
        if (!m_Blocks.push_back(static_cast<GUIInputEvent*>(block)))
        {
            ORVAN_FREE(m_Label, block);
            return;
        }
    }
    // Slots are raw memory, so the copy is constructed in place, not assigned.
    new (Slot(position)) GUIInputEvent(event);
    ++m_Count;
}

bool GUIEventManager::PopEvent(GUIInputEvent& out)
{
    if (m_Count == 0)
        return false;
    // Assignment gives out its own copy of the command name, so destroying the queued event does
    // not affect it.
    out = At(0);
    RemoveFirst();
    return true;
}

void GUIEventManager::RemoveFirst()
{
    if (m_Count == 0)
        return;
    Slot(m_Start)->~GUIInputEvent();
    ++m_Start;
    --m_Count;
    // At start 128 the first block is freed, the block pointers move down by one and start becomes
    // 64, which still names the same event.
    if (m_Start >= 2 * kBlockSize)
    {
        ORVAN_FREE(m_Label, m_Blocks[0]);
        std::memmove(m_Blocks.data(), m_Blocks.data() + 1, (m_Blocks.size() - 1) * sizeof(GUIInputEvent*));
        m_Blocks.pop_back();
        m_Start -= kBlockSize;
    }
}

void GUIEventManager::RemoveLast()
{
    // Needs a non-empty queue; Clear and EraseAt check this before calling.
    Slot(m_Start + m_Count - 1)->~GUIInputEvent();
    --m_Count;
}

void GUIEventManager::EraseAt(size_t index)
{
    if (index >= m_Count)
        return;
    // Of 10 events, erasing index 3 moves three events back and drops the front; erasing index 7
    // moves two forward and drops the back. Pointers to shifted slots then show other events.
    if (index < m_Count / 2)
    {
        for (size_t i = index; i > 0; --i)
            At(i) = At(i - 1);
        RemoveFirst();
    }
    else
    {
        for (size_t i = index; i + 1 < m_Count; ++i)
            At(i) = At(i + 1);
        RemoveLast();
    }
}

GUIInputEvent* GUIEventManager::FindLastForDisplay(int32_t displayIndex)
{
    // Counting from m_Count and using i - 1 keeps the unsigned index from wrapping, also when the
    // queue is empty.
    for (size_t i = m_Count; i > 0; --i)
    {
        GUIInputEvent& event = At(i - 1);
        if (event.displayIndex == displayIndex)
            return &event;
    }
    return nullptr;
}

void GUIEventManager::Clear()
{
    // Events are destroyed while their blocks still exist.
    while (m_Count != 0)
        RemoveLast();
    // Keep one block for the next frame's events.
    while (m_Blocks.size() > 1)
    {
        ORVAN_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    // Needed after trimming: an old start could point past the one block that is left.
    m_Start = 0;
}

GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager.Get();
}

InputNameRegistry::InputNameRegistry(MemLabelId label)
    : m_Label(label)
    , m_Entries(label)
{
}

int32_t InputNameRegistry::GetIndex(const char* name, bool add)
{
    if (name == nullptr)
        return -1;
    // Comparison is case-sensitive. The index is the position in the array, and since entries are
    // only appended, an index stays valid.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (std::strcmp(m_Entries[i].name.c_str(), name) == 0)
            return static_cast<int32_t>(i);
    }
    if (!add)
        return -1;
    if (!m_Entries.push_back(InputNameEntry{core::string(name, m_Label), 1}))
        return -1;
    return static_cast<int32_t>(m_Entries.size() - 1);
}

void InputNameRegistry::SetState(const char* name, int32_t state)
{
    if (name == nullptr)
        return;
    for (InputNameEntry& entry : m_Entries)
    {
        if (std::strcmp(entry.name.c_str(), name) == 0)
            entry.state = state;
    }
}

InputNameRegistry& GetInputNameRegistry()
{
    return *s_InputNameRegistry.Get();
}

CursorRecord& GetCursorRecord()
{
    static CursorRecord record{{{0, 0, Vector2f(0.0f, 0.0f)}, {0, 0, Vector2f(0.0f, 0.0f)}}, false, dynamic_array<int32_t>(kMemInput)};
    return record;
}

void SetDefaultCursor(int32_t textureInstanceID, const Vector2f& hotspot)
{
    if (textureInstanceID == 0)
        return;
    CursorRecord& record = GetCursorRecord();
    record.settings[0] = CursorSetting{0, textureInstanceID, hotspot};
    record.settings[1] = record.settings[0];
    // Set on each call with a texture, even if the setting is the same as before.
    record.changed = true;
}
