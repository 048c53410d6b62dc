#pragma once
// Collects every object reachable from an object through strong references (kStrongPPtrFlag).
#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class Object;

using InstanceIDSet = std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t>>;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& ids);

    // Inserts the object's ID and everything it reaches by strong references into the set.
    void CollectReferencedIDs(Object& object);
    // A strong reference to an existing object not yet collected is inserted and visited in
    // turn; every ID is returned unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    InstanceIDSet& m_IDs;
    // Objects found but not yet visited: chains of any length are walked without recursion.
    dynamic_array<Object*> m_Pending;
};

// Convenience: the IDs an object reaches, itself included.
void CollectReferencedIDs(Object& object, InstanceIDSet& ids);
