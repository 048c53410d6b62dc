#pragma once
// Finds class descriptors by persistent class ID and by name, hands out placeholders for class IDs
// the build lacks, numbers all classes in tree order and runs the per-class callbacks.
// Registration and numbering run on the main thread at start-up; afterwards the ID and name maps
// and the type table are read-only and read without a lock. Only the placeholder map changes
// later (loading threads meet unknown class IDs), under its reader/writer lock.
#include <cstdint>

#include "Runtime/Core/OpenHashTable.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Threads/ReadWriteLock.h"

struct TypeAttributeRecord;

class TypeRegistry
{
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // A class ID already in use logs the conflict and the later class wins the ID.
    void RegisterType(const TypeRegistrationRecord& record);
    // A descriptor without base, factory or module: the message parameter types.
    void RegisterPseudoType(int32_t persistentTypeID, TypeDescriptor* storage, const char* name, const char* classNamespace);

    // Numbers every type; false (with an error) when there are more than kMaxTypeCount, in which
    // case nothing is numbered.
    bool BuildTypeTree();

    const TypeDescriptor* FindTypeByPersistentID(int32_t persistentTypeID) const;
    const TypeDescriptor* FindTypeByName(const char* name, bool caseInsensitive = false) const;
    const TypeDescriptor* GetPlaceholderTypeForPersistentID(int32_t persistentTypeID);

    // Appends the type and its descendants in type-index order; abstract ones left out when asked.
    template<typename Output>
    void FindAllDerivedTypes(const TypeDescriptor* type, Output& output, bool onlyConcrete) const
    {
        if (type == nullptr || type->typeIndex >= m_TypeCount)
            return;
        for (uint32_t i = type->typeIndex; i < type->typeIndex + type->descendantCount; ++i)
            if (!onlyConcrete || !m_Types[i]->isAbstract)
                output.push_back(m_Types[i]);
    }

    const TypeDescriptor* GetTypeByIndex(uint32_t index) const { return index < m_TypeCount ? m_Types[index] : nullptr; }
    uint32_t GetTypeCount() const { return m_TypeCount; }

    void CallInitializeClassCallbacks() const;
    void CallPostInitializeClassCallbacks() const;
    void CallCleanupClassCallbacks() const;

private:
    struct IDHash
    {
        uint32_t operator()(int32_t id) const { return JenkinsIntHash(static_cast<uint32_t>(id)); }
    };
    struct IDEqual
    {
        bool operator()(int32_t a, int32_t b) const { return a == b; }
    };
    struct NameHash
    {
        uint32_t operator()(const char* name) const;
    };
    struct NameEqual
    {
        bool operator()(const char* a, const char* b) const;
    };
    struct ClassCallbacks
    {
        int32_t persistentTypeID;
        TypeCallback initializeClass;
        TypeCallback postInitializeClass;
        TypeCallback cleanupClass;
    };

    void SortCallbacks() const;

    uint32_t m_TypeCount = 0;
    const TypeDescriptor* m_Types[kMaxTypeCount] = {};
    OpenHashTable<int32_t, TypeDescriptor*, IDHash, IDEqual> m_ByID;
    OpenHashTable<const char*, TypeDescriptor*, NameHash, NameEqual> m_ByName;
    mutable ClassCallbacks* m_Callbacks = nullptr;
    mutable size_t m_CallbackCount = 0;
    size_t m_CallbackCapacity = 0;
    mutable bool m_CallbacksSorted = true;
    OpenHashTable<int32_t, TypeDescriptor*, IDHash, IDEqual> m_Placeholders;
    mutable ReadWriteLock m_PlaceholderLock;
};

// Attributes tested by one bit per type index: a unit that tests an attribute links one record
// (once), and BuildTypeTree marks every class whose attribute list names that type.
struct TypeAttributeRecord
{
    uint32_t bits[kMaxTypeCount / 32];
    const TypeAttributeType* attributeType;
    TypeAttributeRecord* next;
    bool linked;

    bool HasTypeIndex(uint32_t index) const { return index < kMaxTypeCount && (bits[index / 32] >> (index % 32)) & 1u; }
};
void RegisterTypeAttributeRecord(TypeAttributeRecord& record);

// The process's registry, created with the object registry.
TypeRegistry* GetTypeRegistry();
void CreateGlobalTypeRegistry();
void DestroyGlobalTypeRegistry();

void RegisterTypeInGlobalRegistry(const TypeRegistrationRecord& record);
const TypeDescriptor* FindTypeByPersistentID(int32_t persistentTypeID);
const TypeDescriptor* FindTypeByName(const char* name, bool caseInsensitive = false);
const TypeDescriptor* GetTypeByIndex(uint32_t index);
uint32_t GetTypeCount();
inline bool IsDerivedFrom(const TypeDescriptor* type, const TypeDescriptor* base)
{
    return type != nullptr && type->IsDerivedFrom(base);
}
