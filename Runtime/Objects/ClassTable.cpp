/*
 * Turns the class table into type registrations. ClassTable.def is expanded into constant rows,
 * and classes with code link a ClassCode node into a shared list. RegisterAllClasses then builds
 * one record per row, merges in the linked code and hands it to the registry, followed by the
 * linked classes that have no row. Linking must happen before that call, since the list is read
 * only there.
 */
#include "Runtime/Objects/ClassTable.h"

#include "Runtime/Objects/TypeRegistry.h"

namespace
{
struct ClassTableRow
{
    const char* name;
    int32_t persistentTypeID;
    int baseRow; // -1 for none
    bool isAbstract;
    bool isSealed;
    const char* classNamespace;
    const char* module;
};

// Completes the kClassRow_ names the macro builds: a row whose base is None gets baseRow -1 and so
// a null base pointer.
constexpr int kClassRow_None = -1;

constexpr ClassTableRow kClassTable[kClassRowCount] = {
#define ORVAN_CLASS(name, id, base, abstract, sealed, ns, module) {#name, id, kClassRow_##base, abstract != 0, sealed != 0, ns, module},
#include "Runtime/Objects/ClassTable.def"
#undef ORVAN_CLASS
};

// Indexed by MessageParameterType, so the order must match that enum: MonoObject is entry 3 and
// gets ID 100003.
constexpr const char* kParameterTypeNames[kParameterTypeCount] = {
    "int", "bool", "float", "MonoObject", "Collision", "Vector3f", "RootMotionData", "Collision2D",
    "AudioMixerLiveUpdateFloat", "AudioMixerLiveUpdateBool", "Polygon2D", "void",
};

TypeDescriptor gClassTypes[kClassRowCount];
TypeDescriptor gParameterTypes[kParameterTypeCount];

ClassCode*& ClassCodeList()
{
    // Initialised to null at compile time, so classes can link themselves from static initialisers
    // in any order.
    static ClassCode* head = nullptr;
    return head;
}

TypeRegistrationRecord MakeTableRecord(int row, TypeDescriptor* storage)
{
    const ClassTableRow& entry = kClassTable[row];
    TypeRegistrationRecord record;
    // The base is addressed inside the same storage array, so a table built into separate storage
    // never points into gClassTypes.
    record.descriptor.base = entry.baseRow >= 0 ? &storage[entry.baseRow] : nullptr;
    record.descriptor.className = entry.name;
    record.descriptor.classNamespace = entry.classNamespace;
    record.descriptor.module = entry.module;
    record.descriptor.persistentTypeID = entry.persistentTypeID;
    record.descriptor.isAbstract = entry.isAbstract;
    record.descriptor.isSealed = entry.isSealed;
    record.storage = &storage[row];
    return record;
}

// Overwrites only the code-related fields; name, ID, base and flags stay as the record already has
// them.
void AttachCode(TypeRegistrationRecord& record, const ClassCode& code)
{
    record.descriptor.factory = code.factory;
    record.descriptor.size = code.size;
    record.descriptor.attributes = code.attributes;
    record.descriptor.attributeCount = code.attributeCount;
    record.initializeClass = code.initializeClass;
    record.postInitializeClass = code.postInitializeClass;
    record.cleanupClass = code.cleanupClass;
}

void RegisterParameterTypes(TypeRegistry& registry, TypeDescriptor* storage)
{
    for (int i = 0; i < kParameterTypeCount; ++i)
        registry.RegisterPseudoType(kFirstParameterTypeID + i, &storage[i], kParameterTypeNames[i], "");
}
}

TypeDescriptor& GetClassTypeStorage(ClassRow row)
{
    return gClassTypes[row];
}

const TypeDescriptor* GetMessageParameterType(MessageParameterType type)
{
    return &gParameterTypes[type];
}

void LinkClassCode(ClassCode& code)
{
    // The node itself is linked at the front, not copied, so it must stay alive, and a walk meets
    // the latest linked class first.
    code.next = ClassCodeList();
    ClassCodeList() = &code;
}

void RegisterClassTableInto(TypeRegistry& registry, TypeDescriptor* storage, TypeDescriptor* parameterStorage)
{
    RegisterParameterTypes(registry, parameterStorage);
    for (int row = 0; row < kClassRowCount; ++row)
        registry.RegisterType(MakeTableRecord(row, storage));
}

void RegisterAllClasses(TypeRegistry& registry)
{
    RegisterParameterTypes(registry, gParameterTypes);
    for (int row = 0; row < kClassRowCount; ++row)
    {
        // The root is registered by the object registry itself; registering it again is no conflict.
        if (registry.FindTypeByPersistentID(kClassTable[row].persistentTypeID) == &gClassTypes[row])
            continue;
        TypeRegistrationRecord record = MakeTableRecord(row, gClassTypes);
        // The walk does not stop at a match: if two nodes name the same row, the one linked first
        // is visited last and its fields win.
        for (ClassCode* code = ClassCodeList(); code != nullptr; code = code->next)
        {
            if (code->row == row)
                AttachCode(record, *code);
        }
        registry.RegisterType(record);
    }
    for (ClassCode* code = ClassCodeList(); code != nullptr; code = code->next)
    {
        // kClassRowCount marks a class outside the table. These come after the rows, so a base
        // from the table is already registered.
        if (code->row != kClassRowCount)
            continue;
        TypeRegistrationRecord record;
        record.descriptor = code->extraDescriptor;
        record.storage = code->extraStorage;
        AttachCode(record, *code);
        registry.RegisterType(record);
    }
}
