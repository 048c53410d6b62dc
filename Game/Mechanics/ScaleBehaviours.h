// Scale animations of level objects: easing in and out, a delayed grow-and-shrink with an extra swell, and the
// triggers that set that swell by distance.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

class ScaleInOut final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScaleInOut, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Vector3 shownScale;
    float scaleSpeed;
    Managed::OrvanEngine::Vector3 goalScale;

    static constexpr const char* ScaleInText = "Scaling in: ";

    void ctor();
    void Start();
    void Update();
    void ScaleIn();
    void ScaleOut();
};

// Starts at its start scale; its scheduled steps set it running, then it grows to its rest scale plus the extra
// swell, or shrinks back to the start scale.
class DelayedScaleAnimation final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedScaleAnimation, Managed::OrvanEngine::MonoBehaviour)
    float baseDelay;
    float firstDelay;
    float secondDelay;
    float growSpeed;
    float shrinkSpeed;
    bool growing;
    bool running;
    Managed::OrvanEngine::Vector3 startScaleOverride;
    bool useStartOverride;
    Managed::OrvanEngine::Vector3 restScale;
    Managed::OrvanEngine::Vector3 startScale;
    Managed::OrvanEngine::Vector3 extraScale;

    // What each schedule starts, by name.
    static constexpr const char* FirstStep = "Run";
    static constexpr const char* SecondStep = "Shrink";
    static constexpr const char* ThirdStep = "Grow";

    void ctor();
    void Start();
    void ScheduleFirst();
    void ScheduleSecond();
    void ScheduleThird();
    void Run() { running = true; }
    void Grow() { growing = true; }
    void Shrink() { growing = false; }
    void OnLevelEnded() { Shrink(); }
    void SetExtraPercent(float percent);
    void Update();
};

// Swells the animation under a contact that comes near, the closer the more.
class ScalePulseTrigger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScalePulseTrigger, Managed::OrvanEngine::MonoBehaviour)
    static constexpr float ReachDistance = 80.0f;
    static constexpr float PercentPerUnit = 0.6f;

    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other);
};

class ScalePulseTriggerB final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScalePulseTriggerB, Managed::OrvanEngine::MonoBehaviour)
    void ResetExtra();
};

void RegisterScaleBehaviours(zorbel::ImageBuilder& b);

}  // namespace Game
