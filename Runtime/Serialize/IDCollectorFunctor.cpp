/*
 * Walks the strong references of an object graph with a work list. GenerateInstanceID queues newly
 * found objects, and CollectReferencedIDs pops each one and runs its TransferRemap, which reports
 * that object's references back to GenerateInstanceID.
 */
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/Objects/ObjectRegistry.h"

IDCollectorFunctor::IDCollectorFunctor(InstanceIDSet& ids)
    : m_IDs(ids)
    , m_Pending(kMemSerialization)
{
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrFlag) == 0 || instanceID == 0)
        return instanceID;
    // A persistent object that is not in memory is loaded.
    Object* object = InstanceIdToObject(instanceID);
    // The insert result guards the push: an ID already in the set is not queued again, so
    // reference cycles end.
    if (object != nullptr && m_IDs.insert(instanceID).second)
        m_Pending.push_back(object);
    return instanceID;
}

void IDCollectorFunctor::CollectReferencedIDs(Object& object)
{
    GenerateInstanceID(object.GetInstanceID(), kStrongPPtrFlag);
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        m_Pending.resize_uninitialized(m_Pending.size() - 1);
        ReferenceRemapTransfer transfer(0, this, false);
        next->TransferRemap(transfer);
    }
}

void CollectReferencedIDs(Object& object, InstanceIDSet& ids)
{
    IDCollectorFunctor collector(ids);
    collector.CollectReferencedIDs(object);
}
