#pragma once
// Places several arrays in one allocation: members are added with their counts, sizes and
// alignments, then one block is allocated and every member's pointer variable is pointed into it.
// A pointer variable is either absolute (owner -1) or lies at an offset inside another member.
// Freeing the block through the first member's pointer, under the same label, frees them all.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class BlockLayout
{
public:
    static constexpr int kMaxMembers = 16;
    static constexpr int kAbsolute = -1;

    BlockLayout() { Initialize(); }
    void Initialize();

    // Returns the member's index, or -1 when the layout is full.
    int AddMember(void* pointerVariable, size_t count, size_t elementSize, size_t alignment);
    int AddMemberInside(int owner, size_t offsetInOwner, size_t count, size_t elementSize, size_t alignment);
    // Bytes copied, at allocation, from where the member's variable points now into the block.
    void SetBytesToCopy(int member, size_t bytes);

    // Null (and no variable changed) when the allocation fails.
    void* Allocate(MemLabelId label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetAlignment() const { return m_Alignment; }
    size_t GetMemberCount() const { return m_MemberCount; }
    size_t GetOffset(int member) const { return m_Members[member].offset; }

private:
    struct Member
    {
        uintptr_t location;
        int32_t owner;
        size_t offset;
        size_t bytesToCopy;
    };

    int Add(uintptr_t location, int owner, size_t count, size_t elementSize, size_t alignment);

    size_t m_TotalSize;
    size_t m_MemberCount;
    size_t m_Alignment;
    Member m_Members[kMaxMembers];
};
