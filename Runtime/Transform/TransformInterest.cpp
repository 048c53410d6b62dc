// The two dispatch records of the process, and how a transform's interest follows from the types
// of its components.
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Null before CreateDispatchRecords and after DestroyDispatchRecords, which is why users of the
// records test the pointer first.
TransformChangeDispatch* s_ChangeDispatch = nullptr;
TransformHierarchyChangeDispatch* s_HierarchyChangeDispatch = nullptr;
TransformInterestTypesFunction s_InterestTypes = nullptr;

void CreateDispatchRecords(void*)
{
    s_ChangeDispatch = ORVAN_NEW(TransformChangeDispatch, kMemDefault);
    s_HierarchyChangeDispatch = ORVAN_NEW(TransformHierarchyChangeDispatch, kMemDefault);
}

void DestroyDispatchRecords(void*)
{
    ORVAN_DELETE(s_HierarchyChangeDispatch, kMemDefault);
    ORVAN_DELETE(s_ChangeDispatch, kMemDefault);
    s_HierarchyChangeDispatch = nullptr;
    s_ChangeDispatch = nullptr;
}

RuntimeInitRegistration s_DispatchRecordsRegistration(&CreateDispatchRecords, &DestroyDispatchRecords, -2);

// The two registries use separate bit numbering and widths, so their masks are gathered side by
// side and must not be mixed.
struct InterestSum
{
    uint64_t change = 0;
    uint32_t hierarchy = 0;
};

// Called back through s_InterestTypes with an InterestSum as context. Masks are combined with OR,
// so two components of the same type count once.
void AddTypeInterest(void* context, const TypeDescriptor* type)
{
    if (type == nullptr)
        return;
    InterestSum& sum = *static_cast<InterestSum*>(context);
    if (s_ChangeDispatch)
        sum.change |= s_ChangeDispatch->GetTypeInterest(type->typeIndex);
    if (s_HierarchyChangeDispatch)
        sum.hierarchy |= s_HierarchyChangeDispatch->GetTypeInterest(type->typeIndex);
}
}

TransformChangeDispatch* GetTransformChangeDispatch()
{
    return s_ChangeDispatch;
}

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch()
{
    return s_HierarchyChangeDispatch;
}

void SetTransformInterestTypesFunction(TransformInterestTypesFunction function)
{
    s_InterestTypes = function;
}

TransformInterestTypesFunction GetTransformInterestTypesFunction()
{
    return s_InterestTypes;
}

namespace
{
// Without an installed function, or for a slot with no transform, the sum stays zero and no typed
// interest results.
InterestSum CollectInterest(TransformHierarchy& h, uint32_t index)
{
    InterestSum sum;
    if (s_InterestTypes != nullptr && h.transforms[index] != nullptr)
        s_InterestTypes(h.transforms[index], &AddTypeInterest, &sum);
    return sum;
}

// Interest set explicitly by untyped systems survives; typed interest is recomputed.
void ApplyChangeInterest(TransformHierarchy& h, uint32_t index, const InterestSum& sum)
{
    uint64_t interest = h.systemInterested[index];
    // With typed systems 1010, old interest 0110 and a sum of 1000, the typed bits drop out to
    // leave 0100, and the sum makes it 1100.
    if (s_ChangeDispatch)
        interest &= ~s_ChangeDispatch->GetTypeFilteredSystems();
    interest |= sum.change;
    h.systemInterested[index] = interest;
    // Changes already recorded for systems that lost interest are dropped, so systemChanged stays
    // within systemInterested.
    h.systemChanged[index] &= interest;
    // The combined mask only gains bits here, since another slot may still need a bit that this
    // one gave up.
    h.combinedSystemInterest |= interest;
}

void ApplyHierarchyInterest(TransformHierarchy& h, uint32_t index, const InterestSum& sum)
{
    uint32_t interest = h.hierarchySystemInterested[index];
    if (s_HierarchyChangeDispatch)
        interest &= ~s_HierarchyChangeDispatch->GetTypeFilteredSystems();
    h.hierarchySystemInterested[index] = interest | sum.hierarchy;
}
}

// Does not wait for the fence, so no job may be using the block; transforms[index] must be set
// beforehand, or no component types are found.
void TransformChangeDispatch::InitializeTransformInterest(TransformHierarchy& h, uint32_t index)
{
    InterestSum sum = CollectInterest(h, index);
    ApplyChangeInterest(h, index, sum);
    ApplyHierarchyInterest(h, index, sum);
}

// An added component can only add interest, so its type's bits are merged in without listing the
// other components.
void TransformChangeDispatch::OnComponentAdded(TransformHierarchy& h, uint32_t index, const TypeDescriptor* componentType)
{
    if (componentType == nullptr)
        return;
    SyncTransformJobFence(h.fence);
    if (s_ChangeDispatch && s_ChangeDispatch->HasTypeInterest(componentType->typeIndex))
    {
        uint64_t interest = s_ChangeDispatch->GetTypeInterest(componentType->typeIndex);
        h.systemInterested[index] |= interest;
        h.combinedSystemInterest |= interest;
    }
    if (s_HierarchyChangeDispatch && s_HierarchyChangeDispatch->HasTypeInterest(componentType->typeIndex))
        h.hierarchySystemInterested[index] |= s_HierarchyChangeDispatch->GetTypeInterest(componentType->typeIndex);
}

// The removed type's bits cannot simply be cleared, because a remaining component may ask for the
// same system: if types A and B both interest system 3, removing A must keep bit 3. The interest
// is therefore recomputed, and the removed component must already be gone from what
// s_InterestTypes lists, or its bits come back.
void TransformChangeDispatch::OnComponentRemoved(TransformHierarchy& h, uint32_t index, const TypeDescriptor* componentType)
{
    if (componentType == nullptr)
        return;
    bool changeRegistry = s_ChangeDispatch && s_ChangeDispatch->HasTypeInterest(componentType->typeIndex);
    bool hierarchyRegistry = s_HierarchyChangeDispatch && s_HierarchyChangeDispatch->HasTypeInterest(componentType->typeIndex);
    // Checked before the fence, so removing a component that no system registered for does not
    // wait for jobs.
    if (!changeRegistry && !hierarchyRegistry)
        return;
    SyncTransformJobFence(h.fence);
    InterestSum sum = CollectInterest(h, index);
    if (changeRegistry)
        ApplyChangeInterest(h, index, sum);
    if (hierarchyRegistry)
        ApplyHierarchyInterest(h, index, sum);
}
