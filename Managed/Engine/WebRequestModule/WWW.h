// The legacy download: a yield instruction over one web request, sent at once; its text can be read
// synchronously for local file URLs.
#pragma once
#include "Managed/Engine/WebRequestModule/FormData.h"
#include "Managed/Engine/WebRequestModule/Networking.h"

ZORBEL_IMAGE_DECL(OrvanWebRequestWWWModuleImage)   // "OrvanEngine.OrvanWebRequestWWWModule.dll"

namespace Managed::OrvanEngine {

class WWW final : public ScriptYieldInstruction {
    ZORBEL_CLASS(WWW, ScriptYieldInstruction)
    // A GET without a body, or a POST when body bytes are given.
    void ctor(Ref<System::String> url);
    void ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData);
    // As above, with every header of the dictionary set on the request.
    void ctor(Ref<System::String> url, Ref<System::Array<uint8_t>> postData,
        Ref<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>> headers);
    // A POST of the form.
    void ctor(Ref<System::String> url, Ref<FormData> form);
    bool get_isDone();
    bool get_stillWaiting() override { return !get_isDone(); }
    // Null while not done; the request's error text, or for a status of 400 or more the status line.
    Ref<System::String> get_error();
    // Empty unless the download finished without a network error.
    Ref<System::String> get_text();
    Ref<System::String> get_url();
    void Dispose();
    // Done, or for a local file URL waited for; false (with an error logged) for an unfinished remote one.
    bool WaitUntilDoneIfPossible();

    Ref<Networking::OrvanWebRequest> _uwr;
};

}  // namespace Managed::OrvanEngine
