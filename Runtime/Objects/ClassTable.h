#pragma once
// The build's class table (ClassTable.def) and the code that classes attach to their rows.
#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/TypeDescriptor.h"

class TypeRegistry;

enum ClassRow : int
{
#define ORVAN_CLASS(name, id, base, abstract, sealed, ns, module) kClassRow_##name,
#include "Runtime/Objects/ClassTable.def"
#undef ORVAN_CLASS
    kClassRowCount
};

// The descriptor storage of a table class: what its GetTypeDescriptor returns.
TypeDescriptor& GetClassTypeStorage(ClassRow row);
inline const TypeDescriptor* GetClassType(ClassRow row) { return &GetClassTypeStorage(row); }

// The value types that message identifiers name as their parameter, IDs 100000 to 100011.
enum MessageParameterType : int
{
    kParameterType_int, kParameterType_bool, kParameterType_float, kParameterType_MonoObject,
    kParameterType_Collision, kParameterType_Vector3f, kParameterType_RootMotionData, kParameterType_Collision2D,
    kParameterType_AudioMixerLiveUpdateFloat, kParameterType_AudioMixerLiveUpdateBool, kParameterType_Polygon2D,
    kParameterType_void, kParameterTypeCount
};
inline constexpr int32_t kFirstParameterTypeID = 100000;
const TypeDescriptor* GetMessageParameterType(MessageParameterType type);

// What a class with code adds to its row (or, for a class outside the table, its whole record).
struct ClassCode
{
    ClassRow row;                // kClassRowCount for a class outside the table
    ObjectFactory factory;
    int32_t size;
    TypeCallback initializeClass;
    TypeCallback postInitializeClass;
    TypeCallback cleanupClass;
    const TypeAttribute* attributes;
    size_t attributeCount;
    TypeDescriptor* extraStorage;        // outside the table: the class's own storage
    TypeDescriptor extraDescriptor;      // outside the table: name, ID, base, flags
    ClassCode* next;
};
// Links a class's code at static initialisation; RegisterAllClasses picks it up.
void LinkClassCode(ClassCode& code);

// Registers the parameter types, every table row (with the factory of rows that have code) and
// the linked classes outside the table, in that order, into the global registry's storage.
void RegisterAllClasses(TypeRegistry& registry);
// The table alone into separate storage (kClassRowCount descriptors): no factories, no code.
void RegisterClassTableInto(TypeRegistry& registry, TypeDescriptor* storage, TypeDescriptor* parameterStorage);

template<typename T>
Object* ProduceObject(MemLabelId label, ObjectCreationMode mode);
