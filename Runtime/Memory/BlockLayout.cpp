/*
 * Computes offsets while members are added, then makes one allocation and patches the pointer
 * variables in the order of adding. That order matters: an owner always has a lower index than the
 * members inside it, so its data is in place before their pointers are written over it.
 */
#include "Runtime/Memory/BlockLayout.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

void BlockLayout::Initialize()
{
    m_TotalSize = 0;
    m_MemberCount = 0;
    m_Alignment = 4;
}

int BlockLayout::Add(uintptr_t location, int owner, size_t count, size_t elementSize, size_t alignment)
{
    if (m_MemberCount >= kMaxMembers)
        return -1;
    // Rounds up to the next multiple of alignment, which must be a power of two: a total of 10
    // with alignment 8 gives offset 16.
    size_t offset = (m_TotalSize + alignment - 1) & ~(alignment - 1);
    m_Members[m_MemberCount] = Member{location, owner, offset, 0};
    m_TotalSize = offset + count * elementSize;
    // For powers of two this yields the larger one: 4 and 16 give (3 | 15) + 1 = 16.
    m_Alignment = ((m_Alignment - 1) | (alignment - 1)) + 1;
    return static_cast<int>(m_MemberCount++);
}

int BlockLayout::AddMember(void* pointerVariable, size_t count, size_t elementSize, size_t alignment)
{
    return Add(reinterpret_cast<uintptr_t>(pointerVariable), kAbsolute, count, elementSize, alignment);
}

int BlockLayout::AddMemberInside(int owner, size_t offsetInOwner, size_t count, size_t elementSize, size_t alignment)
{
    if (owner < 0 || static_cast<size_t>(owner) >= m_MemberCount)
        return -1;
    return Add(offsetInOwner, owner, count, elementSize, alignment);
}

void BlockLayout::SetBytesToCopy(int member, size_t bytes)
{
    if (member >= 0 && static_cast<size_t>(member) < m_MemberCount)
        m_Members[member].bytesToCopy = bytes;
}

void* BlockLayout::Allocate(MemLabelId label)
{
    char* block = static_cast<char*>(AllocateWithLabelAndOptions(m_TotalSize, m_Alignment, label, kAllocateOptionNone, "", __LINE__));
    if (block == nullptr)
        return nullptr;
    for (size_t i = 0; i < m_MemberCount; ++i)
    {
        const Member& member = m_Members[i];
        // A variable inside an owner is addressed in the new block, not in the owner's old
        // storage.
        char* variable = member.owner == kAbsolute ? reinterpret_cast<char*>(member.location)
                                                   : block + m_Members[member.owner].offset + member.location;
        char* target = block + member.offset;
        if (member.bytesToCopy != 0)
        {
            // The old pointer has to be fetched before the variable is overwritten below. For a
            // member inside an owner it is the value that the owner's own copy brought along.
            const void* source;
            std::memcpy(&source, variable, sizeof(source));
            std::memcpy(target, source, member.bytesToCopy);
        }
        std::memcpy(variable, &target, sizeof(target));
    }
    return block;
}
