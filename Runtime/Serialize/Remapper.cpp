/*
 * Hands out instance IDs for stored objects and translates them back. A lookup tries the
 * preallocated range first, by arithmetic alone, and then the two maps, which are filled and
 * erased in pairs so that they stay mirror images. Both ways of giving IDs draw on
 * m_HighestInstanceID, so a range and single IDs cannot overlap.
 */
#include "Runtime/Serialize/Remapper.h"

#include <limits>

#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int64_t kLargestInstanceID = std::numeric_limits<int32_t>::max();
}

Remapper::Remapper(MemLabelId label)
    : m_IdentifierToInstanceID(IdentifierToID::allocator_type(label))
    , m_InstanceIDToIdentifier(0, std::hash<int32_t>(), std::equal_to<int32_t>(), IDToIdentifier::allocator_type(label))
{
}

bool Remapper::RaiseHighestInstanceID(int64_t count)
{
    // Comparing the room left before adding keeps the 32-bit counter from overflowing: at
    // 2147483646 only 1 is left, so a request for 2 fails and changes nothing.
    if (count < 0 || kLargestInstanceID - m_HighestInstanceID < count)
        return false;
    m_HighestInstanceID = static_cast<int32_t>(m_HighestInstanceID + count);
    return true;
}

int32_t Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    // Local IDs outside the reserved span (references to objects the file does not hold) are
    // mapped like any other file's, so they can never land on another object's ID.
    if (identifier.serializedFileIndex == m_PreallocatedFileIndex && identifier.localIdentifierInFile >= 0 &&
        identifier.localIdentifierInFile <= (static_cast<int64_t>(m_PreallocatedLast) - m_PreallocatedFirst) / 2)
        return static_cast<int32_t>(m_PreallocatedFirst + 2 * identifier.localIdentifierInFile);

    auto found = m_IdentifierToInstanceID.find(identifier);
    if (found != m_IdentifierToInstanceID.end())
        return found->second;
    if (!RaiseHighestInstanceID(2))
    {
        // Running out must not end the process: the object just gets no ID and reads as missing.
        ErrorString("The highest instance ID in the Remapper has overflown. No further stored objects can be given instance IDs.");
        return 0;
    }
    const int32_t instanceID = m_HighestInstanceID;
    m_IdentifierToInstanceID.emplace(identifier, instanceID);
    m_InstanceIDToIdentifier.emplace(instanceID, identifier);
    return instanceID;
}

bool Remapper::InstanceIDToIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast)
    {
        identifier.serializedFileIndex = m_PreallocatedFileIndex;
        identifier.localIdentifierInFile = (static_cast<int64_t>(instanceID) - m_PreallocatedFirst) / 2;
        return true;
    }
    auto found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end())
    {
        identifier = SerializedObjectIdentifier{-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

// Also true for an ID in the preallocated range, even when no object was ever asked for under it.
bool Remapper::IsMapped(int32_t instanceID) const
{
    SerializedObjectIdentifier ignored;
    return InstanceIDToIdentifier(instanceID, ignored);
}

// Does nothing for IDs of the preallocated range, which have no map entry. The highest ID is not
// lowered, so a removed ID is not given out again and its identifier gets a new one next time.
void Remapper::Remove(int32_t instanceID)
{
    auto found = m_InstanceIDToIdentifier.find(instanceID);
    if (found == m_InstanceIDToIdentifier.end())
        return;
    // The identifier lives in the second map's entry, so it has to be used before that entry is
    // erased.
    m_IdentifierToInstanceID.erase(found->second);
    m_InstanceIDToIdentifier.erase(found);
}

// With a highest ID of 10 and a highest local ID of 4, the first raise gives 12 and the second 20:
// local ID 4 becomes 12 + 2 x 4 = 20, and 20 turns back into (20 - 12) / 2 = 4. A new range
// replaces the one before it.
bool Remapper::PreallocateRange(int32_t fileIndex, int64_t highestLocalID)
{
    if (fileIndex < 0 || highestLocalID < 0 || highestLocalID > kLargestInstanceID / 2)
        return false;
    const int32_t before = m_HighestInstanceID;
    if (!RaiseHighestInstanceID(2))
        return false;
    const int32_t first = m_HighestInstanceID;
    if (!RaiseHighestInstanceID(2 * highestLocalID))
    {
        // The first raise has already succeeded here, so it is undone to leave the counter as it
        // was.
        m_HighestInstanceID = before;
        return false;
    }
    m_PreallocatedFirst = first;
    m_PreallocatedLast = m_HighestInstanceID;
    m_PreallocatedFileIndex = fileIndex;
    return true;
}

// The highest ID stays, so the IDs of the dropped range are not given to other objects.
void Remapper::ClearPreallocatedRange()
{
    m_PreallocatedFirst = 0;
    m_PreallocatedLast = 0;
    m_PreallocatedFileIndex = -1;
}
