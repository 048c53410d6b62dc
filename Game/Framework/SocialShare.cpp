/*
 * Starts the social service and reports app activations to it. The start and the return from a
 * pause make the same choice: an initialized service is activated at once, otherwise Initialize is
 * given a completion that activates it later. Only the completion passed at the start also logs
 * the activation event.
 */
#include "Game/Framework/SocialShare.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Plugins/SocialService.h"

namespace Game {

void SocialShareCallbacks::OnInitActivateAndLog() {
    SocialService::ActivateApp();
    SocialService::LogAppEvent(Lit(SocialShare::SdkActivatedAppEvent), nullptr, nullptr);
}

// Unlike the start's completion this logs no event, so an initialization begun by a resume leads
// to the activation alone.
void SocialShareCallbacks::OnInitActivate() { SocialService::ActivateApp(); }

zorbel::Ref<Managed::System::Action<>> SocialShare::ActivateAndLogCompletion() {
    // Static storage, which the collector scans.
    static const zorbel::Ref<Managed::System::Action<>> completion =
        Managed::System::Action<>::FromLambda([] { SocialShareCallbacks::OnInitActivateAndLog(); });
    return completion;
}

zorbel::Ref<Managed::System::Action<>> SocialShare::ActivateCompletion() {
    static const zorbel::Ref<Managed::System::Action<>> completion =
        Managed::System::Action<>::FromLambda([] { SocialShareCallbacks::OnInitActivate(); });
    return completion;
}

void SocialShare::StartSdk() {
    // A service that is already up is activated without the logged event, because only the
    // completion writes it.
    if (SocialService::IsInitialized())
        SocialService::ActivateApp();
    else
        SocialService::Initialize(ActivateAndLogCompletion(), nullptr, nullptr);
}

void SocialShare::OnPause(bool paused) {
    if (paused) return;
    // Checked again on each resume, since the service may still not be initialized by then.
    if (SocialService::IsInitialized())
        SocialService::ActivateApp();
    else
        SocialService::Initialize(ActivateCompletion(), nullptr, nullptr);
}

ZORBEL_CLASS_BEGIN(SocialShare, "", "SocialShare", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPrivate)
    ZORBEL_METHOD(StartSdk, zorbel::kPublic)
    ZORBEL_METHOD(OnPause, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SocialShareCallbacks, "", "SocialShareCallbacks", GameImage)
    ZORBEL_METHOD(OnInitActivateAndLog, zorbel::kPublic)
    ZORBEL_METHOD(OnInitActivate, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSocialShare(zorbel::ImageBuilder& b) {
    b.Add<SocialShare>();
    b.Add<SocialShareCallbacks>();
}

}  // namespace Game
