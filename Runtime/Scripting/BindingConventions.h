#pragma once
// What every internal call shares: finding the engine object behind a wrapper (or raising before the engine is
// touched), strings converted at most once, and managed arrays lent to the engine without copying.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Object.h"

// The native object of a live wrapper; a null wrapper or a destroyed one raises the empty
// System.NullReferenceException. Inline: nearly every internal call starts here.
[[noreturn]] void RaiseNullEngineObject();
inline Object* RequireEngineObject(const ScriptingObject* wrapper)
{
    Object* object = GetCachedPtr(wrapper);
    if (object == nullptr) [[unlikely]]
        RaiseNullEngineObject();
    return object;
}
template<class T>
T* RequireEngineObject(const ScriptingObject* wrapper)
{
    return static_cast<T*>(RequireEngineObject(wrapper));
}
// A required engine-object argument: a null or destroyed one raises System.ArgumentNullException naming it.
Object* RequireEngineObjectArgument(const ScriptingObject* wrapper, const char* parameterName);
template<class T>
T* RequireEngineObjectArgument(const ScriptingObject* wrapper, const char* parameterName)
{
    return static_cast<T*>(RequireEngineObjectArgument(wrapper, parameterName));
}

// A handle wrapper's native record: its first field. Null wrapper or zero handle raises
// System.ArgumentNullException for "_orvan_self".
void* RequireNativeHandle(const ScriptingObject* wrapper);

// A managed string argument: converted to UTF-8 on first use only; short texts stay inside the engine string.
class ManagedStringArg
{
public:
    explicit ManagedStringArg(ScriptingStringPtr managed) : m_Managed(managed) {}
    ManagedStringArg(const ManagedStringArg&) = delete;
    ManagedStringArg& operator=(const ManagedStringArg&) = delete;

    bool IsNull() const { return m_Managed == nullptr; }
    // The text, or a null pointer for a null managed string.
    const char* CStrOrNull();
    // The text; empty for a null managed string.
    const core::string& Str();

private:
    ScriptingStringPtr m_Managed;
    core::string m_Text{kMemString};
    bool m_Converted = false;
};

// A managed array seen as a dynamic_array over its own element storage: nothing is copied or freed. A null or
// empty array gives an empty view. The view must not outlive the call.
template<class T>
dynamic_array<T> BorrowManagedArray(ScriptingArrayPtr array)
{
    dynamic_array<T> view(kMemDynamicArray);
    const size_t length = array != nullptr ? zorbel::ArrayLength(array) : 0;
    if (length != 0)
        view.set_external(reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(array) + kScriptingArrayElementsOffset),
            length, length);
    return view;
}

// Value types of by-address calls: copied in before the engine call and written out through the result address.
// The engine's own types have the managed layouts.
template<class T>
T ReadValueArg(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

template<class T>
void WriteValueResult(void* address, const T& value)
{
    std::memcpy(address, &value, sizeof(T));
}

// Whether a managed array holds at least count elements (a null array holds none).
bool ManagedArrayHolds(ScriptingArrayPtr array, size_t count);

// A wrapper-returning result: null in, null out.
inline ScriptingObjectRef WrapperOrNull(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // A strong record caches its wrapper: the common case needs no call.
    const GCHandleRecord& record = object->GetScriptingHandle();
    if (record.handle != -1 && record.mode == kGCHandleStrong && record.cachedTarget != nullptr)
        return static_cast<ScriptingObjectRef>(record.cachedTarget);
    return WrapperForObject(object);
}

// The exception slot handed to engine operations that report script-facing failures instead of raising: the
// first exception stored is raised by the binding once its temporaries are gone.
#include "Runtime/Math/ScriptingExceptions.h"
class ExceptionSlot final : public ScriptingExceptions
{
public:
    void RaiseIndexOutOfRange(const char* message) override;
    void RaiseOrvanException(const char* message) override;
    ScriptingExceptionPtr& Get() { return m_Exception; }
    // Raises the stored exception, if any.
    void RaiseIfSet();

private:
    ScriptingExceptionPtr m_Exception = nullptr;
};
