// The measuring stages' script, on the object whose children are the stage's sprites or bodies: counts the frames
// and the real time between them, moves every child each frame when asked, and at quit logs the frame count, the
// median frame time and (when asked) how many of the children's bodies sleep.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class StageFrameStats final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(StageFrameStats, Managed::OrvanEngine::MonoBehaviour)
    // The stage's name, first on every line.
    Ref<Managed::System::String> stage;
    // Every child moves on a small circle about where it started, each frame.
    bool moving;
    // The quit line also says how many of the children's 2D bodies sleep.
    bool countSleepers;

    static constexpr const char* Prefix = "Stage ";
    // How far a moving child goes from where it started, in world units.
    static constexpr float MoveRadius = 0.25f;

    void Update();
    void OnApplicationQuit();
    // The samples live in native vectors, which the managed object's collection never frees.
    void OnDestroy() { ReleaseSamples(); }
    // The quit line: "Stage NAME: F frames, median frame M ms" and ", S of B bodies asleep" when counting sleepers.
    std::string SummaryText();

    // Seconds between consecutive frames, and the children's first positions (kept while moving).
    std::vector<double> frameSeconds;
    std::vector<Managed::OrvanEngine::Vector3> startPositions;
    int64_t lastFrameNanos = 0;
    int32_t frames = 0;

private:
    void MoveChildren();
    void ReleaseSamples();
};

// The middle value of the sample (the mean of the two middle ones for an even count); 0 when empty.
double MedianOf(std::vector<double> values);

void RegisterStageFrameStats(zorbel::ImageBuilder& b);

}  // namespace Game
