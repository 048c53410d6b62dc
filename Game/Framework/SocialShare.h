// The game's social service: started when the component starts, told of every app activation, also when the game
// comes back from the background. Main thread only.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Game {

class SocialShare final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SocialShare, Managed::OrvanEngine::MonoBehaviour)
    // The service's own name of its app-activation event.
    static constexpr const char* SdkActivatedAppEvent = "social_app_activated";

    void Start() { StartSdk(); }
    void OnApplicationPause(bool paused) { OnPause(paused); }

    void StartSdk();
    // Nothing when going to the background.
    void OnPause(bool paused);

    // The two completions, each made once on first use and kept.
    static zorbel::Ref<Managed::System::Action<>> ActivateAndLogCompletion();
    static zorbel::Ref<Managed::System::Action<>> ActivateCompletion();
};

// The closure class of the completions.
class SocialShareCallbacks final : public Managed::System::Object {
    ZORBEL_CLASS(SocialShareCallbacks, Managed::System::Object)
    static void OnInitActivateAndLog();
    static void OnInitActivate();
};

void RegisterSocialShare(zorbel::ImageBuilder& b);

}  // namespace Game
