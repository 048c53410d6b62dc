// The game's advertising: initialises the service at start, shows an interstitial at its placement whenever a level
// is begun and the service has one ready, and records whether it was shown. Main thread only.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

class AdsManager final : public SingletonBehaviour<AdsManager> {
    ZORBEL_CLASS(AdsManager, SingletonBehaviour<AdsManager>)
    static constexpr const char* AdsGameId = "orvan-puzzle-ios";
    static constexpr const char* AdsPlacementId = "level-interstitial";
    static constexpr const char* AdShownEvent = "ad_shown";
    static constexpr const char* AdNotReadyEvent = "ad_not_ready";
    static constexpr float ReadyPollSeconds = 0.5f;

    Ref<Managed::System::String> gameId;
    Ref<Managed::System::String> placementId;

    void ctor();
    void Start() { Initialize(); }
    // Test mode off.
    void Initialize();
    // Shows and records the shown event when the placement is ready, else records the not-ready event.
    void ShowIfReady();
    // Ends once the placement is ready, checking every half second.
    Ref<Managed::System::Collections::IEnumerator> WaitUntilReady();
};

// The coroutine of WaitUntilReady.
class AdsReadyWait final : public Managed::System::Object, public Managed::System::Collections::IEnumerator {
    ZORBEL_CLASS(AdsReadyWait, Managed::System::Object)
    int32_t state;
    Ref<Managed::System::Object> current;
    Ref<AdsManager> owner;

    bool MoveNext() override;
    Ref<Managed::System::Object> get_Current() override { return current; }
    void Reset() override;
};

void RegisterAdsManager(zorbel::ImageBuilder& b);

}  // namespace Game
