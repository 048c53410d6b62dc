#pragma once
// DynamicPropertySheet: a property sheet that collects many new float, vector and matrix
// properties cheaply and sorts them into their sections in one merge. The values are written at
// once (AddDeferred returns their offset); only the names and descriptors wait.
//
//     DynamicPropertySheet sheet(kMemTempAlloc);
//     int offset = sheet.AddDeferred(name, kShaderPropVector, 16, kShaderPropertyNoFlags);
//     memcpy(sheet.GetValueBytes() + offset, &value, 16);
//     sheet.MergePending();
//
// It can also keep properties apart from its layout for good: extra entries, appended in order,
// with their values in the sheet's value buffer. Drawing code records the built-in vectors it
// overrides for one draw this way.
//
//     sheet.SetDynamicVector(lightmapST, st, kShaderPropertyKnownAbsent);   // always a new entry
#include <cstdint>

#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemLabelId label);

    bool HasPendingEntries() const override { return !m_Pending.empty(); }
    bool HasExtraProperties() const override { return !m_Extra.empty(); }

    // The value offset of the property of that kind: an existing or pending one unless the caller
    // says it is absent, else a new pending entry with byteSize value bytes. Only floats, vectors
    // and matrices can wait; other kinds, and values past the sheet's offset range, give -1.
    int AddDeferred(FastPropertyName name, ShaderPropertyKind kind, size_t byteSize, uint32_t flags);
    // Moves every pending entry to the end of its kind's section, in the order added.
    void MergePending();

    uint8_t* GetValueBytes() { return ValueAt(0); }

    // An extra entry: the kind, the name and a descriptor of its value offset with the extra bit
    // (and the colour bit for colours).
    struct ExtraEntry
    {
        int32_t kind;
        FastPropertyName name;
        uint32_t descriptor;
    };
    static constexpr uint32_t kExtraEntryBit = 0x100000u;

    // The value offset in the high 32 bits and the property index in the low ones (-1 for an
    // extra entry). Without kShaderPropertyKnownAbsent an existing property of the kind (in the
    // layout, else among the extra entries) is found first; otherwise, or when there is none, a
    // new extra entry with byteSize value bytes is appended. Offset -1 when the values are full.
    int64_t AddProperty(FastPropertyName name, ShaderPropertyKind kind, size_t byteSize, uint32_t flags);
    // Stores the four floats under the name (through AddProperty); a colour (by the flag or by the
    // property found) is stored linear in a linear project, alpha as given.
    void SetDynamicVector(FastPropertyName name, const Vector4f& value, uint32_t flags);
    const dynamic_array<ExtraEntry>& GetExtraProperties() const { return m_Extra; }
    Vector4f GetExtraVector(size_t entry) const;

private:
    struct PendingEntry
    {
        int32_t kind;
        FastPropertyName name;
        uint32_t descriptor;
    };
    dynamic_array<PendingEntry> m_Pending;
    dynamic_array<ExtraEntry> m_Extra;
};
