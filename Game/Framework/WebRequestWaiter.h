// A coroutine that waits, a frame at a time, for a legacy download with a time-out: the text goes to the success
// action, a failure or time-out to the owner's error handler. Main thread only.
#pragma once
#include "Managed/Engine/WebRequestModule/WWW.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

// What the object that starts a waiter provides.
class IDownloadOwner {
    ZORBEL_INTERFACE(IDownloadOwner)
    // Seconds a download may take.
    virtual float Timeout() = 0;
    virtual void OnError(zorbel::Ref<Managed::System::String> message) = 0;
};

class WebRequestWaiter final : public Managed::System::Object, public Managed::System::Collections::IEnumerator {
    ZORBEL_CLASS(WebRequestWaiter, Managed::System::Object)
    static constexpr const char* DownloadStartText = "Download started";
    static constexpr const char* TimeoutText = "Download timed out";

    int32_t state;
    zorbel::Ref<Managed::System::Object> current;
    zorbel::Ref<IDownloadOwner> owner;
    zorbel::Ref<Managed::OrvanEngine::WWW> download;
    zorbel::Ref<Managed::System::Action<zorbel::Ref<Managed::System::String>>> onSuccess;
    float elapsed;
    bool timedOut;

    // Yields null (the next frame) while the download runs; false once it ended either way.
    bool MoveNext() override;
    zorbel::Ref<Managed::System::Object> get_Current() override { return current; }
    void Reset() override;

private:
    bool Fail();
};

void RegisterWebRequestWaiter(zorbel::ImageBuilder& b);

}  // namespace Game
