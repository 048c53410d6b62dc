#pragma once
// The two directions of the mapping between stored objects and the positive instance IDs the
// persistent manager gives them. IDs step by 2 from the highest given so far (the first is 2);
// a preallocated range gives a whole file's objects first + 2 x local ID without map entries.
// Not locked: the persistent manager guards it with its mutex.
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"

class Remapper
{
public:
    explicit Remapper(MemLabelId label);
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for file index -1; inside the preallocated range's file, first + 2 x local ID; otherwise the
    // mapped ID or a new one. 0 (with a logged error) when the instance IDs are used up.
    int32_t GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    // False (identifier {-1, 0}) when the ID is neither in the range nor mapped.
    bool InstanceIDToIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier) const;
    bool IsMapped(int32_t instanceID) const;
    void Remove(int32_t instanceID);

    // Reserves the IDs of local IDs 0 to highestLocalID of a file. False, reserving nothing, when
    // they do not fit below the largest instance ID (the caller reports it).
    bool PreallocateRange(int32_t fileIndex, int64_t highestLocalID);
    void ClearPreallocatedRange();
    bool HasPreallocatedRange() const { return m_PreallocatedFileIndex != -1; }
    int32_t GetPreallocatedFirst() const { return m_PreallocatedFirst; }
    int32_t GetPreallocatedLast() const { return m_PreallocatedLast; }
    int32_t GetPreallocatedFileIndex() const { return m_PreallocatedFileIndex; }

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    size_t GetMappedCount() const { return m_InstanceIDToIdentifier.size(); }

private:
    // Raises the highest ID by count; false when fewer than count IDs remain.
    bool RaiseHighestInstanceID(int64_t count);

    using IdentifierToID = std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>,
        stl_allocator<std::pair<const SerializedObjectIdentifier, int32_t>>>;
    using IDToIdentifier = std::unordered_map<int32_t, SerializedObjectIdentifier, std::hash<int32_t>, std::equal_to<int32_t>,
        stl_allocator<std::pair<const int32_t, SerializedObjectIdentifier>>>;

    IdentifierToID m_IdentifierToInstanceID;
    IDToIdentifier m_InstanceIDToIdentifier;
    int32_t m_HighestInstanceID = 0;
    int32_t m_PreallocatedFirst = 0;
    int32_t m_PreallocatedLast = 0;
    int32_t m_PreallocatedFileIndex = -1;
};
