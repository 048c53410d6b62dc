#pragma once
// The pairs {source instance ID, clone instance ID} of one clone operation, and the remapping
// functor that redirects references to sources at their clones.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

struct ClonePair
{
    int32_t source;
    int32_t clone;
};

// Reserved for 64 pairs; sorted by source ID once collection ends.
class CloneRemapList : public dynamic_array<ClonePair>
{
public:
    CloneRemapList();
    void Add(int32_t source, int32_t clone) { push_back(ClonePair{source, clone}); }
    void SortBySource();
    // The clone paired with the source (list sorted), or 0.
    int32_t FindClone(int32_t source) const;
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapList& list)
        : m_List(list)
    {
    }

    // The clone's ID for a source of this operation; any other ID unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    const CloneRemapList& m_List;
};
