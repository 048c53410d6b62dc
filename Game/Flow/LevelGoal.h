// The goal zone: the player piece reaching it completes the level once, saves it, and after two seconds sends the
// level's limit and its end.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Component;
using Managed::System::String;
using zorbel::Ref;

class LevelGoal final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelGoal, Managed::OrvanEngine::MonoBehaviour)
    static constexpr float FinishDelay = 2.0f;
    bool reached;

    // The goal's contact with the other collider. Marks the goal reached before anything that can fail, so a
    // failing step never lets the goal complete twice.
    void ContactBegan(Ref<Component> other);
    // The engine's 2D trigger message, with the other collider.
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { ContactBegan(other); }
    // Scheduled by name after the delay.
    void FinishLevel() { Finish(); }

    static void Finish();
    static void SendGoalReached();
    static void LogSummary(Ref<String> textA, int32_t attempts, float startTime);
};

}  // namespace Game
