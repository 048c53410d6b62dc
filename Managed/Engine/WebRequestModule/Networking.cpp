/*
 * Wraps the engine's web requests and their upload, download and certificate handlers in managed
 * objects. Each wrapper keeps its native object in m_Ptr, where 0 means released; constructors
 * fill it and Dispose clears it. Request settings follow one path: check that the request may
 * still be changed, call the native setter, and raise an error if it returns a nonzero code. After
 * SendWebRequest the result is read through the status getters, get_error and the download
 * handler, whose GetText chooses the decoding from the content type. The remaining methods are
 * thin internal calls, followed by the runtime's class tables.
 */
#include "Managed/Engine/WebRequestModule/Networking.h"

#include <cctype>
#include <optional>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/WebRequestModule/TextDecoding.h"
#include "Managed/Engine/WebRequestModule/WebRequestUtils.h"
#include "Zorbel/Exception.h"
#include "Zorbel/InternalCall.h"

// The form classes in FormData.cpp name this same image in their tables.
ZORBEL_IMAGE(OrvanWebRequestModuleImage, "OrvanEngine.OrvanWebRequestModule.dll", "OrvanEngine.OrvanWebRequestModule")

namespace Managed::OrvanEngine::Networking {

namespace {

using WebObj = System::Object*;
using WebStr = System::String*;
using WebArr = System::ArrayBase*;

// The messages ending in "has been sent" are passed to RequireModifiable by the setter concerned;
// the four after them are raised as argument errors.
constexpr const char* kUrlNotModifiable = "URL cannot be set once the request has been sent";
constexpr const char* kMethodNotModifiable = "Method cannot be set once the request has been sent";
constexpr const char* kChunkedNotModifiable = "Chunked transfer cannot be set once the request has been sent";
constexpr const char* kHeaderNotModifiable = "Request headers cannot be set once the request has been sent";
constexpr const char* kUploadNotModifiable = "Upload handler cannot be set once the request has been sent";
constexpr const char* kDownloadNotModifiable = "Download handler cannot be set once the request has been sent";
constexpr const char* kEmptyMethod = "Cannot set a null or empty method for a web request";
constexpr const char* kEmptyHeaderName = "Cannot set a request header with a null or empty name";
constexpr const char* kNullHeaderValue = "Cannot set a request header with a null value";
constexpr const char* kEmptyUploadData = "Cannot create a data handler without payload data";
constexpr const char* kCharsetKey = "charset";
// What a script's relative URL is resolved against.
constexpr const char* kLocalBaseUrl = "http://localhost/";

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Works byte by byte and keeps the length, so a position found in the lowered copy is also valid
// in the original. CharsetOfContentType relies on this.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// False when no encoding has this name.
bool DecodeCharset(const std::string& charset, const uint8_t* bytes, size_t length, Ref<System::String>& text)
{
    // Names are compared in lower case, so "UTF-8" and "utf-8" take the same branch.
    const std::string name = LowerAscii(charset);
    if (name == "utf-8" || name == "utf8")
    {
        text = System::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
        return true;
    }
    // Other encodings go through DecodeText, which returns no value for a name it does not handle.
    // In that case the caller's text is left untouched.
    std::optional<std::u16string> chars = DecodeText(name, bytes, length);
    if (!chars)
        return false;
    text = System::String::New(*chars);
    return true;
}

}  // namespace

// Returns the charset value of a content type in its original letter case, or an empty string when
// there is none. For text/html; Charset="UTF-8"; x=1 the part after the equals sign is "UTF-8";
// x=1, the first quote is trimmed, the cut at the semicolon leaves UTF-8", and the last trim gives
// UTF-8.
std::string CharsetOfContentType(const std::string& contentType)
{
    // The search runs on a lowered copy so that "Charset" is found too, while the value is cut
    // from the original text.
    const size_t key = LowerAscii(contentType).find(kCharsetKey);
    if (key == std::string::npos)
        return std::string();
    const size_t equals = contentType.find('=', key);
    if (equals == std::string::npos)
        return std::string();
    std::string value = contentType.substr(equals + 1);
    const auto trim = [](std::string& s, const char* set) {
        // If the string consists entirely of characters from the set, first is npos and the result
        // is empty; the length is then not computed.
        const size_t first = s.find_first_not_of(set);
        const size_t last = s.find_last_not_of(set);
        s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    trim(value, " \t");
    trim(value, "'\"");
    // Further parameters after the charset are dropped.
    const size_t semicolon = value.find(';');
    if (semicolon != std::string::npos)
        value = value.substr(0, semicolon);
    // Needed a second time, since a closing quote or a space before the semicolon becomes the end
    // of the value only after the cut.
    trim(value, " \t'\"");
    return value;
}

// --- DownloadHandler ---

void DownloadHandler::Release()
{
    // Passes the wrapper itself, not m_Ptr, so it must be called while m_Ptr still holds the
    // native object. Dispose does so.
    ZORBEL_ICALL(void(WebObj), "OrvanEngine.Networking.DownloadHandler::Release()")(this);
}

void DownloadHandler::Dispose()
{
    // The test and the reset to 0 make a second Dispose do nothing, so the native object is
    // released once. The upload and certificate handlers follow the same pattern.
    if (m_Ptr.value != 0)
    {
        Release();
        m_Ptr.value = 0;
    }
}

Ref<System::String> DownloadHandler::GetContentType()
{
    return Ref<System::String>(ZORBEL_ICALL(WebStr(WebObj), "OrvanEngine.Networking.DownloadHandler::GetContentType()")(this));
}

Ref<System::Array<uint8_t>> DownloadHandler::InternalGetByteArray(Ref<DownloadHandler> handler)
{
    using Native = WebArr(WebObj);
    // Static on both sides: the handler travels as an ordinary argument. The untyped result is
    // cast to a byte array.
    return zorbel::Cast<System::Array<uint8_t>>(Ref<System::Object>(ZORBEL_ICALL(Native,
        "OrvanEngine.Networking.DownloadHandler::InternalGetByteArray(OrvanEngine.Networking.DownloadHandler)")(handler.Object())));
}

// Decodes the downloaded bytes with the charset named in the content type and falls back to UTF-8
// when none is named or the name is unknown. The bytes come from GetData, which is registered as
// virtual, so a derived handler can supply its own.
Ref<System::String> DownloadHandler::GetText()
{
    Ref<System::Array<uint8_t>> data = GetData();
    // No data and zero bytes both give an empty string, not null, and the content type is not
    // asked for.
    if (!data.Object() || data->get_Length() == 0)
        return System::String::FromUtf8("");
    const uint8_t* bytes = data->Data();
    const size_t length = static_cast<size_t>(data->get_Length());
    Ref<System::String> type = GetContentType();
    const std::string charset = type.Object() ? CharsetOfContentType(type->ToUtf8()) : std::string();
    Ref<System::String> text;
    if (!charset.empty() && !DecodeCharset(charset, bytes, length, text))
    {
        // An unknown name is logged and not raised, so the caller still gets text. With
        // charset=foo, the warning names foo and the bytes are then read as UTF-8.
        Debug::LogWarning(System::String::FromUtf8("Unsupported encoding '" + charset + "' in the content type: '" + charset +
            "' is not a supported encoding name. Decoding the download as UTF-8 instead."));
        text = nullptr;
    }
    // Text is still null here in two cases: no charset was given, or its decoding failed. The
    // result needs no test, because the UTF-8 branch of DecodeCharset returns true in every case.
    if (!text.Object())
        DecodeCharset("utf-8", bytes, length, text);
    return text;
}

void DownloadHandlerBuffer::ctor()
{
    DownloadHandler::ctor();
    // Create receives this object, so the base constructor has to run first. The returned pointer
    // is what Dispose later tests.
    m_Ptr.value = Create(this);
}

intptr_t DownloadHandlerBuffer::Create(DownloadHandlerBuffer* self)
{
    return ZORBEL_ICALL(intptr_t(WebObj), "OrvanEngine.Networking.DownloadHandlerBuffer::Create(OrvanEngine.Networking.DownloadHandlerBuffer)")(self);
}

// --- UploadHandler ---

void UploadHandler::Release()
{
    ZORBEL_ICALL(void(WebObj), "OrvanEngine.Networking.UploadHandler::Release()")(this);
}

void UploadHandler::Dispose()
{
    if (m_Ptr.value != 0)
    {
        Release();
        m_Ptr.value = 0;
    }
}

void UploadHandlerRaw::ctor(Ref<System::Array<uint8_t>> data)
{
    UploadHandler::ctor();
    // Null is accepted and means no payload, while an array of length 0 is refused.
    // OrvanWebRequest::Post turns an empty body into null for this reason. The check stands before
    // Create, so a refused call makes no native object.
    if (data.Object() && data->get_Length() == 0)
        zorbel::RaiseArgument(kEmptyUploadData);
    m_Ptr.value = Create(this, data);
}

intptr_t UploadHandlerRaw::Create(UploadHandlerRaw* self, Ref<System::Array<uint8_t>> data)
{
    // The instance is an explicit parameter in the quoted signature, unlike in the instance calls,
    // where this is passed but not listed.
    return ZORBEL_ICALL(intptr_t(WebObj, WebArr), "OrvanEngine.Networking.UploadHandlerRaw::Create(OrvanEngine.Networking.UploadHandlerRaw,System.Byte[])")(
        self, data.Get());
}

void UploadHandlerRaw::InternalSetContentType(Ref<System::String> type)
{
    // Reaches the native upload handler, so it is meant to be called between the constructor and
    // Dispose.
    ZORBEL_ICALL(void(WebObj, WebStr), "OrvanEngine.Networking.UploadHandlerRaw::InternalSetContentType(System.String)")(this, type.Get());
}

// --- CertificateHandler ---

void CertificateHandler::Release()
{
    ZORBEL_ICALL(void(WebObj), "OrvanEngine.Networking.CertificateHandler::Release()")(this);
}

void CertificateHandler::Dispose()
{
    // Resetting the pointer matters here too, since a request's Dispose may reach a handler that
    // its owner has already disposed.
    if (m_Ptr.value != 0)
    {
        Release();
        m_Ptr.value = 0;
    }
}

// --- OrvanWebRequest ---

void OrvanWebRequest::ctor(Ref<System::String> url, Ref<System::String> method)
{
    System::Object::ctor();
    // Must come before set_url and set_method: both ask the native object whether it can be
    // changed and then write to it.
    m_Ptr.value = Create();
    // By default the request disposes its handlers along with itself. Clear a flag to keep using
    // that handler after the request is disposed.
    disposeCertificateHandlerOnDispose = true;
    disposeDownloadHandlerOnDispose = true;
    disposeUploadHandlerOnDispose = true;
    // Goes through the public setters, so a bad URL or an empty method raises from the
    // constructor.
    set_url(url);
    set_method(method);
}

Ref<OrvanWebRequest> OrvanWebRequest::Get(Ref<System::String> url)
{
    Ref<OrvanWebRequest> request = zorbel::New<OrvanWebRequest>(url, System::String::FromUtf8("GET"));
    // Without a download handler the request would have no managed object to read the response
    // body from. No upload handler is set for a GET.
    request->set_downloadHandler(Ref<DownloadHandler>(zorbel::New<DownloadHandlerBuffer>()));
    return request;
}

// Shared guard of the setters. It asks the engine each time, as no managed flag records that the
// request was sent.
void OrvanWebRequest::RequireModifiable(const char* message)
{
    if (!get_isModifiable())
        zorbel::RaiseInvalidOperation(message);
}

void OrvanWebRequest::RaiseOnError(int32_t code)
{
    // 0 is success. Any other code is turned into the engine's own text and raised as an invalid
    // operation, so statements after a failing call do not run.
    if (code != 0)
        zorbel::RaiseInvalidOperation(GetWebErrorString(code)->ToUtf8().c_str());
}

void OrvanWebRequest::set_url(Ref<System::String> url)
{
    RequireModifiable(kUrlNotModifiable);
    // A relative address is resolved against the local base first; m_Uri and the engine then
    // receive the same resolved text, not the caller's.
    Ref<System::String> initial = OrvanEngineInternal::WebRequestUtils::MakeInitialUrl(url, System::String::FromUtf8(kLocalBaseUrl));
    m_Uri = initial;
    RaiseOnError(SetUrl(initial));
}

void OrvanWebRequest::set_method(Ref<System::String> method)
{
    // The argument is checked before the state, so an empty method raises the argument error even
    // on a request already sent.
    if (System::String::IsNullOrEmpty(method))
        zorbel::RaiseArgument(kEmptyMethod);
    RequireModifiable(kMethodNotModifiable);
    // The order is part of the contract: the index found here is passed to SetMethod as the value
    // of the engine's method enumeration. Do not sort this list or insert into it.
    static const char* const kStandard[] = {"GET", "POST", "PUT", "HEAD"};
    // Upper-casing makes the comparison ignore case: "post" becomes "POST", matches index 1 and
    // calls SetMethod(1).
    const std::string upper = UpperAscii(method->ToUtf8());
    for (int32_t i = 0; i < 4; ++i)
        if (upper == kStandard[i])
        {
            RaiseOnError(SetMethod(i));
            return;
        }
    // Other verbs go to the engine as text, also in upper case: "patch" is sent as "PATCH".
    RaiseOnError(SetCustomMethod(System::String::FromUtf8(upper)));
}

void OrvanWebRequest::set_chunkedTransfer(bool chunked)
{
    RequireModifiable(kChunkedNotModifiable);
    // The native setter reports refusal through its return code, which has to pass through
    // RaiseOnError or it would be lost.
    RaiseOnError(SetChunked(chunked));
}

void OrvanWebRequest::SetRequestHeader(Ref<System::String> name, Ref<System::String> value)
{
    if (System::String::IsNullOrEmpty(name))
        zorbel::RaiseArgument(kEmptyHeaderName);
    // A null value is refused, but an empty one passes on to the engine.
    if (!value.Object())
        zorbel::RaiseArgument(kNullHeaderValue);
    RequireModifiable(kHeaderNotModifiable);
    RaiseOnError(InternalSetRequestHeader(name, value));
}

void OrvanWebRequest::set_downloadHandler(Ref<DownloadHandler> handler)
{
    RequireModifiable(kDownloadNotModifiable);
    // The engine is told first. If it refuses, the error leaves the method before the field
    // changes, so m_DownloadHandler still names the handler in use.
    RaiseOnError(SetDownloadHandler(handler));
    // The field keeps the managed handler referenced by the request and lets Dispose find it. A
    // handler replaced here is not disposed, and Dispose will reach only the new one.
    m_DownloadHandler = handler;
}

void OrvanWebRequest::set_uploadHandler(Ref<UploadHandler> handler)
{
    RequireModifiable(kUploadNotModifiable);
    // Same order as for the download handler: native setter, error check, then the field.
    RaiseOnError(SetUploadHandler(handler));
    m_UploadHandler = handler;
}

Ref<OrvanWebRequestAsyncOperation> OrvanWebRequest::SendWebRequest()
{
    Ref<OrvanWebRequestAsyncOperation> operation = BeginWebRequest();
    // Links the operation back to its request, so code holding just the operation can reach the
    // request. BeginWebRequest may return null, which is passed on to the caller.
    if (operation.Object())
        operation->m_WebRequest = Ref<OrvanWebRequest>(this);
    return operation;
}

// Returns null when there is no error, so callers can test the result itself.
Ref<System::String> OrvanWebRequest::get_error()
{
    // Network errors are checked first, so when both kinds are reported the network text wins.
    if (get_isNetworkError())
        return GetWebErrorString(GetError());
    if (!get_isHttpError())
        return nullptr;
    const int64_t code = get_responseCode();
    // The protocol text is fixed and the status text comes from the engine: code 404 gives
    // "HTTP/1.1 404 " followed by the engine's text for 404.
    return System::String::FromUtf8("HTTP/1.1 " + std::to_string(code) + " " + GetHTTPStatusString(code)->ToUtf8());
}

void OrvanWebRequest::Dispose()
{
    // Handlers go first, each only if its flag is set and it exists. Their own pointer checks make
    // it harmless when one was already disposed.
    if (disposeCertificateHandlerOnDispose && m_CertificateHandler.Object())
        m_CertificateHandler->Dispose();
    if (disposeDownloadHandlerOnDispose && m_DownloadHandler.Object())
        m_DownloadHandler->Dispose();
    if (disposeUploadHandlerOnDispose && m_UploadHandler.Object())
        m_UploadHandler->Dispose();
    // Guards against a second Dispose. Abort must precede Release because it works on the native
    // object that Release gives up, and the pointer is cleared last since both calls act through
    // this request.
    if (m_Ptr.value != 0)
    {
        Abort();
        Release();
        m_Ptr.value = 0;
    }
}

// --- internal calls ---

intptr_t OrvanWebRequest::Create()
{
    // Takes no instance: the constructor stores the returned pointer in m_Ptr itself.
    return ZORBEL_ICALL(intptr_t(), "OrvanEngine.Networking.OrvanWebRequest::Create()")();
}

void OrvanWebRequest::Release()
{
    ZORBEL_ICALL(void(WebObj), "OrvanEngine.Networking.OrvanWebRequest::Release()")(this);
}

Ref<OrvanWebRequestAsyncOperation> OrvanWebRequest::BeginWebRequest()
{
    // The engine returns an untyped object, cast here to the operation type; SendWebRequest then
    // fills in the link to the request.
    return zorbel::Cast<OrvanWebRequestAsyncOperation>(
        Ref<System::Object>(ZORBEL_ICALL(WebObj(WebObj), "OrvanEngine.Networking.OrvanWebRequest::BeginWebRequest()")(this)));
}

void OrvanWebRequest::Abort()
{
    ZORBEL_ICALL(void(WebObj), "OrvanEngine.Networking.OrvanWebRequest::Abort()")(this);
}

int32_t OrvanWebRequest::SetMethod(int32_t method)
{
    // The slash in the quoted signature marks a nested type. The enumeration is passed as a plain
    // 32-bit integer, so the values must match the engine's.
    return ZORBEL_ICALL(int32_t(WebObj, int32_t),
        "OrvanEngine.Networking.OrvanWebRequest::SetMethod(OrvanEngine.Networking.OrvanWebRequest/OrvanWebRequestMethod)")(this, method);
}

int32_t OrvanWebRequest::SetCustomMethod(Ref<System::String> method)
{
    return ZORBEL_ICALL(int32_t(WebObj, WebStr), "OrvanEngine.Networking.OrvanWebRequest::SetCustomMethod(System.String)")(this, method.Get());
}

int32_t OrvanWebRequest::GetError()
{
    // The code has meaning for get_error once get_isNetworkError is true; GetWebErrorString turns
    // it into text.
    return ZORBEL_ICALL(int32_t(WebObj), "OrvanEngine.Networking.OrvanWebRequest::GetError()")(this);
}

Ref<System::String> OrvanWebRequest::GetUrl()
{
    return Ref<System::String>(ZORBEL_ICALL(WebStr(WebObj), "OrvanEngine.Networking.OrvanWebRequest::GetUrl()")(this));
}

int32_t OrvanWebRequest::SetUrl(Ref<System::String> url)
{
    return ZORBEL_ICALL(int32_t(WebObj, WebStr), "OrvanEngine.Networking.OrvanWebRequest::SetUrl(System.String)")(this, url.Get());
}

int64_t OrvanWebRequest::get_responseCode()
{
    // 64 bits wide, like the parameter of GetHTTPStatusString, so get_error passes it on without
    // narrowing.
    return ZORBEL_ICALL(int64_t(WebObj), "OrvanEngine.Networking.OrvanWebRequest::get_responseCode()")(this);
}

bool OrvanWebRequest::get_isModifiable()
{
    // The engine owns this state; RequireModifiable consults it before each change to the request.
    return ZORBEL_ICALL(bool(WebObj), "OrvanEngine.Networking.OrvanWebRequest::get_isModifiable()")(this);
}

bool OrvanWebRequest::get_isDone()
{
    return ZORBEL_ICALL(bool(WebObj), "OrvanEngine.Networking.OrvanWebRequest::get_isDone()")(this);
}

bool OrvanWebRequest::get_isNetworkError()
{
    return ZORBEL_ICALL(bool(WebObj), "OrvanEngine.Networking.OrvanWebRequest::get_isNetworkError()")(this);
}

bool OrvanWebRequest::get_isHttpError()
{
    return ZORBEL_ICALL(bool(WebObj), "OrvanEngine.Networking.OrvanWebRequest::get_isHttpError()")(this);
}

int32_t OrvanWebRequest::SetChunked(bool chunked)
{
    // Like the other native setters, returns an error code and raises nothing itself. Call it
    // through set_chunkedTransfer, which adds the state check and the error check.
    return ZORBEL_ICALL(int32_t(WebObj, bool), "OrvanEngine.Networking.OrvanWebRequest::SetChunked(System.Boolean)")(this, chunked);
}

int32_t OrvanWebRequest::InternalSetRequestHeader(Ref<System::String> name, Ref<System::String> value)
{
    // Does no checking of its own; SetRequestHeader has ruled out an empty name and a null value
    // before this runs.
    return ZORBEL_ICALL(int32_t(WebObj, WebStr, WebStr),
        "OrvanEngine.Networking.OrvanWebRequest::InternalSetRequestHeader(System.String,System.String)")(this, name.Get(), value.Get());
}

int32_t OrvanWebRequest::SetUploadHandler(Ref<UploadHandler> handler)
{
    // Passes the managed handler object, not its m_Ptr. The field m_UploadHandler is left to the
    // public setter.
    return ZORBEL_ICALL(int32_t(WebObj, WebObj), "OrvanEngine.Networking.OrvanWebRequest::SetUploadHandler(OrvanEngine.Networking.UploadHandler)")(
        this, handler.Object());
}

int32_t OrvanWebRequest::SetDownloadHandler(Ref<DownloadHandler> handler)
{
    return ZORBEL_ICALL(int32_t(WebObj, WebObj),
        "OrvanEngine.Networking.OrvanWebRequest::SetDownloadHandler(OrvanEngine.Networking.DownloadHandler)")(this, handler.Object());
}

Ref<System::String> OrvanWebRequest::GetWebErrorString(int32_t error)
{
    // Static, so it depends on the code alone and can be called whatever state a request is in.
    return Ref<System::String>(ZORBEL_ICALL(WebStr(int32_t),
        "OrvanEngine.Networking.OrvanWebRequest::GetWebErrorString(OrvanEngine.Networking.OrvanWebRequest/OrvanWebRequestError)")(error));
}

Ref<System::String> OrvanWebRequest::GetHTTPStatusString(int64_t status)
{
    return Ref<System::String>(ZORBEL_ICALL(WebStr(int64_t), "OrvanEngine.Networking.OrvanWebRequest::GetHTTPStatusString(System.Int64)")(status));
}

// --- registration ---

ZORBEL_CLASS_BEGIN(DownloadHandler, "OrvanEngine.Networking", "DownloadHandler", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(GetData, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetText, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_data, zorbel::kPublic)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DownloadHandlerBuffer, "OrvanEngine.Networking", "DownloadHandlerBuffer", OrvanWebRequestModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UploadHandler, "OrvanEngine.Networking", "UploadHandler", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(set_contentType, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UploadHandlerRaw, "OrvanEngine.Networking", "UploadHandlerRaw", OrvanWebRequestModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CertificateHandler, "OrvanEngine.Networking", "CertificateHandler", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(ValidateCertificate, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ValidateCertificateNative, zorbel::kAssembly)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanWebRequestAsyncOperation, "OrvanEngine.Networking", "OrvanWebRequestAsyncOperation", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(m_WebRequest, zorbel::kPrivate)
    ZORBEL_METHOD(get_webRequest, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanWebRequest, "OrvanEngine.Networking", "OrvanWebRequest", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(m_DownloadHandler, zorbel::kAssembly)
    ZORBEL_FIELD(m_UploadHandler, zorbel::kAssembly)
    ZORBEL_FIELD(m_CertificateHandler, zorbel::kAssembly)
    ZORBEL_FIELD(m_Uri, zorbel::kAssembly)
    ZORBEL_FIELD(disposeCertificateHandlerOnDispose, zorbel::kPublic)
    ZORBEL_FIELD(disposeDownloadHandlerOnDispose, zorbel::kPublic)
    ZORBEL_FIELD(disposeUploadHandlerOnDispose, zorbel::kPublic)
    ZORBEL_METHOD(Get, zorbel::kPublic)
    ZORBEL_METHOD(get_url, zorbel::kPublic)
    ZORBEL_METHOD(set_url, zorbel::kPublic)
    ZORBEL_METHOD(set_method, zorbel::kPublic)
    ZORBEL_METHOD(set_chunkedTransfer, zorbel::kPublic)
    ZORBEL_METHOD(SetRequestHeader, zorbel::kPublic)
    ZORBEL_METHOD(get_downloadHandler, zorbel::kPublic)
    ZORBEL_METHOD(set_downloadHandler, zorbel::kPublic)
    ZORBEL_METHOD(get_uploadHandler, zorbel::kPublic)
    ZORBEL_METHOD(set_uploadHandler, zorbel::kPublic)
    ZORBEL_METHOD(SendWebRequest, zorbel::kPublic)
    ZORBEL_METHOD(get_error, zorbel::kPublic)
    ZORBEL_METHOD(get_responseCode, zorbel::kPublic)
    ZORBEL_METHOD(get_isDone, zorbel::kPublic)
    ZORBEL_METHOD(get_isNetworkError, zorbel::kPublic)
    ZORBEL_METHOD(get_isHttpError, zorbel::kPublic)
    ZORBEL_METHOD(get_isModifiable, zorbel::kPublic)
    ZORBEL_METHOD(Abort, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

void AddWebRequestUtilsToImage(zorbel::ImageBuilder& b);
}  // namespace Managed::OrvanEngine::Networking
namespace Managed::OrvanEngine {
// Defined in FormData.cpp in the outer namespace, so the inner namespace is closed around this
// declaration and opened again after it.
void AddFormClassesToImage(zorbel::ImageBuilder& b);
}  // namespace Managed::OrvanEngine
namespace Managed::OrvanEngine::Networking {

// Entry point that fills the module's image. Each handler base is added ahead of the class derived
// from it, and the two helper functions add the classes defined in other source files. A new class
// of this module needs a line here or in one of those helpers, besides its own table.
void RegisterOrvanWebRequestModuleImage(zorbel::ImageBuilder& b)
{
    b.Add<DownloadHandler>();
    b.Add<DownloadHandlerBuffer>();
    b.Add<UploadHandler>();
    b.Add<UploadHandlerRaw>();
    b.Add<CertificateHandler>();
    b.Add<OrvanWebRequestAsyncOperation>();
    b.Add<OrvanWebRequest>();
    AddWebRequestUtilsToImage(b);
    AddFormClassesToImage(b);
}

}  // namespace Managed::OrvanEngine::Networking
