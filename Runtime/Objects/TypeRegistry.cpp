#include "Runtime/Objects/TypeRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
TypeRegistry* gTypeRegistry = nullptr;
TypeAttributeRecord* gAttributeRecords = nullptr;

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

struct TreeNode
{
    TypeDescriptor* descriptor;
    int32_t firstChild;
    int32_t nextSibling;
};

struct TreeBuilder
{
    TreeNode* nodes;
    uint32_t count;
    uint32_t capacity;

    // Appends the base chain first; siblings stay in ascending byte order of their names.
    void Add(TypeDescriptor* descriptor)
    {
        if (descriptor->typeIndex != kTypeIndexUnassigned || count == capacity)
            return;
        TypeDescriptor* base = const_cast<TypeDescriptor*>(descriptor->base);
        if (base != nullptr)
            Add(base);
        if (count == capacity)
            return;
        uint32_t position = count++;
        nodes[position] = {descriptor, -1, -1};
        descriptor->typeIndex = position;
        if (base == nullptr || base->typeIndex == kTypeIndexUnassigned)
            return;
        int32_t* link = &nodes[base->typeIndex].firstChild;
        while (*link != -1 && std::strcmp(nodes[*link].descriptor->className, descriptor->className) < 0)
            link = &nodes[*link].nextSibling;
        nodes[position].nextSibling = *link;
        *link = static_cast<int32_t>(position);
    }

    uint32_t Number(uint32_t node, uint32_t& next, const TypeDescriptor** table)
    {
        TypeDescriptor* descriptor = nodes[node].descriptor;
        descriptor->typeIndex = next;
        table[next++] = descriptor;
        uint32_t total = 1;
        for (int32_t child = nodes[node].firstChild; child != -1; child = nodes[child].nextSibling)
            total += Number(static_cast<uint32_t>(child), next, table);
        descriptor->descendantCount = total;
        return total;
    }
};
}

uint32_t TypeRegistry::NameHash::operator()(const char* name) const
{
    return CommonStringHash(name, std::strlen(name));
}

bool TypeRegistry::NameEqual::operator()(const char* a, const char* b) const
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

TypeRegistry::TypeRegistry()
    : m_ByID(kMemBaseObject)
    , m_ByName(kMemBaseObject)
    , m_Placeholders(kMemBaseObject)
{
}

TypeRegistry::~TypeRegistry()
{
    m_Placeholders.ForEach([](auto& bucket) { ORVAN_DELETE(bucket.value, kMemBaseObject); });
    ORVAN_FREE(kMemBaseObject, m_Callbacks);
}

void TypeRegistry::RegisterType(const TypeRegistrationRecord& record)
{
    const TypeDescriptor& descriptor = record.descriptor;
    if (auto* existing = m_ByID.Find(descriptor.persistentTypeID))
    {
        char message[512];
        std::snprintf(message, sizeof(message), "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
            descriptor.persistentTypeID, descriptor.className, existing->value->className);
        DebugStringToFile(message, __FILE__, __LINE__, kError | kFatal | kReportBug);
    }

    TypeDescriptor* storage = record.storage;
    *storage = descriptor;
    bool inserted = false;
    auto* bucket = m_ByID.Insert(descriptor.persistentTypeID, storage, &inserted);
    if (bucket != nullptr)
        bucket->value = storage;

    if (record.initializeClass || record.postInitializeClass || record.cleanupClass)
    {
        if (m_CallbackCount == m_CallbackCapacity)
        {
            size_t capacity = m_CallbackCapacity ? m_CallbackCapacity * 2 : 32;
            void* grown = ORVAN_REALLOC(kMemBaseObject, m_Callbacks, capacity * sizeof(ClassCallbacks));
            if (grown != nullptr)
            {
                m_Callbacks = static_cast<ClassCallbacks*>(grown);
                m_CallbackCapacity = capacity;
            }
        }
        if (m_CallbackCount < m_CallbackCapacity)
        {
            m_Callbacks[m_CallbackCount++] = {descriptor.persistentTypeID, record.initializeClass, record.postInitializeClass, record.cleanupClass};
            m_CallbacksSorted = false;
        }
    }

    if (!descriptor.isStripped)
    {
        auto* named = m_ByName.Insert(storage->className, storage, &inserted);
        if (named != nullptr)
            named->value = storage;
    }
}

void TypeRegistry::RegisterPseudoType(int32_t persistentTypeID, TypeDescriptor* storage, const char* name, const char* classNamespace)
{
    TypeRegistrationRecord record;
    record.descriptor.className = name;
    record.descriptor.classNamespace = classNamespace;
    record.descriptor.module = "undefined";
    record.descriptor.persistentTypeID = persistentTypeID;
    record.storage = storage;
    RegisterType(record);
}

bool TypeRegistry::BuildTypeTree()
{
    // Every descriptor starts unassigned, so the tree can be rebuilt after further registrations.
    m_ByID.ForEach([](auto& bucket) { bucket.value->typeIndex = kTypeIndexUnassigned; });

    uint32_t capacity = m_ByID.size() + 1;
    TreeNode* nodes = static_cast<TreeNode*>(ORVAN_MALLOC(kMemTempAlloc, sizeof(TreeNode) * capacity));
    if (nodes == nullptr)
        return false;
    TreeBuilder builder{nodes, 0, capacity};
    if (auto* root = m_ByID.Find(0))
        builder.Add(root->value);
    m_ByID.ForEach([&](auto& bucket) {
        if (!bucket.value->isStripped)
            builder.Add(bucket.value);
    });

    // Reset before numbering: the node positions were kept in the index fields.
    for (uint32_t i = 0; i < builder.count; ++i)
        nodes[i].descriptor->typeIndex = kTypeIndexUnassigned;
    m_ByID.ForEach([](auto& bucket) { bucket.value->typeIndex = kTypeIndexUnassigned; });

    if (builder.count > kMaxTypeCount)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "BuildTypeTree: %u types exceed the limit of %u numbered types; no type was numbered.",
            builder.count, kMaxTypeCount);
        DebugStringToFile(message, __FILE__, __LINE__, kError | kFatal);
        ORVAN_FREE(kMemTempAlloc, nodes);
        m_TypeCount = 0;
        return false;
    }

    uint32_t next = 0;
    for (uint32_t i = 0; i < builder.count; ++i)
        if (nodes[i].descriptor->typeIndex == kTypeIndexUnassigned)
            builder.Number(i, next, m_Types);
    m_TypeCount = next;
    ORVAN_FREE(kMemTempAlloc, nodes);

    for (TypeAttributeRecord* record = gAttributeRecords; record != nullptr; record = record->next)
    {
        std::memset(record->bits, 0, sizeof(record->bits));
        for (uint32_t i = 0; i < m_TypeCount; ++i)
            if (m_Types[i]->FindAttribute(record->attributeType) != nullptr)
                record->bits[i / 32] |= 1u << (i % 32);
    }
    return true;
}

const TypeDescriptor* TypeRegistry::FindTypeByPersistentID(int32_t persistentTypeID) const
{
    auto* bucket = m_ByID.Find(persistentTypeID);
    return bucket ? bucket->value : nullptr;
}

const TypeDescriptor* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
    {
        auto* bucket = m_ByName.Find(name);
        return bucket ? bucket->value : nullptr;
    }
    const TypeDescriptor* found = nullptr;
    m_ByName.ForEach([&](auto& bucket) {
        if (found == nullptr && EqualsIgnoringAsciiCase(bucket.key, name))
            found = bucket.value;
    });
    return found;
}

const TypeDescriptor* TypeRegistry::GetPlaceholderTypeForPersistentID(int32_t persistentTypeID)
{
    {
        ReadWriteLock::AutoReadLock lock(m_PlaceholderLock);
        if (auto* bucket = m_Placeholders.Find(persistentTypeID))
            return bucket->value;
    }
    TypeDescriptor* placeholder = ORVAN_NEW(TypeDescriptor, kMemBaseObject);
    if (placeholder == nullptr)
        return nullptr;
    placeholder->className = "[UNREGISTERED]";
    placeholder->classNamespace = "";
    placeholder->module = "undefined";
    placeholder->persistentTypeID = persistentTypeID;
    placeholder->size = -1;

    ReadWriteLock::AutoWriteLock lock(m_PlaceholderLock);
    bool inserted = false;
    auto* bucket = m_Placeholders.Insert(persistentTypeID, placeholder, &inserted);
    if (!inserted)
        ORVAN_DELETE(placeholder, kMemBaseObject);
    return bucket ? bucket->value : nullptr;
}

void TypeRegistry::SortCallbacks() const
{
    if (m_CallbacksSorted)
        return;
    std::stable_sort(m_Callbacks, m_Callbacks + m_CallbackCount,
        [](const ClassCallbacks& a, const ClassCallbacks& b) { return a.persistentTypeID < b.persistentTypeID; });
    m_CallbacksSorted = true;
}

void TypeRegistry::CallInitializeClassCallbacks() const
{
    SortCallbacks();
    for (size_t i = 0; i < m_CallbackCount; ++i)
        if (m_Callbacks[i].initializeClass)
            m_Callbacks[i].initializeClass();
}

void TypeRegistry::CallPostInitializeClassCallbacks() const
{
    SortCallbacks();
    for (size_t i = 0; i < m_CallbackCount; ++i)
        if (m_Callbacks[i].postInitializeClass)
            m_Callbacks[i].postInitializeClass();
}

void TypeRegistry::CallCleanupClassCallbacks() const
{
    SortCallbacks();
    for (size_t i = m_CallbackCount; i-- > 0;)
        if (m_Callbacks[i].cleanupClass)
            m_Callbacks[i].cleanupClass();
}

void RegisterTypeAttributeRecord(TypeAttributeRecord& record)
{
    if (record.linked)
        return;
    record.linked = true;
    record.next = gAttributeRecords;
    gAttributeRecords = &record;
}

TypeRegistry* GetTypeRegistry()
{
    return gTypeRegistry;
}

void CreateGlobalTypeRegistry()
{
    if (gTypeRegistry == nullptr)
        gTypeRegistry = ORVAN_NEW(TypeRegistry, kMemBaseObject);
}

void DestroyGlobalTypeRegistry()
{
    ORVAN_DELETE(gTypeRegistry, kMemBaseObject);
    gTypeRegistry = nullptr;
}

void RegisterTypeInGlobalRegistry(const TypeRegistrationRecord& record)
{
    gTypeRegistry->RegisterType(record);
}

const TypeDescriptor* FindTypeByPersistentID(int32_t persistentTypeID)
{
    return gTypeRegistry ? gTypeRegistry->FindTypeByPersistentID(persistentTypeID) : nullptr;
}

const TypeDescriptor* FindTypeByName(const char* name, bool caseInsensitive)
{
    return gTypeRegistry ? gTypeRegistry->FindTypeByName(name, caseInsensitive) : nullptr;
}

const TypeDescriptor* GetTypeByIndex(uint32_t index)
{
    return gTypeRegistry ? gTypeRegistry->GetTypeByIndex(index) : nullptr;
}

uint32_t GetTypeCount()
{
    return gTypeRegistry ? gTypeRegistry->GetTypeCount() : 0;
}
