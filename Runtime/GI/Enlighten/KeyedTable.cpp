/*
 * Hashes integer pairs and works out which hashes must be added and removed to turn one set into
 * another.
 */
#include "Runtime/GI/Enlighten/KeyedTable.h"

// The second call continues from the first one's result, so the order of a and b matters.
Hash128 HashIntPair(int32_t a, int32_t b)
{
    Hash128 running;
    ComputeHash128(&a, sizeof(a), &running.u64[0], &running.u64[1]);
    ComputeHash128(&b, sizeof(b), &running.u64[0], &running.u64[1]);
    return running;
}

void HashSet::Assign(const Hash128* hashes, size_t count)
{
    m_Entries.clear();
    for (size_t i = 0; i < count; ++i)
        m_Entries.push_back(hashes[i]);
    MarkChanged();
}

size_t ComputeHashSetDifference(HashSet& current, HashSet& wanted, dynamic_array<Hash128>& toAdd, dynamic_array<Hash128>& toRemove)
{
    // Equal content hashes end the work early, with both output arrays untouched.
    if (current.GetContentHash() == wanted.GetContentHash())
        return 0;
    const dynamic_array<Hash128>& have = current.Entries();
    const dynamic_array<Hash128>& want = wanted.Entries();
    size_t i = 0;
    size_t j = 0;
    size_t differences = 0;
    // Merges two lists that must be sorted by Hash128Less. Writing hashes as numbers, have {1, 3}
    // and want {2, 3} removes 1, adds 2, skips 3 and returns 2.
    while (i < have.size() || j < want.size())
    {
        if (j == want.size() || (i < have.size() && Hash128Less(have[i], want[j])))
        {
            toRemove.push_back(have[i++]);
            ++differences;
        }
        else if (i == have.size() || Hash128Less(want[j], have[i]))
        {
            toAdd.push_back(want[j++]);
            ++differences;
        }
        else
        {
            ++i;
            ++j;
        }
    }
    return differences;
}
