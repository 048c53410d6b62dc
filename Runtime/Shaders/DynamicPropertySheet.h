#pragma once
// DynamicPropertySheet: a property sheet that collects many new float, vector and matrix
// properties cheaply and sorts them into their sections in one merge. The values are written at
// once (AddDeferred returns their offset); only the names and descriptors wait.
//
//     DynamicPropertySheet sheet(kMemTempAlloc);
//     int offset = sheet.AddDeferred(name, kShaderPropVector, 16, kShaderPropertyNoFlags);
//     memcpy(sheet.GetValueBytes() + offset, &value, 16);
//     sheet.MergePending();
#include "Runtime/Shaders/ShaderPropertySheet.h"

class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemLabelId label);

    bool HasPendingEntries() const override { return !m_Pending.empty(); }

    // The value offset of the property of that kind: an existing or pending one unless the caller
    // says it is absent, else a new pending entry with byteSize value bytes. Only floats, vectors
    // and matrices can wait; other kinds, and values past the sheet's offset range, give -1.
    int AddDeferred(FastPropertyName name, ShaderPropertyKind kind, size_t byteSize, uint32_t flags);
    // Moves every pending entry to the end of its kind's section, in the order added.
    void MergePending();

    uint8_t* GetValueBytes() { return ValueAt(0); }

private:
    struct PendingEntry
    {
        int32_t kind;
        FastPropertyName name;
        uint32_t descriptor;
    };
    dynamic_array<PendingEntry> m_Pending;
};
