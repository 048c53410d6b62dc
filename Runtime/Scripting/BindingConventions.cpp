#include "Runtime/Scripting/BindingConventions.h"

#include "Runtime/Scripting/ScriptingValues.h"

void RaiseNullEngineObject()
{
    RaiseManagedException(CreateNullReferenceException());
}

Object* RequireEngineObjectArgument(const ScriptingObject* wrapper, const char* parameterName)
{
    Object* object = GetCachedPtr(wrapper);
    if (object == nullptr)
        RaiseManagedException(CreateArgumentNullException(parameterName));
    return object;
}

void* RequireNativeHandle(const ScriptingObject* wrapper)
{
    void* handle = nullptr;
    if (wrapper != nullptr)
        handle = *reinterpret_cast<void* const*>(reinterpret_cast<const uint8_t*>(wrapper) + kScriptingObjectHeaderSize);
    if (handle == nullptr)
        RaiseManagedException(CreateArgumentNullException("_orvan_self"));
    return handle;
}

const char* ManagedStringArg::CStrOrNull()
{
    return m_Managed == nullptr ? nullptr : Str().c_str();
}

const core::string& ManagedStringArg::Str()
{
    if (!m_Converted)
    {
        m_Converted = true;
        if (m_Managed != nullptr)
            m_Text = ManagedStringToUtf8(m_Managed);
    }
    return m_Text;
}

bool ManagedArrayHolds(ScriptingArrayPtr array, size_t count)
{
    const size_t length = array != nullptr ? zorbel::ArrayLength(array) : 0;
    return length >= count;
}

void ExceptionSlot::RaiseIndexOutOfRange(const char* message)
{
    if (m_Exception == nullptr)
        m_Exception = CreateIndexOutOfRangeException("%s", message);
}

void ExceptionSlot::RaiseOrvanException(const char* message)
{
    if (m_Exception == nullptr)
        m_Exception = CreateOrvanException("%s", message);
}

void ExceptionSlot::RaiseIfSet()
{
    if (m_Exception != nullptr)
        RaiseManagedException(m_Exception);
}
