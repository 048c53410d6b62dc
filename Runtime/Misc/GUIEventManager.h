#pragma once
// The process-wide first-in first-out queue of immediate-mode GUI input events. Input producers
// queue copies; the GUI reads, removes and searches them; the player loop clears the queue once
// a frame. Main thread only.
//
// Beside it: the registry of input names that the input-device layer keeps, and the cursor record
// that the player settings fill.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Misc/GUIInputEvent.h"

// A double-ended queue of events in blocks of 64.
class GUIEventManager
{
public:
    static constexpr size_t kBlockSize = 64;

    explicit GUIEventManager(MemLabelId label = kMemInput);
    ~GUIEventManager();
    GUIEventManager(const GUIEventManager&) = delete;
    GUIEventManager& operator=(const GUIEventManager&) = delete;

    // Appends a copy, except for the event types the GUI never handles (9, 10, 11, 15, 16, 20, 21).
    void QueueEvent(const GUIInputEvent& event);
    // False when empty; otherwise assigns the first event to out and removes it.
    bool PopEvent(GUIInputEvent& out);
    // Destroys the first event. Once two whole blocks lie before the first event, the older one
    // is freed, so one spare block stays ahead of the queue.
    void RemoveFirst();
    size_t Count() const { return m_Count; }
    // From the front; index must be below Count().
    GUIInputEvent& At(size_t index) { return *Slot(m_Start + index); }
    // Removes the event at index, shifting the shorter side of the queue.
    void EraseAt(size_t index);
    // The newest event of the display, or null.
    GUIInputEvent* FindLastForDisplay(int32_t displayIndex);
    // Destroys every event.
    void Clear();

    // Blocks currently allocated.
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    GUIInputEvent* Slot(size_t position) { return m_Blocks[position / kBlockSize] + position % kBlockSize; }
    void RemoveLast();

    MemLabelId m_Label;
    dynamic_array<GUIInputEvent*> m_Blocks;
    // Position of the first event within the first block and those after it.
    size_t m_Start = 0;
    size_t m_Count = 0;
};

// Created on first use (or by its runtime initialiser); label Input.
GUIEventManager& GetGUIEventManager();

// Input names the input-device layer keeps with a 32-bit state each.
struct InputNameEntry
{
    core::string name;
    int32_t state;
};

class InputNameRegistry
{
public:
    explicit InputNameRegistry(MemLabelId label = kMemInput);

    // The index of name; a missing name is appended with state 1 when add is set, else -1.
    // A null name gives -1.
    int32_t GetIndex(const char* name, bool add);
    // Sets the state of every entry of that name.
    void SetState(const char* name, int32_t state);
    const dynamic_array<InputNameEntry>& GetEntries() const { return m_Entries; }

private:
    MemLabelId m_Label;
    dynamic_array<InputNameEntry> m_Entries;
};

InputNameRegistry& GetInputNameRegistry();

struct CursorSetting
{
    int32_t mode;
    int32_t textureInstanceID;
    Vector2f hotspot;
};

// Two copies of the cursor setting side by side, a changed flag and an (unused here) list.
struct CursorRecord
{
    CursorSetting settings[2];
    bool changed;
    dynamic_array<int32_t> list;
};

// Zeroed when first used.
CursorRecord& GetCursorRecord();
// Applies the player settings' "defaultCursor" texture and "cursorHotspot": with a texture
// (instance ID not 0) both copies become {mode 0, texture, hotspot} and the changed flag is set;
// without one nothing changes.
void SetDefaultCursor(int32_t textureInstanceID, const Vector2f& hotspot);
