#include "Runtime/Objects/DenseObjectSet.h"

DenseObjectSet::DenseObjectSet(MemLabelId label, uint32_t firstBuckets)
    : m_Members(label), m_Index(label, firstBuckets)
{
}

bool DenseObjectSet::Insert(Object* object)
{
    bool inserted = false;
    Index::Bucket* bucket = m_Index.Insert(object, static_cast<uint32_t>(m_Members.size()), &inserted);
    if (bucket == nullptr || !inserted)
        return false;
    // The array doubles as it fills.
    if (!m_Members.push_back(object))
    {
        m_Index.EraseBucket(bucket);
        return false;
    }
    return true;
}

bool DenseObjectSet::Erase(Object* object)
{
    Index::Bucket* bucket = m_Index.Find(object);
    if (bucket == nullptr)
        return false;
    uint32_t place = bucket->value;
    m_Index.EraseBucket(bucket);
    Object* last = m_Members.back();
    if (last != object)
    {
        m_Members[place] = last;
        m_Index.Find(last)->value = place;
    }
    m_Members.pop_back();
    return true;
}
