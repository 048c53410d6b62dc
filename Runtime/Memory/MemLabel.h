#pragma once
// Memory labels: every heap allocation of the engine names one, and is freed under the same one.
#include <cstdint>

struct MemLabelId
{
    int32_t identifier;

    constexpr bool operator==(const MemLabelId& other) const { return identifier == other.identifier; }
};

enum MemLabelIdentifier : int32_t
{
#define ORVAN_MEM_LABEL(id, name) kMem##name##Id = id,
#include "Runtime/Memory/MemLabels.def"
#undef ORVAN_MEM_LABEL
    kMemLabelCount = 150,
    kFirstCustomMemLabel = 150,
    kMaxCustomMemLabels = 512,
};

#define ORVAN_MEM_LABEL(id, name) inline constexpr MemLabelId kMem##name{id};
#include "Runtime/Memory/MemLabels.def"
#undef ORVAN_MEM_LABEL

// The label's name as the out-of-memory report prints it ("Custom" for labels from 150).
const char* GetMemLabelName(MemLabelId label);

// Temporary labels (0 to 4) are routed specially by the allocator registry.
constexpr bool IsTempLabel(MemLabelId label) { return label.identifier >= 0 && label.identifier <= 4; }
