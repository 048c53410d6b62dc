// The level's label group that fades with the camera zoom, and the two text sources it shows: the running level's
// name and its goal text.
#pragma once
#include <cstdint>

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/HudTexts.h"
#include "Game/Mechanics/TriggerBehaviours.h"

namespace Game {

class LevelLabelUpdater final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelLabelUpdater, Managed::OrvanEngine::MonoBehaviour)
    float baseValue;
    // Set from outside; compared with the threshold of the screen's aspect.
    float zoomValue;
    Ref<TaggedDistanceLabel> distanceLabel;
    Ref<TextLabel> labelA;
    Ref<TextLabel> labelB;
    Ref<Managed::System::Array<Ref<ColorFader>>> faders;

    void ctor();
    void Update() { UpdateLabels(); }
    float AdjustedBase();
    static float Threshold();
    void UpdateLabels();
    void FadeInAll();
    void FadeOutAll();

private:
    // Every fader under the object, taken once.
    Ref<Managed::System::Array<Ref<ColorFader>>> Faders();
};

// The running level's name; empty while no level runs.
class LevelNameLabel final : public TextLabel {
    ZORBEL_CLASS(LevelNameLabel, TextLabel)
    Ref<Managed::System::String> GetText() override;
};

// The running level's first board text, its goal; empty while no level runs.
class LevelGoalTextLabel final : public TextLabel {
    ZORBEL_CLASS(LevelGoalTextLabel, TextLabel)
    Ref<Managed::System::String> GetText() override;
};

void RegisterLevelLabels(zorbel::ImageBuilder& b);

}  // namespace Game
