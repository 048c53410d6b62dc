// The primitive value classes (System.Int32 ...), System.Void and System.IntPtr.
#include "Zorbel/Runtime.h"

namespace zorbel {
namespace {

// `void` has no size and cannot be a value's type, so this stands in as the template argument when
// System.Void is built.
struct VoidValue {
    char unused;
};

// Builds the class of one primitive. All of them are marked primitive and free of pointers; only
// the blittable trait varies.
template <class T>
const Class* MakePrimitive(const char* name, uint8_t elementType, bool blittable) {
    uint32_t traits = kTraitPrimitive | kTraitPointerFree | (blittable ? uint32_t{kTraitBlittable} : 0u);
    Class* c = MakeValueClass<T>("System", name, &CorlibImageDef, nullptr, traits, nullptr);
    c->typeFlags |= kTypeSerializable;
    // No members are registered here, so the list is declared complete at once.
    c->membersBuilt.store(true);
    FillClassTypes(c, elementType);
    return c;
}

}  // namespace

// The function-local static is built on the first Get() and, by the language's rules, by one
// thread only. Later calls return the same Class, so classes can be compared by address.
#define ZORBEL_PRIMITIVE(T, NAME, ELEM, BLITTABLE)                                      \
    const Class& ManagedClassOf<T>::Get() {                                             \
        static const Class* c = MakePrimitive<T>(NAME, ELEM, BLITTABLE);                \
        return *c;                                                                      \
    }
ZORBEL_PRIMITIVE(bool, "Boolean", kElemBoolean, false)
ZORBEL_PRIMITIVE(char16_t, "Char", kElemChar, false)
ZORBEL_PRIMITIVE(int8_t, "SByte", kElemI1, true)
ZORBEL_PRIMITIVE(uint8_t, "Byte", kElemU1, true)
ZORBEL_PRIMITIVE(int16_t, "Int16", kElemI2, true)
ZORBEL_PRIMITIVE(uint16_t, "UInt16", kElemU2, true)
ZORBEL_PRIMITIVE(int32_t, "Int32", kElemI4, true)
ZORBEL_PRIMITIVE(uint32_t, "UInt32", kElemU4, true)
ZORBEL_PRIMITIVE(int64_t, "Int64", kElemI8, true)
ZORBEL_PRIMITIVE(uint64_t, "UInt64", kElemU8, true)
ZORBEL_PRIMITIVE(float, "Single", kElemR4, true)
ZORBEL_PRIMITIVE(double, "Double", kElemR8, true)
#undef ZORBEL_PRIMITIVE

const Class& ManagedClassOf<void>::Get() {
    static const Class* c = MakePrimitive<VoidValue>("Void", kElemVoid, false);
    return *c;
}

}  // namespace zorbel

namespace Managed::System {

// IntPtr is a struct with a StaticClass of its own, so it calls MakePrimitive directly instead of
// using the macro.
const zorbel::Class& IntPtr::StaticClass() {
    static const zorbel::Class* c = zorbel::MakePrimitive<IntPtr>("IntPtr", zorbel::kElemI, true);
    return *c;
}
// Adds nothing to the builder, as StaticClass above makes the class without it.
void IntPtr::ZorbelDescribe(zorbel::ClassBuilderBase&) {}

}  // namespace Managed::System
