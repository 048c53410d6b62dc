#pragma once
// Pair records of the contact store, taken from blocks of 255 that are released only with the
// pool, so records are never handed to the general allocator one by one.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"

struct ContactPair2D;

class ContactPairPool2D
{
public:
    static constexpr int kRecordsPerBlock = 255;

    explicit ContactPairPool2D(MemLabelId label);
    ~ContactPairPool2D();
    ContactPairPool2D(const ContactPairPool2D&) = delete;
    ContactPairPool2D& operator=(const ContactPairPool2D&) = delete;

    // A record in its default state.
    ContactPair2D* Allocate();
    // Null and records of other pools are ignored.
    void Free(ContactPair2D* record);

    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block;

    Block* NewBlock();
    ContactPair2D* TakeFrom(Block& block);

    MemLabelId m_Label;
    dynamic_array<Block*> m_Blocks;
    Block* m_Last = nullptr;
};
