// The scripts' web requests (namespace OrvanEngine.Networking): each object holds its native counterpart's
// address as its first field and releases it once, on disposal or finalization.
#pragma once
#include <string>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

ZORBEL_IMAGE_DECL(OrvanWebRequestModuleImage)   // "OrvanEngine.OrvanWebRequestModule.dll"

namespace Managed::OrvanEngine {
class FormData;
}

namespace Managed::OrvanEngine::Networking {

using zorbel::Ref;

class DownloadHandler : public System::Object {
    ZORBEL_CLASS(DownloadHandler, System::Object)
    System::IntPtr m_Ptr;
    void Dispose();
    void Finalize() override { Dispose(); }
    virtual Ref<System::Array<uint8_t>> GetData() { return nullptr; }
    // The data decoded by the charset of the content type, else as UTF-8; empty without data.
    virtual Ref<System::String> GetText();
    Ref<System::Array<uint8_t>> get_data() { return GetData(); }
    Ref<System::String> get_text() { return GetText(); }
    Ref<System::String> GetContentType();
    static Ref<System::Array<uint8_t>> InternalGetByteArray(Ref<DownloadHandler> handler);

    void Release();
};
static_assert(offsetof(DownloadHandler, m_Ptr) == 16, "the native address is the first field");

class DownloadHandlerBuffer final : public DownloadHandler {
    ZORBEL_CLASS(DownloadHandlerBuffer, DownloadHandler)
    void ctor();
    Ref<System::Array<uint8_t>> GetData() override { return InternalGetByteArray(Ref<DownloadHandler>(this)); }
    static intptr_t Create(DownloadHandlerBuffer* self);
};

class UploadHandler : public System::Object {
    ZORBEL_CLASS(UploadHandler, System::Object)
    System::IntPtr m_Ptr;
    void Dispose();
    void Finalize() override { Dispose(); }
    virtual void SetContentType(Ref<System::String>) {}
    void set_contentType(Ref<System::String> type) { SetContentType(type); }
    void Release();
};
static_assert(offsetof(UploadHandler, m_Ptr) == 16, "the native address is the first field");

class UploadHandlerRaw final : public UploadHandler {
    ZORBEL_CLASS(UploadHandlerRaw, UploadHandler)
    // An empty array raises ArgumentException; a null one gives a handler without data.
    void ctor(Ref<System::Array<uint8_t>> data);
    void SetContentType(Ref<System::String> type) override { InternalSetContentType(type); }
    static intptr_t Create(UploadHandlerRaw* self, Ref<System::Array<uint8_t>> data);
    void InternalSetContentType(Ref<System::String> type);
};

class CertificateHandler : public System::Object {
    ZORBEL_CLASS(CertificateHandler, System::Object)
    System::IntPtr m_Ptr;
    void Dispose();
    void Finalize() override { Dispose(); }
    virtual bool ValidateCertificate(Ref<System::Array<uint8_t>>) { return false; }
    bool ValidateCertificateNative(Ref<System::Array<uint8_t>> certificateData) { return ValidateCertificate(certificateData); }
    void Release();
};
static_assert(offsetof(CertificateHandler, m_Ptr) == 16, "the native address is the first field");

class OrvanWebRequest;

class OrvanWebRequestAsyncOperation final : public AsyncOperation {
    ZORBEL_CLASS(OrvanWebRequestAsyncOperation, AsyncOperation)
    Ref<OrvanWebRequest> m_WebRequest;
    Ref<OrvanWebRequest> get_webRequest() { return m_WebRequest; }
};

class OrvanWebRequest final : public System::Object {
    ZORBEL_CLASS(OrvanWebRequest, System::Object)
    System::IntPtr m_Ptr;
    Ref<DownloadHandler> m_DownloadHandler;
    Ref<UploadHandler> m_UploadHandler;
    Ref<CertificateHandler> m_CertificateHandler;
    Ref<System::String> m_Uri;
    bool disposeCertificateHandlerOnDispose;
    bool disposeDownloadHandlerOnDispose;
    bool disposeUploadHandlerOnDispose;

    void ctor(Ref<System::String> url, Ref<System::String> method);
    // A GET with a buffer for the response.
    static Ref<OrvanWebRequest> Get(Ref<System::String> url);
    // A POST of the form's body with its content type, and a buffer for the response.
    static Ref<OrvanWebRequest> Post(Ref<System::String> url, Ref<OrvanEngine::FormData> form);

    Ref<System::String> get_url() { return GetUrl(); }
    void set_url(Ref<System::String> url);
    void set_method(Ref<System::String> method);
    void set_chunkedTransfer(bool chunked);
    void SetRequestHeader(Ref<System::String> name, Ref<System::String> value);
    Ref<DownloadHandler> get_downloadHandler() { return m_DownloadHandler; }
    void set_downloadHandler(Ref<DownloadHandler> handler);
    Ref<UploadHandler> get_uploadHandler() { return m_UploadHandler; }
    void set_uploadHandler(Ref<UploadHandler> handler);
    Ref<OrvanWebRequestAsyncOperation> SendWebRequest();
    // Null unless the request ended with a network or an HTTP error.
    Ref<System::String> get_error();
    void Dispose();
    void Finalize() override { Dispose(); }

    static Ref<System::String> GetWebErrorString(int32_t error);
    static Ref<System::String> GetHTTPStatusString(int64_t status);
    static intptr_t Create();
    void Release();
    Ref<OrvanWebRequestAsyncOperation> BeginWebRequest();
    void Abort();
    int32_t SetMethod(int32_t method);
    int32_t SetCustomMethod(Ref<System::String> method);
    int32_t GetError();
    Ref<System::String> GetUrl();
    int32_t SetUrl(Ref<System::String> url);
    int64_t get_responseCode();
    bool get_isModifiable();
    bool get_isDone();
    bool get_isNetworkError();
    bool get_isHttpError();
    int32_t SetChunked(bool chunked);
    int32_t InternalSetRequestHeader(Ref<System::String> name, Ref<System::String> value);
    int32_t SetUploadHandler(Ref<UploadHandler> handler);
    int32_t SetDownloadHandler(Ref<DownloadHandler> handler);

private:
    // InvalidOperationException with the literal when not modifiable.
    void RequireModifiable(const char* message);
    // InvalidOperationException with the error's text for a code other than 0.
    static void RaiseOnError(int32_t code);
};
static_assert(offsetof(OrvanWebRequest, m_Ptr) == 16, "the native address is the first field");

// The charset named by a content type ("text/plain; charset=\"utf-8\"; x=y" gives "utf-8"), or empty.
std::string CharsetOfContentType(const std::string& contentType);

}  // namespace Managed::OrvanEngine::Networking
