#pragma once
// The reference-remapping transfer: hands every object reference an object's transfer visits to
// a functor that may replace it (cloning points references at the clones, unloading and scene
// collection gather what is reachable). Plain values, strings and alignment are ignored.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTypeName.h"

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

    // Field visits of class bodies: only references matter; containers and structures are walked
    // for the references inside them.
    template<class T>
    void Transfer(T&, const char*, uint32_t = 0)
        requires kIsSerializePlainValue<T>
    {
    }
    void Transfer(core::string&, const char*, uint32_t = 0) {}
    template<class T>
    void Transfer(dynamic_array<T>& array, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (!kIsSerializePlainValue<T> && !std::is_same_v<T, core::string>)
        {
            for (T& element : array)
                Transfer(element, "data", metaFlags);
        }
    }
    template<class T>
    void Transfer(T& value, const char*, uint32_t metaFlags = 0)
        requires requires(ReferenceRemapTransfer& t) { value.Transfer(t); }
    {
        if (metaFlags != 0)
            PushMetaFlags(metaFlags);
        value.Transfer(*this);
        if (metaFlags != 0)
            PopMetaFlags();
    }
    void Align() {}
    void SetVersion(int) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    uint32_t GetFlags() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }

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

// An object reference visited by the remapping kind.
inline void TransferPPtr(ReferenceRemapTransfer& transfer, int32_t& instanceID, const char*, const char*, uint32_t metaFlags = 0)
{
    transfer.TransferReference(instanceID, metaFlags);
}
