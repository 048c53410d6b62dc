#pragma once
// The handle by which systems and jobs address one transform: its block and its slot.
#include <cstdint>

struct TransformHierarchy;

struct TransformAccess
{
    TransformHierarchy* hierarchy;
    uint32_t index;
};

inline bool operator==(const TransformAccess& a, const TransformAccess& b)
{
    return a.hierarchy == b.hierarchy && a.index == b.index;
}
