/*
 * Turns managed objects into JSON text and back for the managed API. Writing runs the object's
 * fields through a JsonWriteTransfer and prints the finished document. Reading copies the text,
 * parses the copy in place into a reader, and transfers that into a given object or a new one.
 * Parse errors travel outwards as text, then as an exception object, and are raised at the
 * internal call boundary once the native strings are gone.
 */
#include "Runtime/JSONSerialize/JsonUtility.h"

#include "Runtime/JSONSerialize/JsonKindTables.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"

core::string JsonUtilityToJson(ScriptingObjectRef object, bool pretty)
{
    core::string text(kMemTempAlloc);
    if (object == nullptr)
        return text;
    // This option has neither the bit that skips editor-only fields nor the one that suppresses
    // callbacks, so such fields are written and before-serialize callbacks run.
    JsonWriteTransfer writer(kJsonUtilityOption);
    TransferManagedObjectJsonWrite(writer, object, GetObjectClass(object), nullptr);
    JsonWriteTransferOutput(writer, text, pretty ? 1u : 0u);
    return text;
}

ScriptingObjectRef JsonUtilityFromJsonNew(char* text, ScriptingClassPtr klass, core::string& error, uint32_t options, size_t length)
{
    JsonReadTransfer* reader = JsonDocumentParse(text, error, options, length);
    if (reader == nullptr)
        return nullptr;
    // A class is needed to make an instance; the managed API refuses a null type before it gets here.
    ScriptingObjectRef instance = klass != nullptr ? NewScriptingObjectAndConstruct(klass) : nullptr;
    // With a null klass the result is null while error stays as the parse left it, so the caller
    // sees no exception for it.
    if (instance != nullptr)
        TransferManagedObjectJsonRead(*reader, instance, klass, nullptr);
    JsonDocumentFree(reader);
    return instance;
}

// The parse comes before the transfer, so object is untouched when false is returned.
bool JsonUtilityFromJsonOverwrite(char* text, ScriptingObjectRef object, core::string& error, uint32_t options, size_t length)
{
    JsonReadTransfer* reader = JsonDocumentParse(text, error, options, length);
    if (reader == nullptr)
        return false;
    TransferManagedObjectJsonRead(*reader, object, GetObjectClass(object), nullptr);
    JsonDocumentFree(reader);
    return true;
}

ScriptingObjectRef JsonUtilityFromJson(const core::string& text, ScriptingObjectRef objectToOverwrite,
    ScriptingClassPtr klass, ScriptingExceptionPtr& exception)
{
    // Parsed in place: strings are decoded over this copy.
    core::string copy(text.c_str(), text.size(), kMemTempAlloc);
    // The error text, not the return value of the two calls below, decides whether this fails.
    core::string error(kMemTempAlloc);
    ScriptingObjectRef result = nullptr;
    if (objectToOverwrite != nullptr)
    {
        JsonUtilityFromJsonOverwrite(copy.mutable_data(), objectToOverwrite, error, 0, copy.size());
        result = objectToOverwrite;
    }
    else
    {
        result = JsonUtilityFromJsonNew(copy.mutable_data(), klass, error, 0, copy.size());
    }
    if (!error.empty())
    {
        // The message goes through "%s" so that a percent sign in it is not taken as a format.
        exception = CreateArgumentException("%s", error.c_str());
        return nullptr;
    }
    return result;
}

ScriptingStringPtr JsonUtility_ToJsonInternal(ScriptingObjectRef object, bool prettyPrint)
{
    // Checked before the native text exists, because raising does not return and would skip its
    // destructor.
    if (object == nullptr)
        RaiseManagedException(CreateArgumentNullException("obj"));
    const core::string text = JsonUtilityToJson(object, prettyPrint);
    return NewManagedStringLen(text.data(), text.size());
}

ScriptingObjectRef JsonUtility_FromJsonInternal(ScriptingStringPtr json, ScriptingObjectRef objectToOverwrite,
    ScriptingObjectRef type)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = nullptr;
    {
        const core::string text = ManagedStringToUtf8(json);
        // A null type is enough when objectToOverwrite is set, since the overwrite path takes the
        // class from the object itself.
        ScriptingClassPtr klass = type != nullptr ? GetClassFromSystemType(type) : nullptr;
        result = JsonUtilityFromJson(text, objectToOverwrite, klass, exception);
    }
    // Raised after every native temporary is gone: raising does not return.
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

void RegisterJsonUtilityBindings()
{
    RegisterInternalCall("OrvanEngine.JsonUtility::ToJsonInternal", &JsonUtility_ToJsonInternal);
    RegisterInternalCall("OrvanEngine.JsonUtility::FromJsonInternal", &JsonUtility_FromJsonInternal);
}
