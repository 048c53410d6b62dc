#pragma once
// Merging vertices whose positions are exactly equal, found through a hash of their bit patterns.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

// The first occurrence of a position keeps the next free index (order kept) and later ones map to it; remap gets
// every vertex's new index, the indices are rewritten through it and the vertices shortened. Positions whose bits
// differ (0 and -0) normally stay apart. False, with the arrays as they were and remap the identity, when nothing
// merged. One temporary array; indices past the vertex count are left as they are.
bool RemoveCoincidentVertices(dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);
