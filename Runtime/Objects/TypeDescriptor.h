#pragma once
// One descriptor per engine class: its name, persistent class ID, base, factory and its place in
// the numbered class tree. "Derived from" is a range test on the tree-order type index.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class Object;

// Creation modes of a factory and of CreateObjectOfType.
enum ObjectCreationMode : int
{
    kCreateObjectDefault = 0,    // register under the global object mutex
    kCreateObjectFromNonMainThread = 1, // a given ID is not registered
    kCreateObjectDefaultNoLock = 2, // the caller already holds the mutex
};

using ObjectFactory = Object* (*)(MemLabelId label, ObjectCreationMode mode);

// An attribute type is identified by the address of its static record.
struct TypeAttributeType
{
    const char* name;
};

struct TypeAttribute
{
    const TypeAttributeType* type;
    const void* data;
};

inline constexpr uint32_t kTypeIndexUnassigned = 0x80000000u;
// More numbered types than this would overrun the type table and the per-type object sets.
inline constexpr uint32_t kMaxTypeCount = 1024;

struct TypeDescriptor
{
    const TypeDescriptor* base = nullptr;
    ObjectFactory factory = nullptr;
    const char* className = "";
    const char* classNamespace = "";
    const char* module = "";
    int32_t persistentTypeID = -1;
    int32_t size = 0;
    uint32_t typeIndex = kTypeIndexUnassigned;
    uint32_t descendantCount = 0;
    bool isAbstract = false;
    bool isSealed = false;
    bool reservedFlag = false;
    bool isStripped = false;
    const TypeAttribute* attributes = nullptr;
    size_t attributeCount = 0;

    // (type index - base index), as unsigned, is below the base's descendant count. Placeholders
    // and unnumbered types never pass.
    bool IsDerivedFrom(const TypeDescriptor* other) const
    {
        return other != nullptr && typeIndex - other->typeIndex < other->descendantCount;
    }

    const void* FindAttribute(const TypeAttributeType* attributeType) const
    {
        for (size_t i = 0; i < attributeCount; ++i)
            if (attributes[i].type == attributeType)
                return attributes[i].data;
        return nullptr;
    }
};

using TypeCallback = void (*)();

// What a class hands to RegisterType: the descriptor, the storage its GetTypeDescriptor returns,
// and its optional class callbacks.
struct TypeRegistrationRecord
{
    TypeDescriptor descriptor;
    TypeDescriptor* storage = nullptr;
    TypeCallback initializeClass = nullptr;
    TypeCallback postInitializeClass = nullptr;
    TypeCallback cleanupClass = nullptr;
};
