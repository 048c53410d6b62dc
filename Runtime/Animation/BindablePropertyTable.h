#pragma once
// The animatable serialized fields of one class (or one script class): entries sorted by the hash
// of their dotted field path, each with its byte offset and kind. One allocation, immutable.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"

class TypeTree;
struct TypeDescriptor;

struct BindableProperty
{
    uint32_t attributeHash;
    int32_t offset;
    int32_t kind;
    // The referenced class, for kind 9 only.
    const TypeDescriptor* objectType;
};

struct BindablePropertyTable
{
    const void* managedClass;
    const TypeDescriptor* type;
    uint32_t count;
    BindableProperty entries[1];

    const BindableProperty* Find(uint32_t attributeHash) const;
};

// Asked of the scripting layer while a script instance's tree is walked: whether a top-level field
// is an enum, and the engine class of an object-reference field (null when it is not one).
struct ScriptFieldQueries
{
    bool (*isEnum)(const void* context, const char* fieldName) = nullptr;
    const TypeDescriptor* (*objectFieldType)(const void* context, const char* fieldName) = nullptr;
    const void* context = nullptr;
};

// Builds the table of a type tree. Native objects take nodes with plain offsets; script instances
// (scripts non-null) nodes whose offset has bit 31 set, masked off.
BindablePropertyTable* BuildBindablePropertyTable(const TypeTree& tree, const TypeDescriptor* type, const void* managedClass,
    const ScriptFieldQueries* scripts);
void DestroyBindablePropertyTable(BindablePropertyTable* table);

// Fills out from the table's entry for binding's attribute on base (the native object, or the
// managed instance's data). Not found, or a kind that does not fit the curve: kind 0, null.
const TypeDescriptor* BindTableProperty(const BindablePropertyTable& table, const GenericBinding& binding, Object& component, void* base,
    ResolvedBinding& out);
