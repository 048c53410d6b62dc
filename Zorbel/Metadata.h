// Runtime metadata: images, classes, fields, methods and types. Built from one registration table per class.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Managed::System { class Object; }

namespace zorbel {

using Object = Managed::System::Object;
struct Class;
struct Method;
struct Image;

// ECMA-335 element type codes.
enum ElementType : uint8_t {
    kElemVoid = 0x01, kElemBoolean = 0x02, kElemChar = 0x03, kElemI1 = 0x04, kElemU1 = 0x05, kElemI2 = 0x06,
    kElemU2 = 0x07, kElemI4 = 0x08, kElemU4 = 0x09, kElemI8 = 0x0a, kElemU8 = 0x0b, kElemR4 = 0x0c, kElemR8 = 0x0d,
    kElemString = 0x0e, kElemValueType = 0x11, kElemClass = 0x12, kElemGenericInst = 0x15, kElemI = 0x18,
    kElemU = 0x19, kElemObject = 0x1c, kElemSzArray = 0x1d,
};

// ECMA-335 type attributes used by the class flags.
enum ClassFlagBits : uint32_t {
    kTypePublic = 0x1, kTypeNestedPublic = 0x2, kTypeInterface = 0x20, kTypeAbstract = 0x80, kTypeSealed = 0x100,
    kTypeSerializable = 0x2000,
};

// ECMA-335 field and method attributes.
enum MemberFlagBits : uint16_t {
    kPrivate = 0x1, kAssembly = 0x3, kFamily = 0x4, kPublic = 0x6, kAccessMask = 0x7,
    kStatic = 0x10, kFieldInitOnly = 0x20, kFieldNotSerialized = 0x80,
    kMethodVirtual = 0x40, kMethodAbstract = 0x400,
};

enum ClassTraitBits : uint32_t {
    kTraitValueType = 1u << 0, kTraitEnum = 1u << 1, kTraitInterface = 1u << 2, kTraitArray = 1u << 3,
    kTraitGenericDefinition = 1u << 4, kTraitInflated = 1u << 5, kTraitBlittable = 1u << 6,
    kTraitFinalizer = 1u << 7, kTraitAbstract = 1u << 8, kTraitPointerFree = 1u << 9, kTraitPrimitive = 1u << 10,
};

struct Type {
    uint8_t elementType = kElemObject;
    bool byRef = false;
    const Class* klass = nullptr;
};

// An attribute on a class, field or method: its class and, when managed code asks for the instance, a factory.
// An attribute constructed with one string (a field's former name) keeps it in text and has no factory.
struct AttributeRecord {
    const Class* klass;
    Object* (*factory)();
    const char* text = nullptr;
};
using AttrList = std::vector<AttributeRecord>;

struct Field {
    const char* name;
    Type type;
    const Class* owner;
    int32_t offset;      // from the object start, header counted (also for value-type fields)
    uint16_t flags;
    AttrList attrs;
    void* staticAddr;    // static fields only
};

// Values are passed by address, references as they are; value results come back boxed.
using Invoker = Object* (*)(const Method*, void* self, void** args);

struct Method {
    const char* name;
    const Class* owner;
    Type ret;
    std::vector<Type> params;
    uint64_t outParams = 0;   // bit i: by-reference parameter i is "out" (C++ references cannot say so)
    uint16_t flags;
    Invoker invoke;
    AttrList attrs;
    const void* entry;   // the C++ function, for naming stack frames; may be null
    // A non-virtual instance method without parameters or result, called with nothing to pass or box: the
    // per-frame form. Null for every other method.
    void (*callWithoutArguments)(void* self) = nullptr;
    // An instance method without parameters that answers an object reference, called with nothing to pass and no
    // result to box. Null for every other method.
    Object* (*callForObject)(void* self) = nullptr;
    // A static method without result whose parameters are an object reference and one pointer-sized value, called
    // without an argument array. Null for every other method.
    void (*callWithObjectAndWord)(Object* object, intptr_t word) = nullptr;
};

struct InterfaceImpl {
    const Class* iface;
    void* (*cast)(Object*);   // object start to the C++ interface base
};

struct EnumValue {
    const char* name;
    int64_t value;
};

struct ClassBuilderBase;

struct Class {
    const char* name;
    const char* ns;
    const Image* image;
    const Class* parent;
    const Class* declaring;
    uint32_t typeFlags;
    uint32_t traits;
    uint32_t instanceSize;                 // sizeof the C++ class; for value types the value size + 16
    Object* (*alloc)(const Class*);        // null for abstract classes and interfaces
    Type byval;
    Type byref;
    const Class* element;                  // arrays: element class; enums: underlying class
    uint32_t rank;
    const Class* genericDef;
    std::vector<Type> genericArgs;
    void (*describe)(ClassBuilderBase&);   // fills the member tables on first need

    // Filled by describe.
    std::vector<Field> fields;
    std::vector<Method> methods;
    std::vector<const Class*> nested;
    std::vector<InterfaceImpl> interfaces;
    std::vector<EnumValue> enumValues;
    AttrList attrs;

    mutable std::atomic<bool> membersBuilt{false};
    mutable std::atomic<uint32_t> typeObjectHandle{0};   // strong handle to the cached System.Type
    mutable std::atomic<Object*> typeObject{nullptr};     // its target: the handle is never freed, nor the object moved
    mutable std::atomic<const Method*> defaultCtor{nullptr};   // found on the first construction (Runtime.cpp)
    // The last interfaces asked of this class (Classes.cpp): the interface's address, bit 0 set when the class
    // implements it. The answer never changes once the member tables are built, so a stale slot only misses.
    static constexpr int kInterfaceAnswerSlots = 4;
    mutable std::atomic<uintptr_t> interfaceAnswers[kInterfaceAnswerSlots]{};
};

struct Image {
    const char* fileName;       // "mscorlib.dll"
    const char* assemblyName;   // "mscorlib"
    std::vector<const Class*> classes;           // top-level classes in registration order
    std::vector<const Class*> genericInstances;  // closed generic types created so far
};

// Builds the member tables of one class (the typed builder is in Registration.h).
struct ClassBuilderBase {
    Class* klass;
};

// Runs the class's member table once; safe to call from any thread.
void EnsureMembers(const Class* c);

}  // namespace zorbel
