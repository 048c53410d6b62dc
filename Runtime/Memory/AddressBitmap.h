#pragma once
// A record of the live blocks of one allocator: one bit per 16-byte granule of each block's
// user pointer, kept in a four-level tree per bank (one bank per distinct high 32-bit half of
// the addresses). Lookups walk a fixed depth, so they cost the same however many blocks live.
// Not locked: the owner serialises every call.
#include <cstddef>
#include <cstdint>

class AddressBitmap
{
public:
    // Node storage comes zeroed from the allocate function (count, size) and goes back through free.
    using NodeAllocateFunction = void* (*)(size_t count, size_t size);
    using NodeFreeFunction = void (*)(void* ptr);

    enum class SetResult
    {
        kRecorded,
        kNoBank,   // every bank holds another high half
        kNoMemory, // a tree node could not be allocated
    };

    static constexpr int kMaxBanks = 256;

    AddressBitmap(int bankCount, NodeAllocateFunction allocateNode, NodeFreeFunction freeNode);
    ~AddressBitmap();
    AddressBitmap(const AddressBitmap&) = delete;
    AddressBitmap& operator=(const AddressBitmap&) = delete;

    // Sets the pointer's bit; node bytes created or freed are added to *overheadDelta.
    SetResult Set(const void* ptr, ptrdiff_t* overheadDelta);
    // Clears the pointer's bit; false (and nothing changed) when it was not set.
    bool Clear(const void* ptr, ptrdiff_t* overheadDelta);
    bool Test(const void* ptr) const;

    // Bytes of the nodes of each level, as they count in an allocator's overhead.
    static size_t NodeSize(int level);

private:
    struct Level4;
    struct Level3;
    struct Level2;
    struct Level1;
    struct Bank
    {
        uint32_t high;
        Level1* root;
    };

    const Bank* FindBank(uint32_t high) const;
    Bank* FindOrTakeBank(uint32_t high);
    // Makes the missing nodes down to a level-4 node, all or none (their bytes go to *overheadDelta),
    // then sets the bit. Out of line, so that setting a bit on an existing path saves no registers.
    [[gnu::noinline]] SetResult SetOnNewPath(Bank& bank, const void* ptr, uint32_t i1, uint32_t i2, uint32_t i3, ptrdiff_t* overheadDelta);
    // Clears the last block of a level-4 node: takes it out of every count and frees the nodes it
    // emptied. Out of line, like SetOnNewPath.
    [[gnu::noinline]] void ReleaseEmptiedPath(Bank& bank, Level1* l1, Level2* l2, Level3* l3, Level4* l4, uint32_t i1, uint32_t i2, uint32_t i3, ptrdiff_t* overheadDelta);
    void FreeAll();

    Bank m_Banks[kMaxBanks];
    int m_BankCount;
    NodeAllocateFunction m_AllocateNode;
    NodeFreeFunction m_FreeNode;
};
