// The small in-game menu: opens the intro, resets the view, goes on once the level list has loaded (or says it is
// not ready yet), toggles the notice and switches between the two views.
#pragma once
#include <cstdint>

#include "Game/Flow/IntroOverlay.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class DebugMenu final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DebugMenu, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<IntroOverlay> introOverlay;
    bool alternate;

    static constexpr const char* NotReadyText = "The levels are still loading.";
    static constexpr int32_t NotReadyFontSize = 40;
    static constexpr const char* NoticeMethodA = "ViewA";
    static constexpr const char* NoticeMethodB = "ViewB";
    static constexpr float NoticeDelay = 2.0f;
    static constexpr const char* MenuViewEventA = "OnMenuViewA";
    static constexpr const char* MenuViewEventB = "OnMenuViewB";

    void OpenIntro();
    void ResetView();
    // True once the session has loaded its levels; otherwise the message panel says so.
    bool CanProceed();
    void Proceed() { TriggerStatic(); }
    // Proceed without a menu at hand: the same check and broadcast.
    static void TriggerStatic();
    // Proceeds and marks the next notice toggle as the alternate one.
    void ProceedAlternate();
    void ToggleNotice();
    void ViewA();
    void ViewB();
};

void RegisterDebugMenu(zorbel::ImageBuilder& b);

}  // namespace Game
