/*
 * Decides each frame whether the level's labels are shown, and supplies the text for two of the
 * label types. LevelLabelUpdater compares zoomValue with a limit chosen by the camera's aspect
 * class, then drives the faders, the distance label and two text labels to the same side together.
 * The GetText overrides share one helper that reads the current level progress afresh on each
 * call, so they hold no level state of their own.
 */
#include "Game/Framework/LevelLabels.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"

namespace Game {

void LevelLabelUpdater::ctor() {
    baseValue = 1.0f;
    MonoBehaviour::ctor();
}

// With the constructor's base of 1, aspect class 0 gives 2, classes 1 and 2 give 1, and other
// classes give 0 whatever the base is.
float LevelLabelUpdater::AdjustedBase() {
    switch (CameraController::AspectClass()) {
        case 0: return baseValue + 1.0f;
        case 1:
        case 2: return baseValue;
        default: return 0.0f;
    }
}

// For a class outside 0 to 2 the limit is 0, so there any positive zoom shows the labels.
float LevelLabelUpdater::Threshold() {
    switch (CameraController::AspectClass()) {
        case 0: return 11.0f;
        case 1:
        case 2: return 9.0f;
        default: return 0.0f;
    }
}

// The array is fetched on first use and then kept, so faders added under the object later are not
// picked up.
Ref<Managed::System::Array<Ref<ColorFader>>> LevelLabelUpdater::Faders() {
    if (zorbel::IsNull(faders)) faders = GetComponentsInChildren<ColorFader>();
    return faders;
}

void LevelLabelUpdater::FadeInAll() {
    for (Ref<ColorFader> fader : *Faders()) fader->Restart();
}

void LevelLabelUpdater::FadeOutAll() {
    for (Ref<ColorFader> fader : *Faders()) fader->Stop();
}

void LevelLabelUpdater::UpdateLabels() {
    // The comparison is strict: in aspect class 1 a zoom of 9 hides the labels and 9.5 shows them,
    // while in class 0 that same 9.5 is below 11 and hides them. The previous side is not
    // remembered, so the chosen calls repeat on every update.
    if (zoomValue > Threshold()) {
        FadeInAll();
        distanceLabel->ShowLabel();
        labelA->Show();
        labelB->Show();
    } else {
        FadeOutAll();
        distanceLabel->HideLabel();
        labelA->Hide();
        labelB->Hide();
    }
}

namespace {
// Takes the text getter as a parameter so that both labels share the two null checks: no running
// level and a level without that text both give the empty string, never null.
template<class Text>
Ref<Managed::System::String> RunningLevelText(Text text) {
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    if (zorbel::IsNull(progress)) return Managed::System::String::Empty();
    Ref<Managed::System::String> shown = text(*progress);
    return zorbel::IsNull(shown) ? Managed::System::String::Empty() : shown;
}
}  // namespace

Ref<Managed::System::String> LevelNameLabel::GetText() {
    return RunningLevelText([](LevelProgressController& progress) { return progress.get_levelName(); });
}

Ref<Managed::System::String> LevelGoalTextLabel::GetText() {
    return RunningLevelText([](LevelProgressController& progress) { return progress.get_textA(); });
}

ZORBEL_CLASS_BEGIN(LevelLabelUpdater, "", "LevelLabelUpdater", GameImage)
    ZORBEL_FIELD(baseValue, zorbel::kPublic)
    ZORBEL_FIELD(zoomValue, zorbel::kPublic)
    ZORBEL_FIELD(distanceLabel, zorbel::kPublic)
    ZORBEL_FIELD(labelA, zorbel::kPublic)
    ZORBEL_FIELD(labelB, zorbel::kPublic)
    ZORBEL_FIELD(faders, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(AdjustedBase, zorbel::kPublic)
    ZORBEL_METHOD(Threshold, zorbel::kPublic)
    ZORBEL_METHOD(UpdateLabels, zorbel::kPublic)
    ZORBEL_METHOD(FadeInAll, zorbel::kPublic)
    ZORBEL_METHOD(FadeOutAll, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelNameLabel, "", "LevelNameLabel", GameImage)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelGoalTextLabel, "", "LevelGoalTextLabel", GameImage)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterLevelLabels(zorbel::ImageBuilder& b) {
    b.Add<LevelLabelUpdater>();
    b.Add<LevelNameLabel>();
    b.Add<LevelGoalTextLabel>();
}

}  // namespace Game
