#include "Runtime/Shaders/DynamicPropertySheet.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

DynamicPropertySheet::DynamicPropertySheet(MemLabelId label)
    : ShaderPropertySheet(label)
    , m_Pending(label)
{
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
            m_Descriptors[position] |= colorBit;
            return static_cast<int>(GetShaderPropertyOffset(m_Descriptors[position]));
        }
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
    for (int k = 0; k < kShaderPropKindCount; ++k)
    {
        shift[k] = total;
        total += pendingOfKind[k];
    }
    const int count = GetPropertyCount();
    m_Names.resize_uninitialized(count + total);
    m_Descriptors.resize_uninitialized(count + total);
    for (int k = kShaderPropKindCount - 1; k >= 0; --k)
    {
        const int start = m_SectionStarts[k];
        const int length = m_SectionStarts[k + 1] - start;
        if (shift[k] == 0 || length == 0)
            continue;
        std::memmove(m_Names.data() + start + shift[k], m_Names.data() + start, length * sizeof(FastPropertyName));
        std::memmove(m_Descriptors.data() + start + shift[k], m_Descriptors.data() + start, length * sizeof(uint32_t));
    }
    int next[kShaderPropKindCount];
    for (int k = 0; k < kShaderPropKindCount; ++k)
        next[k] = m_SectionStarts[k + 1] + shift[k];
    for (const PendingEntry& entry : m_Pending)
    {
        const int position = next[entry.kind]++;
        m_Names[position] = entry.name;
        m_Descriptors[position] = entry.descriptor;
    }
    for (int k = 1; k <= kShaderPropKindCount; ++k)
        m_SectionStarts[k] += k < kShaderPropKindCount ? shift[k] : total;
    m_Pending.clear();
}
