#include "Managed/Engine/WebRequestModule/WWW.h"

#include <sched.h>
#include <strings.h>

#include "Managed/Engine/CoreModule/Debug.h"

ZORBEL_IMAGE(OrvanWebRequestWWWModuleImage, "OrvanEngine.OrvanWebRequestWWWModule.dll", "OrvanEngine.OrvanWebRequestWWWModule")

namespace Managed::OrvanEngine {

namespace {
constexpr const char* kWwwUrlEncodedType = "application/x-www-form-urlencoded";
constexpr const char* kLocalFilePrefix = "file://";
constexpr const char* kNotCompleted =
    "You are trying to load data from a www stream which has not completed the download yet.\n"
    "You need to yield the download or wait until isDone returns true.";
}  // namespace

void WWW::ctor(Ref<System::String> url)
{
    ctor(url, Ref<System::Array<uint8_t>>());
}

void WWW::ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData)
{
    ctor(url, postData, nullptr);
}

void WWW::ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData,
    Ref<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>> headers)
{
    ScriptYieldInstruction::ctor();
    const bool post = postData.Object() != nullptr;
    _uwr = zorbel::New<Networking::OrvanWebRequest>(url, System::String::FromUtf8(post ? "POST" : "GET"));
    _uwr->set_chunkedTransfer(false);
    // Without data for a GET; its type still names the URL-encoded form, as a request without its own
    // "Content-Type" sends it.
    Ref<Networking::UploadHandlerRaw> upload =
        zorbel::New<Networking::UploadHandlerRaw>(post && postData->get_Length() != 0 ? postData : Ref<System::Array<uint8_t>>());
    upload->set_contentType(System::String::FromUtf8(kWwwUrlEncodedType));
    _uwr->set_uploadHandler(Ref<Networking::UploadHandler>(upload));
    _uwr->set_downloadHandler(Ref<Networking::DownloadHandler>(zorbel::New<Networking::DownloadHandlerBuffer>()));
    if (headers.Object())
        headers->ForEach([&](Ref<System::String> name, Ref<System::String> value) { _uwr->SetRequestHeader(name, value); });
    _uwr->SendWebRequest();
}

void WWW::ctor(Ref<System::String> url, Ref<FormData> form)
{
    ScriptYieldInstruction::ctor();
    _uwr = Networking::OrvanWebRequest::Post(url, form);
    _uwr->set_chunkedTransfer(false);
    _uwr->SendWebRequest();
}

bool WWW::get_isDone()
{
    return _uwr->get_isDone();
}

bool WWW::WaitUntilDoneIfPossible()
{
    if (_uwr->get_isDone())
        return true;
    Ref<System::String> url = get_url();
    if (url.Object() && strncasecmp(url->ToUtf8().c_str(), kLocalFilePrefix, 7) == 0)
    {
        // A local file is read on a worker without waiting for a frame.
        while (!_uwr->get_isDone())
            sched_yield();
        return true;
    }
    Debug::LogError(System::String::FromUtf8(kNotCompleted));
    return false;
}

Ref<System::String> WWW::get_error()
{
    if (!_uwr->get_isDone())
        return nullptr;
    if (_uwr->get_isNetworkError())
        return _uwr->get_error();
    const int64_t code = _uwr->get_responseCode();
    if (code < 400)
        return nullptr;
    return System::String::FromUtf8(std::to_string(code) + " " + Networking::OrvanWebRequest::GetHTTPStatusString(code)->ToUtf8());
}

Ref<System::String> WWW::get_text()
{
    if (!WaitUntilDoneIfPossible() || _uwr->get_isNetworkError())
        return System::String::FromUtf8("");
    Ref<Networking::DownloadHandler> download = _uwr->get_downloadHandler();
    return download.Object() ? download->get_text() : System::String::FromUtf8("");
}

Ref<System::String> WWW::get_url()
{
    return _uwr->get_url();
}

void WWW::Dispose()
{
    if (_uwr.Object())
        _uwr->Dispose();
}

ZORBEL_CLASS_BEGIN(WWW, "OrvanEngine", "WWW", OrvanWebRequestWWWModuleImage)
    ZORBEL_FIELD(_uwr, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>, Ref<System::Array<uint8_t>>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>, Ref<FormData>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor",
        void (Self::*)(Ref<System::String>, Ref<System::Array<uint8_t>>,
            Ref<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>>),
        zorbel::kPublic)
    ZORBEL_METHOD(get_isDone, zorbel::kPublic)
    ZORBEL_METHOD(get_stillWaiting, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_error, zorbel::kPublic)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(get_url, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterOrvanWebRequestWWWModuleImage(zorbel::ImageBuilder& b)
{
    b.Add<WWW>();
}

}  // namespace Managed::OrvanEngine
