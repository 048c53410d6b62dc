#pragma once
// The reference-remapping transfer: hands every object reference an object's transfer visits to
// a functor that may replace it (cloning points references at the clones, unloading and scene
// collection gather what is reachable). Plain values, strings and alignment are ignored.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

struct TypeDescriptor;

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class ReferenceRemapTransfer
{
public:
    // With write-back, each reference is replaced by the functor's answer.
    ReferenceRemapTransfer(uint32_t options, GenerateIDFunctor* functor, bool writeBack);

    void PushMetaFlags(uint32_t flags);
    void PopMetaFlags();
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    // A reference field holding an instance ID (0 for none). A reference to a given class becomes
    // none when the replacement is a live object of another class.
    void TransferReference(int32_t& instanceID, uint32_t metaFlags, const TypeDescriptor* referencedClass = nullptr);

    // Plain values carry no references.
    template<class T>
    void TransferValue(T&, const char*, uint32_t = 0)
    {
    }
    void Align() {}

    uint32_t GetOptions() const { return m_Options; }
    bool IsWriteBack() const { return m_WriteBack; }
    GenerateIDFunctor* GetFunctor() const { return m_Functor; }

private:
    uint32_t m_Options;
    void* m_UserData = nullptr;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlags;
    uint32_t m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};
