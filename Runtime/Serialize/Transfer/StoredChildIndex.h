#pragma once
// Finds a stored node's children by name without walking them, for reads that ask for fields in
// another order than the one they were stored in. Each child's start position is kept as far as
// lookups have needed it, so a child's bytes are skipped at most once per node.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Transfer/TypeTree.h"

class StoredChildIndex
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Indexes parent's children; positions start with the first child at firstPosition.
    void Build(const TypeTree& tree, uint32_t parent, size_t firstPosition);
    // The first child, in stored order, with this name; kNone if none.
    uint32_t FindFirst(const char* name) const;
    // The next child after `ordinal` with the same name; kNone if none.
    uint32_t NextSameName(uint32_t ordinal) const { return m_NextSameName[ordinal]; }

    uint32_t Count() const { return static_cast<uint32_t>(m_Children.size()); }
    // The child's node index in the tree.
    uint32_t Child(uint32_t ordinal) const { return m_Children[ordinal]; }
    const char* Name(uint32_t ordinal) const { return m_Names[ordinal]; }

    // positions[i] is the start of child i for every i below positions.size().
    std::vector<size_t> positions;

private:
    std::vector<uint32_t> m_Children;
    std::vector<const char*> m_Names;
    std::vector<uint32_t> m_NextSameName;
    std::vector<uint32_t> m_Slots;  // first ordinal of a name plus one; 0 for an empty slot
};
