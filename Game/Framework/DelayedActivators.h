// Helpers that show things later or while something holds: the board-state hints, two delayed toggles, chains of
// faders that fire one another, the piece's countdown displays, and the two piece-contact reporters.
#pragma once
#include <cstdint>

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/HudLabels.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class DelayedActivator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedActivator, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> hintA;
    float delayA;
    float delayB;
    zorbel::Ref<Managed::OrvanEngine::GameObject> hintB;

    static constexpr const char* HintAMethod = "CheckHintA";
    static constexpr const char* HintBMethod = "CheckHintB";

    void ctor();
    // On, and its delayed reparent switched on.
    static void ShowHint(zorbel::Ref<Managed::OrvanEngine::GameObject> hint);
    // Its delayed reparent switched off, and every destroy broadcast under it triggered.
    static void HideHint(zorbel::Ref<Managed::OrvanEngine::GameObject> hint);
    void ScheduleHintA();
    void OnLevelBegin() { ScheduleHintA(); }
    void CheckHintA();
    void CheckHintB();
    void HideHintB();
    void RestartB();
    void Reset();
};

class DelayedToggleA final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedToggleA, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    float delay;
    bool cancelled;

    static constexpr const char* DelayedShowMethod = "ShowNow";

    void Begin();
    void ShowNow();
    void Cancel();
};

class DelayedToggleB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedToggleB, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> target;
    float delay;

    static constexpr const char* DelayedShowMethod = "Show";

    // Waits for the delay's absolute value.
    void Begin();
    void Hide() { target->SetActive(false); }
    void Show() { target->SetActive(true); }
};

class ComponentTicker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ComponentTicker, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> next;
    float interval;
    float elapsed;
    bool armed;

    // Restarts its own fader and arms; once interval has passed it fires the next ticker.
    void Fire();
    void Update();
};

class ActivationWatcher final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ActivationWatcher, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<BoardPiece> piece;
    zorbel::Ref<TwoDigitSpriteCounter> delayCounter;
    zorbel::Ref<TwoDigitSpriteCounter> timeCounter;

    void Update();
    // Hidden at 0 seconds or less; else shown with the whole seconds.
    static void ShowCountdown(zorbel::Ref<TwoDigitSpriteCounter> counter, float seconds);
};

class TaggedPositionReporter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TaggedPositionReporter, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* PiecePositionEvent = "OnPiecePosition";
    void OnTriggerEnter2D(zorbel::Ref<Managed::OrvanEngine::Collider2D> other);
};

class TaggedSelfDestroy final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TaggedSelfDestroy, Managed::OrvanEngine::MonoBehaviour)
    // Destroys the entering piece, never itself.
    void OnTriggerEnter2D(zorbel::Ref<Managed::OrvanEngine::Collider2D> other);
};

void RegisterDelayedActivators(zorbel::ImageBuilder& b);

}  // namespace Game
