/*
 * Maps an ordered collider pair to an index in a hash table where erased buckets stay marked as
 * deleted, so that probe chains running through them are not cut. Lookups end at the first empty
 * bucket, while inserts may reuse a deleted one. m_Used counts deleted buckets too and decides
 * when to rebuild; m_Live counts the pairs. Swapped colliders make a different key, so callers
 * must keep to one order.
 */
#include "Runtime/Physics2D/ContactPairMap2D.h"

#include "Runtime/Objects/Behaviour.h"

ContactPairMap2D::ContactPairMap2D(MemLabelId label)
    : m_Buckets(label)
{
}

uint32_t ContactPairMap2D::Hash(int32_t a, int32_t b)
{
    const uint32_t h1 = static_cast<uint32_t>(a) * 4097u + 0x7ED55D16u;
    const uint32_t h2 = (h1 ^ static_cast<uint32_t>(b)) ^ (h1 >> 19) ^ 0xC761C23Cu;
    const uint32_t g = h2 * 33u;
    return (g + 0xE9F8CC1Du) ^ ((g << 9) + 0xACCF6200u);
}

uint32_t ContactPairMap2D::TagOf(const Behaviour* a, const Behaviour* b)
{
    // Clearing the two low bits keeps a live tag from equalling kEmpty or kDeleted, which both
    // have bit 1 set. The IDs are read through the pointers, so the colliders must still exist
    // even for Find and Erase.
    return Hash(a != nullptr ? a->GetInstanceID() : 0, b != nullptr ? b->GetInstanceID() : 0) & ~3u;
}

ptrdiff_t ContactPairMap2D::Locate(uint32_t tag, const Behaviour* a, const Behaviour* b) const
{
    if (m_Buckets.empty())
        return -1;
    const size_t mask = m_Buckets.size() - 1;
    size_t position = (tag >> 5) & mask;
    for (size_t k = 1; k <= m_Buckets.size(); ++k)
    {
        const Bucket& bucket = m_Buckets[position];
        if (bucket.tag == kEmpty)
            return -1;
        if (bucket.tag == tag && bucket.a == a && bucket.b == b)
            return static_cast<ptrdiff_t>(position);
        // Steps grow by one: from bucket 5 of 64 the probe goes to 6, 8, 11. With a power-of-two
        // size this reaches every bucket within size steps.
        position = (position + k) & mask;
    }
    return -1;
}

int32_t* ContactPairMap2D::Find(const Behaviour* a, const Behaviour* b)
{
    const ptrdiff_t found = Locate(TagOf(a, b), a, b);
    return found >= 0 ? &m_Buckets[static_cast<size_t>(found)].value : nullptr;
}

// The pair must not be in the table, since the first free or deleted bucket is taken without
// looking further. There must also be such a bucket, or the loop would not end.
void ContactPairMap2D::Place(uint32_t tag, const Behaviour* a, const Behaviour* b, int32_t value)
{
    const size_t mask = m_Buckets.size() - 1;
    size_t position = (tag >> 5) & mask;
    for (size_t k = 1;; ++k)
    {
        Bucket& bucket = m_Buckets[position];
        if (bucket.tag == kEmpty || bucket.tag == kDeleted)
        {
            if (bucket.tag == kEmpty)
                ++m_Used;
            bucket = Bucket{tag, a, b, value};
            ++m_Live;
            return;
        }
        position = (position + k) & mask;
    }
}

void ContactPairMap2D::Insert(const Behaviour* a, const Behaviour* b, int32_t value)
{
    const uint32_t tag = TagOf(a, b);
    const ptrdiff_t found = Locate(tag, a, b);
    if (found >= 0)
    {
        m_Buckets[static_cast<size_t>(found)].value = value;
        return;
    }
    // With 64 buckets the 43rd one in use triggers a rebuild: (42 + 1) * 3 = 129 > 128. Up to 21
    // live pairs (63 < 64) the size stays and only deleted buckets are dropped; from 22 on it
    // doubles.
    if (m_Buckets.empty())
        Rebuild(kInitialCapacity);
    else if ((m_Used + 1) * 3 > m_Buckets.size() * 2)
        Rebuild(m_Live * 3 < m_Buckets.size() ? m_Buckets.size() : m_Buckets.size() * 2);
    Place(tag, a, b, value);
}

bool ContactPairMap2D::Erase(const Behaviour* a, const Behaviour* b)
{
    const ptrdiff_t found = Locate(TagOf(a, b), a, b);
    if (found < 0)
        return false;
    // m_Used stays as it is, because the bucket still lengthens probes until it is reused or the
    // table is rebuilt.
    m_Buckets[static_cast<size_t>(found)].tag = kDeleted;
    --m_Live;
    return true;
}

void ContactPairMap2D::Clear()
{
    for (Bucket& bucket : m_Buckets)
        bucket.tag = kEmpty;
    m_Live = m_Used = 0;
}

void ContactPairMap2D::Rebuild(size_t capacity)
{
    dynamic_array<Bucket> old(m_Buckets.get_memory_label());
    old.swap(m_Buckets);
    m_Buckets.resize_uninitialized(capacity);
    for (Bucket& bucket : m_Buckets)
        bucket.tag = kEmpty;
    m_Live = m_Used = 0;
    // The tag keeps all the bits the probe start uses, so entries move without rehashing.
    for (const Bucket& bucket : old)
        if (bucket.tag != kEmpty && bucket.tag != kDeleted)
            Place(bucket.tag, bucket.a, bucket.b, bucket.value);
}
