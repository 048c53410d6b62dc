/*
 * Adds properties to a sheet at run time by two routes that share the sheet's value buffer.
 * AddProperty looks in the sorted layout, then among the extra entries, and otherwise appends an
 * extra entry; SetDynamicVector builds on it and writes the value at the offset it gets back.
 * AddDeferred reserves value bytes at once but queues the name and descriptor, and MergePending
 * later opens gaps in the sections and places the queued entries there. Merging leaves value
 * offsets alone but can move property indices, so an index from AddProperty holds only until the
 * next merge.
 */
#include "Runtime/Shaders/DynamicPropertySheet.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"

DynamicPropertySheet::DynamicPropertySheet(MemLabelId label)
    : ShaderPropertySheet(label)
    , m_Pending(label)
    , m_Extra(label)
{
    static_assert(sizeof(ExtraEntry) == 12, "extra entries are 12 bytes");
}

int64_t DynamicPropertySheet::AddProperty(FastPropertyName name, ShaderPropertyKind kind, size_t byteSize, uint32_t flags)
{
    const uint32_t colorBit = (flags & kShaderPropertyColor) ? kShaderPropertyColorBit : 0;
    // The index goes through uint32_t so that -1 fills just the low half: offset 16 with index -1
    // packs as 0x00000010FFFFFFFF. Sign extension would wipe out the offset.
    const auto result = [](uint32_t offset, int32_t index) {
        return static_cast<int64_t>((uint64_t(offset) << 32) | uint32_t(index));
    };
    if ((flags & kShaderPropertyKnownAbsent) == 0)
    {
        const int position = FindProperty(name, kind);
        if (position >= 0)
        {
            m_Descriptors[position] |= colorBit;
            return result(GetShaderPropertyOffset(m_Descriptors[position]), position);
        }
        for (const ExtraEntry& entry : m_Extra)
        {
            if (entry.kind == kind && entry.name == name)
                return result(GetShaderPropertyOffset(entry.descriptor), -1);
        }
    }
    const int64_t offset = GrowValues(byteSize);
    if (offset < 0)
    {
        const core::string message = FormatString(
            "Shader property '%s' does not fit: a property sheet holds at most 1 MiB of values", GetFastPropertyNameString(name));
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError);
        return result(0xFFFFFFFFu, -1);
    }
    // The value limit of 1 MiB keeps offsets below 0x100000, so the extra bit lies just above the
    // largest offset and never mixes with it.
    m_Extra.push_back({static_cast<int32_t>(kind), name, static_cast<uint32_t>(offset) | kExtraEntryBit | colorBit});
    return result(static_cast<uint32_t>(offset), -1);
}

void DynamicPropertySheet::SetDynamicVector(FastPropertyName name, const Vector4f& value, uint32_t flags)
{
    const int64_t added = AddProperty(name, kShaderPropVector, sizeof(Vector4f), flags);
    const uint32_t offset = static_cast<uint32_t>(uint64_t(added) >> 32);
    const int32_t index = static_cast<int32_t>(added & 0xFFFFFFFF);
    if (offset == 0xFFFFFFFFu)
        return;
    // The index test comes first because an extra entry has index -1, which must not subscript
    // m_Descriptors.
    const bool color = (flags & kShaderPropertyColor) != 0 || (index >= 0 && IsShaderPropertyColor(m_Descriptors[index]));
    Vector4f stored = value;
    if (color && ShaderPropertySheetUsesLinearColors())
    {
        for (int i = 0; i < 3; ++i)
            stored[i] = GammaToLinearSpace(stored[i]);
    }
    std::memcpy(ValueAt(offset), &stored, sizeof(stored));
}

Vector4f DynamicPropertySheet::GetExtraVector(size_t entry) const
{
    Vector4f value;
    std::memcpy(&value, GetValueData() + GetShaderPropertyOffset(m_Extra[entry].descriptor), sizeof(value));
    return value;
}

int DynamicPropertySheet::AddDeferred(FastPropertyName name, ShaderPropertyKind kind, size_t byteSize, uint32_t flags)
{
    if (kind > kShaderPropMatrix)
        return -1;
    const uint32_t colorBit = (flags & kShaderPropertyColor) ? kShaderPropertyColorBit : 0;
    if ((flags & kShaderPropertyKnownAbsent) == 0)
    {
        const int position = FindProperty(name, kind);
        if (position >= 0)
        {
            // The colour bit is only ever added: a later call without the colour flag leaves an
            // existing colour property a colour.
            m_Descriptors[position] |= colorBit;
            return static_cast<int>(GetShaderPropertyOffset(m_Descriptors[position]));
        }
        // Repeated calls for a waiting name share one offset, and byteSize is then ignored. With
        // kShaderPropertyKnownAbsent this search is skipped, so each call queues its own entry.
        for (const PendingEntry& entry : m_Pending)
        {
            if (entry.kind == kind && entry.name == name)
                return static_cast<int>(GetShaderPropertyOffset(entry.descriptor));
        }
    }
    const int64_t offset = GrowValues(byteSize);
    if (offset < 0)
    {
        const core::string message = FormatString(
            "Shader property '%s' does not fit: a property sheet holds at most 1 MiB of values", GetFastPropertyNameString(name));
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError);
        return -1;
    }
    const uint32_t descriptor = static_cast<uint32_t>(offset) | (1u << kShaderPropertyArraySizeShift) | colorBit;
    m_Pending.push_back({kind, name, descriptor});
    return static_cast<int>(offset);
}

void DynamicPropertySheet::MergePending()
{
    if (m_Pending.empty())
        return;
    int pendingOfKind[kShaderPropKindCount] = {};
    for (const PendingEntry& entry : m_Pending)
        ++pendingOfKind[entry.kind];

    // Each section moves up by the pending entries of the kinds before it and grows by its own.
    int shift[kShaderPropKindCount];
    int total = 0;
    // Example: kind 0 has 2 properties and kind 1 has 1, with 1 and 2 pending. The shifts are 0
    // and 1, and total ends at 3.
    for (int k = 0; k < kShaderPropKindCount; ++k)
    {
        shift[k] = total;
        total += pendingOfKind[k];
    }
    const int count = GetPropertyCount();
    m_Names.resize_uninitialized(count + total);
    m_Descriptors.resize_uninitialized(count + total);
    // Goes from the last section to the first, because sections only move up: each one lands on
    // space its successor has already left. A section can overlap its own old place, hence
    // memmove.
    for (int k = kShaderPropKindCount - 1; k >= 0; --k)
    {
        const int start = m_SectionStarts[k];
        const int length = m_SectionStarts[k + 1] - start;
        if (shift[k] == 0 || length == 0)
            continue;
        std::memmove(m_Names.data() + start + shift[k], m_Names.data() + start, length * sizeof(FastPropertyName));
        std::memmove(m_Descriptors.data() + start + shift[k], m_Descriptors.data() + start, length * sizeof(uint32_t));
    }
    // The first free slot after each moved section, worked out from the old starts, so this must
    // run before they are updated below. In the example kind 0 continues at 2 and kind 1 at 4.
    int next[kShaderPropKindCount];
    for (int k = 0; k < kShaderPropKindCount; ++k)
        next[k] = m_SectionStarts[k + 1] + shift[k];
    for (const PendingEntry& entry : m_Pending)
    {
        const int position = next[entry.kind]++;
        m_Names[position] = entry.name;
        m_Descriptors[position] = entry.descriptor;
    }
    // Start 0 stays put. The final bound has no shift of its own and grows by total; in the
    // example the starts 0, 2, 3 become 0, 3, 6.
    for (int k = 1; k <= kShaderPropKindCount; ++k)
        m_SectionStarts[k] += k < kShaderPropKindCount ? shift[k] : total;
    m_Pending.clear();
}
