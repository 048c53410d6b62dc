#pragma once
// Triangle strips turned into plain triangle lists of 32-bit indices, for code that only draws or
// reads lists (meshes stored as strips, particle mesh emission). Triangle k of a strip is
// (s[k], s[k+1], s[k+2]); triangles with two equal indices are left out, and odd ones are re-wound
// so that every output triangle keeps the strip's winding.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

// The number of non-degenerate triangles; 0 for fewer than 3 indices.
uint32_t CountStripTriangles16(const uint16_t* indices, uint32_t count);
uint32_t CountStripTriangles32(const uint32_t* indices, uint32_t count);

// Writes the triangles (3 x CountStripTriangles indices) to `destination`.
void ConvertStripToTriangles16(const uint16_t* indices, uint32_t count, uint32_t* destination);
void ConvertStripToTriangles32(const uint32_t* indices, uint32_t count, uint32_t* destination);

// Appends the strip's triangles behind what `triangles` already holds.
void AppendStripAsTriangles16(const uint16_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles);
void AppendStripAsTriangles32(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& triangles);

// Grows or shrinks the array; new elements are zero.
void ResizeIndexArray(dynamic_array<uint32_t>& triangles, size_t size);
