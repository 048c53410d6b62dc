#pragma once
// Reading a type tree stored in a serialized file's metadata. File versions 10 and 12 and later
// store a blob (node count, string-buffer size, the nodes as they are, the strings); versions 2
// to 9 and 11 store each node with its names and fields, then its children, recursively.
// Integers are in the file's byte order; swap says it is the other one.
//
// A stored tree is checked before it is used, so names and levels cannot point outside the tree:
// levels start at 0 and rise by at most 1 from node to node, name offsets end inside the buffer
// or start a common name, and every "Array" node's first two children are "size" and "data".
#include <cstdint>

class TypeTree;

// Reads one tree from [cursor, end) and moves cursor past it. False when the tree does not fit,
// breaks a limit or fails the checks; the tree's content is then unspecified.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap);

// The recursive form's limits: children per node, and how deep below the root a node may be.
inline constexpr uint32_t kTypeTreeMaxChildren = 5000;
inline constexpr int kTypeTreeMaxDepth = 50;
