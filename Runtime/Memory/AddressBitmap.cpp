/*
 * Keeps one bit per 16-byte granule in sparse trees, so that whether a pointer is a recorded block
 * is answered in a fixed number of steps. The high 32 bits of the pointer choose a bank, and the
 * low half is cut into the indexes that setting, clearing and testing follow down from the bank's
 * root. Missing nodes are built on the first block that needs them and freed with the last block
 * under them. The counts in the nodes drive this: between calls, a linked node has at least one
 * block below it.
 */
#include "Runtime/Memory/AddressBitmap.h"

// Address bits of the low half used by each level: 25-31, 18-24, 13-17, then the word by 9-12
// and the bit by 4-8.
struct AddressBitmap::Level4
{
    uint32_t words[16];
    // Number of set bits, at most 16 * 32 = 512; the node spans 512 granules of 16 bytes, which is
    // 8 KB of addresses.
    uint32_t count;
};

struct AddressBitmap::Level3
{
    Level4* children[32];
    // Counts blocks, not children: three blocks in one level-4 node add three here. The levels
    // above count the same way.
    uint64_t count;
};

struct AddressBitmap::Level2
{
    Level3* children[128];
    uint64_t count;
};

struct AddressBitmap::Level1
{
    Level2* children[128];
    uint64_t count;
};


namespace
{
struct Path
{
    uint32_t i1, i2, i3, word, bit;
};

// Example: 0x12345670 gives i1 = 9, i2 = 13, i3 = 2, word = 11, bit = 7. The lowest four bits are
// dropped, so 0x12345678 has the same path.
Path PathOf(uint32_t low)
{
    return Path{(low >> 25) & 127u, (low >> 18) & 127u, (low >> 13) & 31u, (low >> 9) & 15u, (low >> 4) & 31u};
}
}

size_t AddressBitmap::NodeSize(int level)
{
    // Holds for 8-byte pointers: 128 * 8 + 8 = 1032, 32 * 8 + 8 = 264 and 16 * 4 + 4 = 68.
    static_assert(sizeof(Level1) == 1032 && sizeof(Level2) == 1032 && sizeof(Level3) == 264 && sizeof(Level4) == 68);
    switch (level)
    {
        case 1: return sizeof(Level1);
        case 2: return sizeof(Level2);
        case 3: return sizeof(Level3);
        default: return sizeof(Level4);
    }
}

AddressBitmap::AddressBitmap(int bankCount, NodeAllocateFunction allocateNode, NodeFreeFunction freeNode)
    : m_Banks{}
    , m_BankCount(bankCount < 1 ? 1 : (bankCount > kMaxBanks ? kMaxBanks : bankCount))
    , m_AllocateNode(allocateNode)
    , m_FreeNode(freeNode)
{
}

AddressBitmap::~AddressBitmap()
{
    FreeAll();
}

// Bank 0 always serves addresses below 4 GB; the others take the first high half that needs them.
const AddressBitmap::Bank* AddressBitmap::FindBank(uint32_t high) const
{
    if (high == 0)
        return m_Banks[0].root ? &m_Banks[0] : nullptr;
    for (int i = 1; i < m_BankCount; ++i)
    {
        // The root is tested first because a bank whose tree was freed keeps its old high value. A
        // bank returned from here therefore has a root, and Clear and Test follow it unchecked.
        if (m_Banks[i].root != nullptr && m_Banks[i].high == high)
            return &m_Banks[i];
    }
    return nullptr;
}

// Unlike FindBank, this may return a bank without a root; the caller has to build the tree. Null
// means that every bank is in use by another high half.
AddressBitmap::Bank* AddressBitmap::FindOrTakeBank(uint32_t high)
{
    if (high == 0)
        return &m_Banks[0];
    Bank* free = nullptr;
    for (int i = 1; i < m_BankCount; ++i)
    {
        // The scan goes on past a free bank, since a later one may already hold this high half;
        // stopping early would split its blocks over two trees.
        if (m_Banks[i].root == nullptr)
        {
            if (free == nullptr)
                free = &m_Banks[i];
        }
        else if (m_Banks[i].high == high)
            return &m_Banks[i];
    }
    // Writing the high half does not yet occupy the bank. It stays free until a root is linked, so
    // a failed node allocation needs no undoing here.
    if (free != nullptr)
        free->high = high;
    return free;
}

AddressBitmap::SetResult AddressBitmap::Set(const void* ptr, ptrdiff_t* overheadDelta)
{
    uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    Bank* bank = FindOrTakeBank(static_cast<uint32_t>(address >> 32));
    if (bank == nullptr)
        return SetResult::kNoBank;
    Path path = PathOf(static_cast<uint32_t>(address));
    // Most blocks land where a live neighbour has already made the whole path.
    Level1* l1 = bank->root;
    Level2* l2 = l1 ? l1->children[path.i1] : nullptr;
    Level3* l3 = l2 ? l2->children[path.i2] : nullptr;
    Level4* l4 = l3 ? l3->children[path.i3] : nullptr;
    if (l4 == nullptr)
        return SetOnNewPath(*bank, ptr, path.i1, path.i2, path.i3, overheadDelta);
    uint32_t mask = 1u << path.bit;
    // Recording the same pointer twice must not raise the counts, or the nodes would outlive their
    // last block.
    if ((l4->words[path.word] & mask) == 0)
    {
        l4->words[path.word] |= mask;
        ++l4->count;
        ++l3->count;
        ++l2->count;
        ++l1->count;
    }
    return SetResult::kRecorded;
}

AddressBitmap::SetResult AddressBitmap::SetOnNewPath(Bank& bank, const void* ptr, uint32_t i1, uint32_t i2, uint32_t i3, ptrdiff_t* overheadDelta)
{
    // Create what is missing first, so a failure leaves the tree exactly as it was.
    Level1* l1 = bank.root;
    Level2* l2 = l1 ? l1->children[i1] : nullptr;
    Level3* l3 = l2 ? l2->children[i2] : nullptr;
    Level1* new1 = l1 ? nullptr : static_cast<Level1*>(m_AllocateNode(1, sizeof(Level1)));
    Level2* new2 = l2 ? nullptr : static_cast<Level2*>(m_AllocateNode(1, sizeof(Level2)));
    Level3* new3 = l3 ? nullptr : static_cast<Level3*>(m_AllocateNode(1, sizeof(Level3)));
    Level4* new4 = static_cast<Level4*>(m_AllocateNode(1, sizeof(Level4)));
    if ((!l1 && !new1) || (!l2 && !new2) || (!l3 && !new3) || !new4)
    {
        // Nodes that already existed or could not be allocated are null here, so the free function
        // has to accept null.
        m_FreeNode(new1);
        m_FreeNode(new2);
        m_FreeNode(new3);
        m_FreeNode(new4);
        return SetResult::kNoMemory;
    }
    // A path built from nothing adds 68 + 1032 + 1032 + 264 = 2396 bytes.
    ptrdiff_t added = sizeof(Level4);
    if (new1)
    {
        bank.root = l1 = new1;
        added += sizeof(Level1);
    }
    if (new2)
    {
        // Linking runs from the top down, because l1 may be the node that was linked just above.
        l1->children[i1] = l2 = new2;
        added += sizeof(Level2);
    }
    if (new3)
    {
        l2->children[i2] = l3 = new3;
        added += sizeof(Level3);
    }
    // The new nodes still have a count of zero; the Set call at the end raises all four levels,
    // and it cannot come back here because the level-4 node now exists.
    l3->children[i3] = new4;
    if (overheadDelta)
        *overheadDelta += added;
    // The block now takes the path that exists; its node bytes are counted here.
    return Set(ptr, nullptr);
}

bool AddressBitmap::Clear(const void* ptr, ptrdiff_t* overheadDelta)
{
    uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    Bank* bank = const_cast<Bank*>(FindBank(static_cast<uint32_t>(address >> 32)));
    if (bank == nullptr)
        return false;
    Path path = PathOf(static_cast<uint32_t>(address));
    Level1* l1 = bank->root;
    Level2* l2 = l1->children[path.i1];
    Level3* l3 = l2 ? l2->children[path.i2] : nullptr;
    Level4* l4 = l3 ? l3->children[path.i3] : nullptr;
    uint32_t mask = 1u << path.bit;
    // Checked before anything is written, so a pointer that was never recorded, or was already
    // cleared, leaves bits and counts alone.
    if (l4 == nullptr || (l4->words[path.word] & mask) == 0)
        return false;
    l4->words[path.word] &= ~mask;
    // A node empties only with the last block under it, so while the level-4 node keeps a block
    // every node above it does too.
    if (l4->count != 1)
    {
        --l4->count;
        --l3->count;
        --l2->count;
        --l1->count;
        return true;
    }
    ReleaseEmptiedPath(*bank, l1, l2, l3, l4, path.i1, path.i2, path.i3, overheadDelta);
    return true;
}

// Expects the bit to be cleared already and the level-4 count to be 1. Works upwards because each
// parent must drop its link to a freed child. If the 256 KB under l3 still hold another block,
// only the 68 bytes of l4 go.
void AddressBitmap::ReleaseEmptiedPath(Bank& bank, Level1* l1, Level2* l2, Level3* l3, Level4* l4, uint32_t i1, uint32_t i2, uint32_t i3,
    ptrdiff_t* overheadDelta)
{
    ptrdiff_t removed = 0;
    if (--l4->count == 0)
    {
        l3->children[i3] = nullptr;
        m_FreeNode(l4);
        removed += sizeof(Level4);
    }
    if (--l3->count == 0)
    {
        l2->children[i2] = nullptr;
        m_FreeNode(l3);
        removed += sizeof(Level3);
    }
    if (--l2->count == 0)
    {
        l1->children[i1] = nullptr;
        m_FreeNode(l2);
        removed += sizeof(Level2);
    }
    if (--l1->count == 0)
    {
        bank.root = nullptr;
        m_FreeNode(l1);
        removed += sizeof(Level1);
    }
    if (overheadDelta)
        *overheadDelta -= removed;
}

bool AddressBitmap::Test(const void* ptr) const
{
    uint64_t address = reinterpret_cast<uintptr_t>(ptr);
    const Bank* bank = FindBank(static_cast<uint32_t>(address >> 32));
    if (bank == nullptr)
        return false;
    Path path = PathOf(static_cast<uint32_t>(address));
    const Level2* l2 = bank->root->children[path.i1];
    const Level3* l3 = l2 ? l2->children[path.i2] : nullptr;
    const Level4* l4 = l3 ? l3->children[path.i3] : nullptr;
    return l4 != nullptr && (l4->words[path.word] & (1u << path.bit)) != 0;
}

// Frees children before the node that holds their pointers, and reports no overhead change.
void AddressBitmap::FreeAll()
{
    for (int b = 0; b < m_BankCount; ++b)
    {
        Level1* l1 = m_Banks[b].root;
        if (l1 == nullptr)
            continue;
        for (Level2* l2 : l1->children)
        {
            if (l2 == nullptr)
                continue;
            for (Level3* l3 : l2->children)
            {
                if (l3 == nullptr)
                    continue;
                for (Level4* l4 : l3->children)
                    m_FreeNode(l4);
                m_FreeNode(l3);
            }
            m_FreeNode(l2);
        }
        m_FreeNode(l1);
        // With the root null the bank is free again, and a second call finds nothing to do.
        m_Banks[b].root = nullptr;
    }
}
