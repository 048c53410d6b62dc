/*
 * Writes numbers and strings onto text meshes and runs a frame-time readout. NumberLabel joins a
 * prefix with its value or an override, TextLabel asks GetText for its text, and SortedTextLabel
 * sets the draw order of its renderer. ScrambleRevealLabel works in two stages: Prepare copies the
 * text into arrays, then each Tick scrambles, draws and advances the reveal. FpsCounterOverlay
 * reads touches and keys in CheckGestures, which also smooths the frame time that UpdateReadout
 * prints.
 */
#include "Game/Framework/HudTexts.h"

#include <cstdio>
#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Renderers.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::TouchPhase;

// A null or empty override means the number itself: value 7 behind the prefix "No. " reads "No.
// 7". The object must carry a TextMesh.
void NumberLabel::Render(Ref<Managed::System::String> overrideText) {
    Ref<Managed::System::String> shown =
        Managed::System::String::IsNullOrEmpty(overrideText) ? Managed::System::String::FromUtf8(std::to_string(value)) : overrideText;
    GetComponent<Managed::OrvanEngine::TextMesh>()->set_text(Managed::System::String::Concat(prefix, shown));
}

void NumberLabel::Refresh() { Render(Lit(NumberPlaceholderText)); }

// Has no lower bound, so 0 becomes -1 and is shown as such.
void NumberLabel::Decrement() {
    value -= 1;
    Render(nullptr);
}

void NumberLabel::Increment() {
    value += 1;
    if (value < 0) {
        value = 0;
        return;
    }
    Render(nullptr);
}

// GetText is called only while the label is visible. textMesh must have been cached before the
// first update.
void TextLabel::UpdateText() { textMesh->set_text(visible ? GetText() : Managed::System::String::Empty()); }

void ScrambleRevealLabel::ctor() {
    duration = 2.0f;
    running = true;
    // revealed is the index of the last fixed character; -1 means that none is fixed yet.
    revealed = -1;
    MonoBehaviour::ctor();
}

// Must run before the first Tick, which reads both arrays. The text is copied, so a later change
// of targetText has no effect until Prepare runs again.
void ScrambleRevealLabel::Prepare() {
    const int32_t length = targetText->get_Length();
    // Two seconds over eight characters gives 0.25 seconds for each.
    charInterval = duration / static_cast<float>(length);
    targetChars = Managed::System::Array<char16_t>::New(length);
    for (int32_t i = 0; i < length; ++i) targetChars[i] = targetText->get_Chars(i);
    shownChars = Managed::System::Array<char16_t>::New(length);
}

void ScrambleRevealLabel::Tick() {
    if (!running) return;
    const float dt = Time::get_deltaTime();
    elapsed += dt;
    // Has to come before the reveal step: on the last tick revealed goes back to -1, and
    // scrambling after that would draw random characters instead of the finished text.
    Scramble();
    // Until the delay has passed revealed stays as it is, so a fresh label shows nothing but
    // changing characters.
    if (elapsed > startDelay) {
        revealTimer += dt;
        if (revealTimer > charInterval) {
            // The overshoot is dropped, so at most one character is fixed per tick and a low frame
            // rate stretches the reveal beyond duration.
            revealTimer = 0.0f;
            // revealed runs past the end before it stops: with five characters it climbs from -1
            // to 6 in seven steps, and the eighth ends the run.
            if (revealed > targetChars->Length()) {
                revealed = -1;
                running = false;
                elapsed = 0.0f;
            } else {
                revealed += 1;
            }
        }
    }
    // Also runs on the tick that clears running, which leaves the complete text on the mesh.
    Render();
}

void ScrambleRevealLabel::Scramble() {
    // Characters up to and including revealed are final; the rest are drawn anew from printable
    // ASCII on each tick, which makes them flicker.
    for (int32_t i = 0; i < shownChars->Length(); ++i)
        shownChars[i] = revealed < i ? static_cast<char16_t>(Managed::OrvanEngine::Random::Range(40, 90)) : targetChars[i];
}

void ScrambleRevealLabel::Render() {
    std::u16string text;
    for (int32_t i = 0; i < shownChars->Length(); ++i) text += shownChars[i];
    GetComponent<Managed::OrvanEngine::TextMesh>()->set_text(Managed::System::String::New(text));
}

void SortedTextLabel::ctor() {
    sortingOrder = 100;
    MonoBehaviour::ctor();
}

void SortedTextLabel::Apply() {
    Ref<Managed::OrvanEngine::Renderer> renderer = GetComponent<Managed::OrvanEngine::Renderer>();
    // An object without a renderer is left alone.
    if (!renderer) return;
    renderer->set_sortingOrder(sortingOrder);
    renderer->set_sortingLayerID(Managed::OrvanEngine::SortingLayer::GetLayerValueFromName(Lit(GameText::LabelSortingLayer)));
}

void SortedTextLabel::SetNumber(int32_t number) {
    GetComponent<Managed::OrvanEngine::TextMesh>()->set_text(Managed::System::String::FromUtf8(std::to_string(number)));
}

namespace {
// The count is compared first, so GetTouch(0) is not asked when there are no touches. Only the
// first finger has to be still.
bool FirstTouchStationaryWith(int32_t touches) {
    return Input::get_touchCount() == touches && Input::GetTouch(0).get_phase() == TouchPhase::Stationary;
}
}  // namespace

// Four fingers or PanelsKey switch the panels, three fingers or ReadoutKey the readout. The panels
// are tested first, so the readout is not considered in a frame that matches them.
void FpsCounterOverlay::CheckGestures() {
    const float dt = Time::get_deltaTime();
    const bool panelsKey = Input::GetKeyDown(PanelsKey);
    if (FirstTouchStationaryWith(4) || panelsKey) {
        holdA += dt;
        // A key acts at once, while touches must add up to more than HoldSeconds.
        if (panelsKey || holdA > HoldSeconds) TogglePanels();
    } else {
        const bool readoutKey = Input::GetKeyDown(ReadoutKey);
        if (FirstTouchStationaryWith(3) || readoutKey) {
            holdB += dt;
            if (readoutKey || holdB > HoldSeconds) ToggleReadout();
        }
    }
    // A moving average that takes a tenth of each new difference: at 0.020, a frame of 0.030 moves
    // it to 0.021. Unscaled time keeps it independent of the game's time scale.
    smoothedDelta += (Time::get_unscaledDeltaTime() - smoothedDelta) * 0.1f;
}

// Each panel is flipped from its own state, so two that start out different stay opposite.
void FpsCounterOverlay::TogglePanels() {
    panelA->SetActive(!panelA->get_activeSelf());
    panelB->SetActive(!panelB->get_activeSelf());
    // Back to zero, or a continued hold would toggle again on the next frame.
    holdA = 0.0f;
}

void FpsCounterOverlay::ToggleReadout() {
    Ref<GameObject> shown = readout->get_gameObject();
    shown->SetActive(!shown->get_activeSelf());
    holdB = 0.0f;
}

void FpsCounterOverlay::UpdateReadout() {
    // Skips the formatting while the readout is hidden; the average goes on in CheckGestures and
    // is current when it reappears.
    if (!readout->get_gameObject()->get_activeSelf()) return;
    char text[64];
    // The first number is milliseconds, the second frames per second: 0.020 gives 20 and 50.
    // snprintf cuts the text at the buffer's size.
    std::snprintf(text, sizeof text, FpsFormat, static_cast<double>(smoothedDelta * 1000.0f), static_cast<double>(1.0f / smoothedDelta));
    readout->SetText(Managed::System::String::FromUtf8(text));
}

// These tables name the members once more, so a member renamed in its class has to be renamed here
// too.
ZORBEL_CLASS_BEGIN(NumberLabel, "", "NumberLabel", GameImage)
    ZORBEL_FIELD(prefix, zorbel::kPublic)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_METHOD(Render, zorbel::kPublic)
    ZORBEL_METHOD(Refresh, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Decrement, zorbel::kPublic)
    ZORBEL_METHOD(Increment, zorbel::kPublic)
    ZORBEL_METHOD(Value, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextLabel, "", "TextLabel", GameImage)
    ZORBEL_FIELD(visible, zorbel::kPublic)
    ZORBEL_FIELD(textMesh, zorbel::kPrivate)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(CacheTextMesh, zorbel::kPublic)
    ZORBEL_METHOD(UpdateText, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScrambleRevealLabel, "", "ScrambleRevealLabel", GameImage)
    ZORBEL_FIELD(targetText, zorbel::kPublic)
    ZORBEL_FIELD(duration, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(running, zorbel::kPublic)
    ZORBEL_FIELD(targetChars, zorbel::kPrivate)
    ZORBEL_FIELD(shownChars, zorbel::kPrivate)
    ZORBEL_FIELD(revealed, zorbel::kPrivate)
    ZORBEL_FIELD(revealTimer, zorbel::kPrivate)
    ZORBEL_FIELD(charInterval, zorbel::kPrivate)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Prepare, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic)
    ZORBEL_METHOD(Scramble, zorbel::kPublic)
    ZORBEL_METHOD(Render, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SortedTextLabel, "", "SortedTextLabel", GameImage)
    ZORBEL_FIELD(sortingOrder, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD(SetNumber, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FpsCounterOverlay, "", "FpsCounterOverlay", GameImage)
    ZORBEL_FIELD(panelA, zorbel::kPublic)
    ZORBEL_FIELD(panelB, zorbel::kPublic)
    ZORBEL_FIELD(readout, zorbel::kPublic)
    ZORBEL_FIELD(holdA, zorbel::kPrivate)
    ZORBEL_FIELD(holdB, zorbel::kPrivate)
    ZORBEL_FIELD(smoothedDelta, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(CheckGestures, zorbel::kPublic)
    ZORBEL_METHOD(TogglePanels, zorbel::kPublic)
    ZORBEL_METHOD(ToggleReadout, zorbel::kPublic)
    ZORBEL_METHOD(UpdateReadout, zorbel::kPublic)
    ZORBEL_METHOD(IsShown, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
