/*
 * Each reference goes to the functor with the meta flags in force, and its answer is stored only
 * with write-back. The flags form a stack starting at 0: a push adds its bits to the enclosing
 * level's, so nested fields inherit them, and one pop per push restores the level before.
 */
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

#include "Runtime/Objects/ObjectRegistry.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(uint32_t options, GenerateIDFunctor* functor, bool writeBack)
    : m_Options(options)
    , m_Functor(functor)
    , m_MetaFlags(kMemSerialization)
    , m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}

void ReferenceRemapTransfer::PushMetaFlags(uint32_t flags)
{
    m_CurrentMetaFlags |= flags;
    m_MetaFlags.push_back(m_CurrentMetaFlags);
}

void ReferenceRemapTransfer::PopMetaFlags()
{
    // The bottom entry stays, so back() has a value even after a surplus pop.
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.resize_uninitialized(m_MetaFlags.size() - 1);
    m_CurrentMetaFlags = m_MetaFlags.back();
}

void ReferenceRemapTransfer::TransferReference(int32_t& instanceID, uint32_t metaFlags, const TypeDescriptor* referencedClass)
{
    if (m_Functor == nullptr)
        return;
    const bool pushed = metaFlags != 0;
    if (pushed)
        PushMetaFlags(metaFlags);
    const int32_t replacement = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
    if (m_WriteBack)
    {
        instanceID = replacement;
        if (referencedClass != nullptr && replacement != 0)
        {
            // A replacement with no object found is kept, as there is no class to compare.
            Object* object = InstanceIdToObject(replacement);
            if (object != nullptr && !object->IsDerivedFrom(referencedClass))
                instanceID = 0;
        }
    }
    if (pushed)
        PopMetaFlags();
}
