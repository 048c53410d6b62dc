/*
 * Gives native code a small set of calls for managed types, objects, arrays and strings. Many of
 * them forward straight to the runtime, while others add null handling, header arithmetic or
 * exception logging. Object creation goes through NewScriptingObject, with the constructor as a
 * separate step, and both string readers end in ManagedStringToUtf8.
 */
#include "Runtime/Scripting/ScriptingValues.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/Scripting/ManagedCall.h"

const char* GetClassName(ScriptingClassPtr klass) { return zorbel::ClassName(klass); }
const char* GetClassNamespace(ScriptingClassPtr klass) { return zorbel::ClassNamespace(klass); }
ScriptingClassPtr GetObjectClass(const ScriptingObject* object) { return zorbel::ObjectClass(object); }
// The last argument decides whether interfaces count; the function below passes false.
bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) { return zorbel::IsSubclassOf(klass, base, true); }
bool IsSubclassOfNoInterfaces(ScriptingClassPtr klass, ScriptingClassPtr base) { return zorbel::IsSubclassOf(klass, base, false); }
ScriptingClassPtr GetParentClass(ScriptingClassPtr klass) { return zorbel::ClassParent(klass); }
ScriptingClassPtr GetDeclaringClass(ScriptingClassPtr klass) { return zorbel::ClassDeclaring(klass); }
ScriptingImagePtr GetClassImage(ScriptingClassPtr klass) { return zorbel::ClassImage(klass); }
ScriptingImagePtr GetCorlibImage() { return zorbel::CorlibImage(); }

ScriptingClassPtr GetClassFromSystemType(ScriptingObjectRef systemType)
{
    return systemType ? zorbel::ClassFromTypeObject(systemType) : nullptr;
}

ScriptingObjectRef GetSystemTypeObject(ScriptingClassPtr klass)
{
    return klass ? zorbel::TypeObjectOf(klass) : nullptr;
}

// An instance size of 24 gives 24 - 16 = 8 bytes of field data. A null system type gives 0.
int GetInstanceDataSize(ScriptingObjectRef systemType)
{
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    return klass ? zorbel::ClassInstanceSize(klass) - kScriptingObjectHeaderSize : 0;
}

ScriptingObjectRef NewScriptingObject(ScriptingClassPtr klass)
{
    return zorbel::ObjectNew(klass);
}

ScriptingObjectRef NewScriptingObjectOrNull(ScriptingClassPtr klass)
{
    return klass ? NewScriptingObject(klass) : nullptr;
}

// A failed allocation needs no check here, since RunDefaultConstructor returns at once for null
// and the null is then passed on.
ScriptingObjectRef NewScriptingObjectAndConstruct(ScriptingClassPtr klass)
{
    ScriptingObjectRef object = NewScriptingObject(klass);
    RunDefaultConstructor(object);
    return object;
}

void RunDefaultConstructor(ScriptingObjectRef object)
{
    if (object == nullptr)
        return;
    // The exception is caught in this local and logged, so the caller isn't told that construction
    // stopped early.
    ScriptingExceptionPtr exception = nullptr;
    zorbel::RunDefaultCtor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr, true);
}

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t length)
{
    return zorbel::ArrayNew(elementClass, length);
}

size_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    return zorbel::ArrayLength(array);
}

// Neither the index nor the array is checked, and elementSize must equal the array's real element
// size. Index 3 with 8-byte elements lies 32 + 3 * 8 = 56 bytes after the start of the array.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + kScriptingArrayElementsOffset + index * elementSize;
}

// Writes one pointer into the slot, so the array must hold references and not value types. The
// object's class isn't compared with the element class.
void SetScriptingArrayElementRef(ScriptingArrayPtr array, size_t index, ScriptingObjectRef object)
{
    *static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(array, index, sizeof(ScriptingObjectRef))) = object;
}

ScriptingStringPtr NewManagedString(const char* utf8)
{
    return zorbel::StringFromUtf8(utf8);
}

ScriptingStringPtr NewManagedStringLen(const char* utf8, size_t byteCount)
{
    return zorbel::StringFromUtf8(utf8, byteCount);
}

core::string ManagedStringToUtf8(ScriptingStringPtr string)
{
    core::string result(kMemString);
    if (string == nullptr)
        return result;
    // The length is passed along with the UTF-16 characters, so the conversion doesn't depend on
    // finding a terminator.
    ConvertUTF16toUTF8(reinterpret_cast<const uint16_t*>(zorbel::StringChars(string)),
        static_cast<size_t>(zorbel::StringLength(string)), result);
    return result;
}

// Takes the address of a string reference; a null address and a null string both give an empty
// result.
core::string ManagedStringRefToUtf8(ScriptingStringPtr const* string)
{
    return ManagedStringToUtf8(string ? *string : nullptr);
}

ScriptingDomainPtr GetCurrentScriptingDomain() { return zorbel::CurrentDomain(); }
void* UnboxValue(ScriptingObjectRef boxed) { return zorbel::Unbox(boxed); }
ScriptingMethodPtr GetVirtualMethodForObject(ScriptingObjectRef object, ScriptingMethodPtr method)
{
    return zorbel::VirtualMethodFor(object, method);
}
void CollectGarbage() { zorbel::Collect(); }

namespace
{
// Comparing the image first keeps a class of the same name in another assembly from matching. The
// number after the backtick in the names passed in is the count of type parameters.
bool IsCorlibGeneric(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || zorbel::ClassImage(klass) != zorbel::CorlibImage())
        return false;
    return std::strcmp(zorbel::ClassName(klass), name) == 0;
}
}

bool IsGenericList(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "List`1"); }
bool IsGenericDictionary(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "Dictionary`2"); }

ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass)
{
    if (!IsGenericList(klass))
        return nullptr;
    zorbel::Iter iter = nullptr;
    // The field is recognised by its offset of 16, directly after the object header, so its name
    // doesn't matter.
    while (ScriptingFieldPtr field = zorbel::NextField(klass, &iter))
        if (zorbel::FieldOffset(field) == kScriptingObjectHeaderSize)
            return field;
    return nullptr;
}

// The field's type must be an enum, because its base type is read without a check.
core::string FormatUnsupportedEnumMessage(ScriptingFieldPtr field)
{
    ScriptingClassPtr enumClass = zorbel::TypeClass(zorbel::FieldType(field));
    char* typeName = zorbel::TypeName(zorbel::EnumBaseType(enumClass));
    core::string message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
        zorbel::FieldName(field), zorbel::ClassName(zorbel::FieldOwner(field)));
    // The type name is a buffer the caller has to free, and this must wait until the message has
    // been formatted from it. The field and class names are not freed.
    zorbel::Free(typeName);
    return message;
}
