/*
 * Connects the managed networking classes to the native request and its handlers. A managed object
 * stores the address of its native counterpart; each call turns that back into a typed pointer,
 * converts strings and arrays, and forwards. Creation hands an address to the managed side, and
 * the matching Release gives the reference back. RegisterWebRequestBindings publishes all these
 * functions under their managed signatures and also routes redirect resolution through the
 * scripts' helper, with the native resolver as the fallback.
 */
#include "Services/WebRequestBindings/WebRequestBindings.h"

#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebRequest/WebRequestErrors.h"
#include "Services/WebRequest/WebRequestUtils.h"
#include "Services/WebRequestBindings/WebRequestScriptingClasses.h"

namespace
{
constexpr const char* kDownloadHandlerDestroyed = "DownloadHandler has already been destroyed";

// The stored address carries no type, so T must be exactly the class the pointer had when it was
// stored. That is why the create functions cast to DownloadHandler or UploadHandler before they
// return an integer, and why handler calls ask for the base class and not for the concrete one.
template<class T>
T* Native(ScriptingObjectRef self)
{
    return static_cast<T*>(RequireNativeHandle(self));
}

// The native object of a handler argument; null for a null wrapper.
template<class T>
T* NativeOrNull(ScriptingObjectRef wrapper)
{
    return wrapper != nullptr ? Native<T>(wrapper) : nullptr;
}

// Writes the pointer directly behind the object header, so the managed class must declare its
// native pointer as its first instance field. The parameter is untyped: the caller casts to the
// class the field will later be read as.
void BindFirstField(ScriptingObjectRef wrapper, void* native)
{
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + kScriptingObjectHeaderSize, &native, sizeof(native));
}

// The integer goes into the managed object's pointer field; Request_Release is the counterpart
// that ends the managed side's hold on the request.
intptr_t Request_Create()
{
    return reinterpret_cast<intptr_t>(OrvanWebRequest::Create());
}

void Request_Release(ScriptingObjectRef self)
{
    Native<OrvanWebRequest>(self)->Release();
}

ScriptingObjectRef Request_BeginWebRequest(ScriptingObjectRef self)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    // Tells the two null answers apart: with a text set the send was refused and raises an
    // exception, without one the script simply receives null.
    const char* invalidOperation = nullptr;
    OrvanWebRequestAsyncOperation* operation = request->SendWithAsyncOperation(&invalidOperation);
    if (operation == nullptr)
    {
        // An aborted request answers no operation and raises nothing.
        if (invalidOperation != nullptr)
            RaiseManagedException(CreateInvalidOperationException("%s", invalidOperation));
        return nullptr;
    }
    // The scripting classes may not be loaded yet. That case and a failed allocation both end in a
    // null wrapper and share the exit below.
    const WebRequestScriptingClasses* classes = GetWebRequestScriptingClasses();
    ScriptingClassPtr klass = classes != nullptr ? classes->orvanWebRequestAsyncOperation : nullptr;
    ScriptingObjectRef wrapper = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (wrapper == nullptr)
    {
        // No managed object exists whose finaliser could release the operation, so its reference
        // is given back here.
        operation->Release();
        return nullptr;
    }
    // The managed operation keeps this reference; its finaliser releases it.
    BindFirstField(wrapper, static_cast<AsyncOperation*>(operation));
    // Strong, unlike the weak handles of the upload and download handlers: a script may drop the
    // returned object at once, and the collector must still not take it while the native operation
    // refers to it.
    GCHandleRecord handle;
    AcquireGCHandle(handle, wrapper, kGCHandleStrong);
    operation->SetManagedWrapper(handle);
    return wrapper;
}

void Request_Abort(ScriptingObjectRef self)
{
    Native<OrvanWebRequest>(self)->Abort();
}

// As with the other setters here, the request's result code goes back to the managed caller as a
// number; this layer raises nothing for it.
int32_t Request_SetMethod(ScriptingObjectRef self, int32_t method)
{
    return Native<OrvanWebRequest>(self)->SetMethod(static_cast<uint32_t>(method));
}

int32_t Request_SetCustomMethod(ScriptingObjectRef self, ScriptingStringPtr method)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    // A named local, because the character pointer passed on belongs to it and must stay valid
    // until the call returns.
    ManagedStringArg text(method);
    return request->SetCustomMethod(text.Str().c_str());
}

int32_t Request_GetError(ScriptingObjectRef self)
{
    return static_cast<int32_t>(Native<OrvanWebRequest>(self)->GetError());
}

ScriptingStringPtr Request_GetUrl(ScriptingObjectRef self)
{
    // Each call builds a new managed string from the current URL, so a script's earlier copy does
    // not change when the request's URL does.
    return NewManagedString(Native<OrvanWebRequest>(self)->GetUrl().c_str());
}

int32_t Request_SetUrl(ScriptingObjectRef self, ScriptingStringPtr url)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    ManagedStringArg text(url);
    return request->SetUrl(text.Str().c_str());
}

int64_t Request_GetResponseCode(ScriptingObjectRef self)
{
    return static_cast<int64_t>(Native<OrvanWebRequest>(self)->GetResponseCode());
}

bool Request_IsModifiable(ScriptingObjectRef self)
{
    return Native<OrvanWebRequest>(self)->IsModifiable();
}

bool Request_IsDone(ScriptingObjectRef self)
{
    return Native<OrvanWebRequest>(self)->IsDone();
}

bool Request_IsNetworkError(ScriptingObjectRef self)
{
    return Native<OrvanWebRequest>(self)->IsNetworkError();
}

bool Request_IsHttpError(ScriptingObjectRef self)
{
    return Native<OrvanWebRequest>(self)->IsHttpError();
}

int32_t Request_SetChunked(ScriptingObjectRef self, bool chunked)
{
    return Native<OrvanWebRequest>(self)->SetChunked(chunked);
}

int32_t Request_InternalSetRequestHeader(ScriptingObjectRef self, ScriptingStringPtr name, ScriptingStringPtr value)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    // Asked before the texts are converted, so a request that can no longer be changed costs no
    // conversion and gives the same code whatever the header is.
    if (!request->IsModifiable())
        return kWebErrorCannotModifyRequest;
    ManagedStringArg nameText(name);
    ManagedStringArg valueText(value);
    return request->SetRequestHeader(nameText.Str().c_str(), valueText.Str().c_str(), true);
}

int32_t Request_SetUploadHandler(ScriptingObjectRef self, ScriptingObjectRef handler)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    // A null wrapper reaches the request as a null handler and never goes through Native, which
    // needs an object to read from.
    return request->SetUploadHandler(NativeOrNull<UploadHandler>(handler));
}

int32_t Request_SetDownloadHandler(ScriptingObjectRef self, ScriptingObjectRef handler)
{
    OrvanWebRequest* request = Native<OrvanWebRequest>(self);
    return request->SetDownloadHandler(NativeOrNull<DownloadHandler>(handler));
}

ScriptingStringPtr Request_GetWebErrorString(int32_t error)
{
    // A negative code wraps to a huge unsigned value, for which the lookup finds no text; null is
    // then what the string conversion receives.
    return NewManagedString(GetWebErrorString(static_cast<uint64_t>(error)));
}

ScriptingStringPtr Request_GetHTTPStatusString(int64_t status)
{
    // This lookup has a text for every input, so even a negative status yields "Unknown HTTP
    // status".
    return NewManagedString(GetHTTPStatusString(static_cast<uint64_t>(status)));
}

void Download_Release(ScriptingObjectRef self)
{
    // Gives up one reference only; the handler itself goes when its last holder has released it.
    Native<DownloadHandler>(self)->Release();
}

ScriptingStringPtr Download_GetContentType(ScriptingObjectRef self)
{
    return NewManagedString(Native<DownloadHandler>(self)->GetContentType().c_str());
}

// The handler comes in as an ordinary argument and may be null. The pointer field is read directly
// here, not through Native, so that a missing wrapper and a cleared field both end in the same
// exception with this class's own message.
ScriptingArrayPtr Download_InternalGetByteArray(ScriptingObjectRef handler)
{
    DownloadHandler* native = nullptr;
    if (handler != nullptr)
        std::memcpy(&native, reinterpret_cast<uint8_t*>(handler) + kScriptingObjectHeaderSize, sizeof(native));
    if (native == nullptr)
        RaiseManagedException(CreateNullReferenceExceptionFormat("%s", kDownloadHandlerDestroyed));
    // A handler without data gives an empty array, not null, whatever length it reports.
    const size_t length = native->GetData() != nullptr ? native->GetDataLength() : 0;
    ScriptingArrayPtr array = NewScriptingArray(FindCorlibClass("System", "Byte"), length);
    // An empty array has no element 0 whose address could be taken. The 1 is the element size in
    // bytes.
    if (length != 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), native->GetData(), length);
    return array;
}

intptr_t DownloadBuffer_Create(ScriptingObjectRef self)
{
    // The buffer handler is bound to its wrapper on creation. The cast to the base class fixes the
    // address that Native<DownloadHandler> later reads back.
    return reinterpret_cast<intptr_t>(static_cast<DownloadHandler*>(CreateDownloadHandlerBuffer(self)));
}

void Upload_Release(ScriptingObjectRef self)
{
    // The handler starts with one reference, which the managed object holds from UploadRaw_Create
    // on. This returns it; another holder with its own reference keeps the handler alive.
    Native<UploadHandler>(self)->Release();
}

intptr_t UploadRaw_Create(ScriptingObjectRef self, ScriptingArrayPtr data)
{
    const size_t length = data != nullptr ? GetScriptingArrayLength(data) : 0;
    // A null array and an empty one are treated alike, and no element address is asked of either.
    // For other arrays the pointer is needed only during the call below: the constructor copies
    // the bytes, so the script may change or drop the array afterwards.
    const void* bytes = length != 0 ? ScriptingArrayElementAddress(data, 0, 1) : nullptr;
    return reinterpret_cast<intptr_t>(static_cast<UploadHandler*>(CreateUploadHandlerRaw(self, bytes, length)));
}

void UploadRaw_InternalSetContentType(ScriptingObjectRef self, ScriptingStringPtr type)
{
    UploadHandler* handler = Native<UploadHandler>(self);
    ManagedStringArg text(type);
    handler->SetContentType(text.Str().c_str());
}

// On the main thread: the scripts' helper resolves the redirect; before the scripting runtime has its
// classes, the engine's own resolution serves.
bool ResolveRedirectThroughScripts(const core::string& currentUrl, const core::string& location, core::string& resolved,
    core::string& failure)
{
    // Looked up on every call and not remembered, so redirects switch to the scripts' helper as
    // soon as its class is available.
    const WebRequestScriptingClasses* classes = GetWebRequestScriptingClasses();
    ScriptingMethodPtr redirect = classes != nullptr ? classes->webRequestUtils_RedirectTo : nullptr;
    if (redirect == nullptr)
        return ResolveRedirectLocation(currentUrl, location, resolved, failure);
    ManagedCall call;
    InitManagedCall(call, redirect);
    ManagedCallAddString(call, currentUrl.c_str());
    ManagedCallAddString(call, location.c_str());
    // An exception from the helper is an expected outcome here, for instance for a malformed
    // location; it is turned into a failure text below and not logged.
    call.logExceptions = 0;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = InvokeIfValid(call, &exception);
    // A helper that returned null without throwing counts as a failure too, with its own text. In
    // both cases resolved keeps what it held before.
    if (exception != nullptr || result == nullptr)
    {
        failure = exception != nullptr ? "the location could not be resolved against the current URL" : "no URL";
        return false;
    }
    // The converted text is a temporary that lasts until the end of this statement, so it is
    // assigned at once and no pointer to it is kept.
    resolved = ManagedStringToUtf8(static_cast<ScriptingStringPtr>(result)).c_str();
    return true;
}

void Certificate_Release(ScriptingObjectRef self)
{
    Native<CertificateHandler>(self)->Release();
}
}

void RegisterWebRequestBindings()
{
    // Can be installed before the scripting classes exist, since the function itself falls back to
    // the native resolution until they do.
    SetWebRequestRedirectResolver(&ResolveRedirectThroughScripts);
    // The signature text is the key by which the managed method finds its function, so a renamed
    // method or changed parameter type must be changed here as well. Instance methods list no
    // object in the signature, yet their function receives it first as self; for static ones, such
    // as this, the parameters match one to one.
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::Create()", &Request_Create);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::Release()", &Request_Release);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::BeginWebRequest()", &Request_BeginWebRequest);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::Abort()", &Request_Abort);
    // The slash separates a nested type from its enclosing class. The enum arrives as a plain
    // 32-bit integer, as the function's parameter shows.
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetMethod(OrvanEngine.Networking.OrvanWebRequest/OrvanWebRequestMethod)",
        &Request_SetMethod);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetCustomMethod(System.String)", &Request_SetCustomMethod);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::GetError()", &Request_GetError);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::GetUrl()", &Request_GetUrl);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetUrl(System.String)", &Request_SetUrl);
    // Properties are registered under the names of their getter methods, hence the get_ prefix.
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::get_responseCode()", &Request_GetResponseCode);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::get_isModifiable()", &Request_IsModifiable);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::get_isDone()", &Request_IsDone);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::get_isNetworkError()", &Request_IsNetworkError);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::get_isHttpError()", &Request_IsHttpError);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetChunked(System.Boolean)", &Request_SetChunked);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::InternalSetRequestHeader(System.String,System.String)",
        &Request_InternalSetRequestHeader);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetUploadHandler(OrvanEngine.Networking.UploadHandler)",
        &Request_SetUploadHandler);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::SetDownloadHandler(OrvanEngine.Networking.DownloadHandler)",
        &Request_SetDownloadHandler);
    // Static on the managed side: the function takes the error code alone and needs no request.
    RegisterInternalCall(
        "OrvanEngine.Networking.OrvanWebRequest::GetWebErrorString(OrvanEngine.Networking.OrvanWebRequest/OrvanWebRequestError)",
        &Request_GetWebErrorString);
    RegisterInternalCall("OrvanEngine.Networking.OrvanWebRequest::GetHTTPStatusString(System.Int64)", &Request_GetHTTPStatusString);
    RegisterInternalCall("OrvanEngine.Networking.DownloadHandler::Release()", &Download_Release);
    RegisterInternalCall("OrvanEngine.Networking.DownloadHandler::GetContentType()", &Download_GetContentType);
    RegisterInternalCall("OrvanEngine.Networking.DownloadHandler::InternalGetByteArray(OrvanEngine.Networking.DownloadHandler)",
        &Download_InternalGetByteArray);
    // Here the object being constructed is listed as an explicit parameter, so the native side can
    // bind the wrapper while it creates the handler; the raw upload handler below does the same.
    RegisterInternalCall("OrvanEngine.Networking.DownloadHandlerBuffer::Create(OrvanEngine.Networking.DownloadHandlerBuffer)",
        &DownloadBuffer_Create);
    RegisterInternalCall("OrvanEngine.Networking.UploadHandler::Release()", &Upload_Release);
    RegisterInternalCall("OrvanEngine.Networking.UploadHandlerRaw::Create(OrvanEngine.Networking.UploadHandlerRaw,System.Byte[])",
        &UploadRaw_Create);
    RegisterInternalCall("OrvanEngine.Networking.UploadHandlerRaw::InternalSetContentType(System.String)", &UploadRaw_InternalSetContentType);
    RegisterInternalCall("OrvanEngine.Networking.CertificateHandler::Release()", &Certificate_Release);
}
