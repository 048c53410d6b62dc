/*
 * Drives one download to its end through repeated MoveNext calls: the first logs the start and
 * clears the timer, later ones poll until the download is done or has run too long. Success hands
 * the text to onSuccess, while both kinds of failure go through Fail to the owner. The state field
 * runs from 0 (not started) to 1 (waiting) to -1 (ended), and an ended waiter does nothing more.
 */
#include "Game/Framework/WebRequestWaiter.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

bool WebRequestWaiter::MoveNext() {
    if (state < 0) return false;
    if (state == 0) {
        Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Lit(DownloadStartText)));
        elapsed = 0.0f;
        timedOut = false;
        state = 1;
    }
    if (!download->get_isDone()) {
        // The test comes before this frame's time is added and is strict. With a limit of 1 s and
        // frames of 0.5 s, the calls see 0, 0.5, 1.0 and 1.5, so the fourth one fails.
        if (elapsed > owner->Timeout()) {
            timedOut = true;
            return Fail();
        }
        elapsed += Managed::OrvanEngine::Time::get_deltaTime();
        current = nullptr;
        return true;
    }
    zorbel::Ref<Managed::System::String> error = download->get_error();
    if (!timedOut && Managed::System::String::IsNullOrEmpty(error)) {
        // Ending the state before the callback makes a MoveNext call from inside it return false
        // instead of reporting twice.
        state = -1;
        onSuccess->Invoke(download->get_text());
        // Disposed last, since the text is read from the download above.
        download->Dispose();
        return false;
    }
    return Fail();
}

bool WebRequestWaiter::Fail() {
    state = -1;
    // The time-out text is only the default; an error string on the download replaces it below.
    zorbel::Ref<Managed::System::String> message = Lit(TimeoutText);
    // A download that ended with an error says why, also past the time-out.
    zorbel::Ref<Managed::System::String> error = download->get_error();
    if (!Managed::System::String::IsNullOrEmpty(error)) message = error;
    TimestampLogger::Log(message);
    owner->OnError(message);
    download->Dispose();
    return false;
}

void WebRequestWaiter::Reset() { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }

ZORBEL_INTERFACE_BEGIN(IDownloadOwner, "", "IDownloadOwner", GameImage)
    ZORBEL_METHOD(Timeout, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(OnError, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WebRequestWaiter, "", "WebRequestWaiter", GameImage)
    ZORBEL_IMPLEMENTS(Managed::System::Collections::IEnumerator)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(owner, zorbel::kPublic)
    ZORBEL_FIELD(download, zorbel::kPublic)
    ZORBEL_FIELD(onSuccess, zorbel::kPublic)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_FIELD(timedOut, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterWebRequestWaiter(zorbel::ImageBuilder& b) {
    b.Add<IDownloadOwner>();
    b.Add<WebRequestWaiter>();
}

}  // namespace Game
