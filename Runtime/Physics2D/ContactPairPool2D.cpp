/*
 * Hands out pair records from fixed blocks, each with its own free list of byte indices, so both
 * taking and returning a record only relink the list head. Allocate tries the block used last,
 * then scans the others, and adds a block when all are full.
 */
#include "Runtime/Physics2D/ContactPairPool2D.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/ContactPair2D.h"

// The header and its records in one allocation; free records are chained through a byte list.
struct ContactPairPool2D::Block
{
    ContactPair2D records[kRecordsPerBlock];
    uint8_t next[kRecordsPerBlock];
    uint8_t head = 0;
    uint8_t freeCount = kRecordsPerBlock;

    Block()
    {
        // The chain runs 0, 1, 2 up to 254, whose successor 255 is one past the last record and
        // still fits a byte.
        for (int i = 0; i < kRecordsPerBlock; ++i)
            next[i] = static_cast<uint8_t>(i + 1);
    }
    bool Holds(const ContactPair2D* record) const { return record >= records && record < records + kRecordsPerBlock; }
};

ContactPairPool2D::ContactPairPool2D(MemLabelId label)
    : m_Label(label)
    , m_Blocks(label)
{
}

ContactPairPool2D::~ContactPairPool2D()
{
    for (Block* block : m_Blocks)
        ORVAN_DELETE(block, m_Label);
}

ContactPairPool2D::Block* ContactPairPool2D::NewBlock()
{
    Block* block = ORVAN_NEW(Block, m_Label);
    m_Blocks.push_back(block);
    return block;
}

// The block must have a free record: in a full one head is 255, which is outside both arrays.
// Allocate checks freeCount first.
ContactPair2D* ContactPairPool2D::TakeFrom(Block& block)
{
    const uint8_t index = block.head;
    block.head = block.next[index];
    --block.freeCount;
    m_Last = &block;
    ContactPair2D* record = &block.records[index];
    *record = ContactPair2D();
    return record;
}

ContactPair2D* ContactPairPool2D::Allocate()
{
    if (m_Last != nullptr && m_Last->freeCount > 0)
        return TakeFrom(*m_Last);
    for (Block* block : m_Blocks)
        if (block->freeCount > 0)
            return TakeFrom(*block);
    return TakeFrom(*NewBlock());
}

void ContactPairPool2D::Free(ContactPair2D* record)
{
    if (record == nullptr)
        return;
    for (Block* block : m_Blocks)
    {
        if (!block->Holds(record))
            continue;
        const uint8_t index = static_cast<uint8_t>(record - block->records);
        // The contents stay until TakeFrom resets them on reuse. A record must be freed only once,
        // as a repeat is not detected and would link it into the chain twice.
        block->next[index] = block->head;
        block->head = index;
        ++block->freeCount;
        return;
    }
}
