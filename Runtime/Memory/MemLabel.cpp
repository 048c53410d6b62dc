/*
 * Looks up a label's printable name in a table generated from the label list.
 */
#include "Runtime/Memory/MemLabel.h"

namespace
{
// Entries follow list order and ignore id, so the list must run from 0 without gaps.
const char* const kMemLabelNames[kMemLabelCount] = {
#define ORVAN_MEM_LABEL(id, name) #name,
#include "Runtime/Memory/MemLabels.def"
#undef ORVAN_MEM_LABEL
};
}

const char* GetMemLabelName(MemLabelId label)
{
    if (label.identifier >= 0 && label.identifier < kMemLabelCount)
        return kMemLabelNames[label.identifier];
    return "Custom";
}
