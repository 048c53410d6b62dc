/*
 * Sets up the advertising ids, shows an ad or records that none was ready, and offers a wait for
 * readiness. The constructor's two ids feed everything else: Start passes the game id to the
 * service through Initialize, while ShowIfReady and the wait both ask about the placement id.
 * WaitUntilReady only builds an AdsReadyWait; the polling happens in its MoveNext, one check per
 * call.
 */
#include "Game/Framework/AdsManager.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Plugins/AdService.h"
#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Managed/Engine/CoreModule/Coroutines.h"

namespace Game {

void AdsManager::ctor() {
    gameId = Lit(AdsGameId);
    placementId = Lit(AdsPlacementId);
    MonoBehaviour::ctor();
}

void AdsManager::Initialize() { AdService::Initialize(gameId, false); }

void AdsManager::ShowIfReady() {
    // Neither the show nor the analytics result is handled: the game neither rewards nor retries.
    if (AdService::IsReady(placementId)) {
        AdService::Show(placementId);
        Managed::OrvanEngine::Analytics::Analytics::CustomEvent(Lit(AdShownEvent));
        return;
    }
    Managed::OrvanEngine::Analytics::Analytics::CustomEvent(Lit(AdNotReadyEvent));
}

Ref<Managed::System::Collections::IEnumerator> AdsManager::WaitUntilReady() {
    Ref<AdsReadyWait> wait = zorbel::New<AdsReadyWait>();
    // The wait refers to the manager rather than copying the id, so each poll reads the
    // placementId held at that moment.
    wait->owner = Ref<AdsManager>(this);
    return Ref<Managed::System::Collections::IEnumerator>::FromObject(wait.Get());
}

// If the placement is found ready on the third call, the first two calls each yield a 0.5 second
// wait, about one second in total. Nothing limits the number of polls.
bool AdsReadyWait::MoveNext() {
    if (state < 0) return false;
    if (AdService::IsReady(owner->placementId)) {
        // A negative state is final: later calls return false without asking the service again.
        state = -1;
        current = nullptr;
        return false;
    }
    state = 1;
    current = Ref<Managed::System::Object>(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(AdsManager::ReadyPollSeconds));
    return true;
}

void AdsReadyWait::Reset() { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }

ZORBEL_CLASS_BEGIN(AdsManager, "", "AdsManager", GameImage)
    ZORBEL_FIELD(gameId, zorbel::kPrivate)
    ZORBEL_FIELD(placementId, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Initialize, zorbel::kPublic)
    ZORBEL_METHOD(ShowIfReady, zorbel::kPublic)
    ZORBEL_METHOD(WaitUntilReady, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AdsReadyWait, "", "AdsReadyWait", GameImage)
    ZORBEL_IMPLEMENTS(Managed::System::Collections::IEnumerator)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(owner, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterAdsManager(zorbel::ImageBuilder& b) {
    b.Add<AdsManager>();
    b.Add<AdsReadyWait>();
}

}  // namespace Game
