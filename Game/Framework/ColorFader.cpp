/*
 * Drives a colour fade on one target object, one step per Tick. Init reads the target's present
 * colour as the shown colour and derives the rest colour from it with alpha 0. Tick then picks a
 * goal from fadingIn and moves toward it through MoveColourToward, which reads with GetColour and
 * writes with SetColour. These two share rendererKind, so a read has to come before the first
 * write. The derived faders only change when the rest colour is applied, while ColorFadeTarget
 * attaches faders to sprites and SpriteColorFade pauses them while it shifts alpha itself.
 */
#include "Game/Framework/ColorFader.h"

#include <cstring>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/UiText.h"

namespace Game {

using Managed::OrvanEngine::SpriteRenderer;
using Managed::OrvanEngine::TextMesh;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::UI::UiGraphic;
using Managed::OrvanEngine::UI::UiText;

namespace {

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

}  // namespace

// The rates are fractions of the remaining distance covered per tick, not per second, so a fade
// runs faster at a higher frame rate.
void ColorFader::ctor() {
    showRate = 0.005f;
    restRate = 0.01f;
    rendererKind = -1;
    MonoBehaviour::ctor();
}

// Without an explicit target the fader works on the object it sits on.
Ref<GameObject> ColorFader::TargetObject() { return target ? target : get_gameObject(); }

// The first match wins, in the order sprite, text mesh, UI text, other graphic. A kind once found
// is kept even if its component is later gone, and the call through the null reference then
// raises. A sprite renderer takes over from any other kind as soon as one is present.
Color ColorFader::GetColour() {
    Ref<GameObject> object = TargetObject();
    Color colour{};
    Ref<SpriteRenderer> sprite = object->GetComponent<SpriteRenderer>();
    if (rendererKind == 0 || sprite) {
        rendererKind = 0;
        colour = sprite->get_color();
    } else if (Ref<TextMesh> mesh = object->GetComponent<TextMesh>(); rendererKind == 1 || mesh) {
        rendererKind = 1;
        colour = mesh->get_color();
    } else if (Ref<UiText> text = object->GetComponent<UiText>(); rendererKind == 2 || text) {
        rendererKind = 2;
        colour = text->get_color();
    } else {
        rendererKind = 3;
        colour = object->GetComponent<UiGraphic>()->get_color();   // none of them: the null-reference error
    }
    lastColour = colour;
    return colour;
}

// Relies on the kind left by the last GetColour and doesn't look for it again. With kind -1 the
// component stays untouched, yet lastColour still takes the new value.
void ColorFader::SetColour(Color colour) {
    Ref<GameObject> object = TargetObject();
    switch (rendererKind) {
        case 0: object->GetComponent<SpriteRenderer>()->set_color(colour); break;
        case 1: object->GetComponent<TextMesh>()->set_color(colour); break;
        case 2: object->GetComponent<UiText>()->set_color(colour); break;
        case 3: object->GetComponent<UiGraphic>()->set_color(colour); break;
        default: break;
    }
    lastColour = colour;
}

// Run this while the target has its full colour: whatever alpha it has now becomes the goal of
// later fade-ins.
void ColorFader::Init(bool run) {
    running = run;
    // This read also resolves rendererKind, which the SetColour below needs in order to write
    // anything.
    originalColour = GetColour();
    shownColour = GetColour();
    const float alpha = shownColour.a;
    if (startTransparent) SetColour(WithAlpha(shownColour, 0.0f));
    shownColour = WithAlpha(shownColour, alpha);
    // Same red, green and blue as the shown colour, so by default a fade changes alpha alone.
    restColour = WithAlpha(shownColour, 0.0f);
    holdLeft = holdTime;
}

// Leaves the current colour alone, so the fade goes on from wherever the target is now. A fader
// with delayedStart set waits its whole startDelay again.
void ColorFader::Restart() {
    holdLeft = holdTime;
    delayElapsed = 0.0f;
    fadingIn = true;
}

// delayedStart stays set afterwards, so later plain Restart calls wait for the same delay too.
void ColorFader::RestartAfter(float delay) {
    Restart();
    delayedStart = true;
    startDelay = delay;
}

// Jumps to the rest colour first, so the fade-in covers the full range even if the last fade was
// cut short.
void ColorFader::StartFromFirstColour() {
    SetColour(restColour);
    Restart();
}

// Takes effect in the next resting Tick, which then moves the whole way in one step. If a fade-in
// starts before that, Tick drops the request.
void ColorFader::SnapToRest() {
    snapToRest = true;
    fadingIn = false;
}

// Ends any fade-in, so the following ticks drift toward the new alpha at restRate.
void ColorFader::SetRestAlpha(float alpha) {
    restColour.a = alpha;
    fadingIn = false;
}

// Writes at once without waiting for Tick. fadingIn is untouched, so a running fade-in carries on
// from alpha 0.
void ColorFader::ClearNow() {
    restColour.a = 0.0f;
    SetColour(restColour);
}

void ColorFader::StepToShown() { MoveColourToward(shownColour, showRate); }

// Each step covers a fraction of what is left, so the change slows near the goal. From alpha 0
// toward 1 with t 0.005, the first step gives 0.005 and the second 0.009975. As the colour is read
// back each time, changes made by other code are carried along.
void ColorFader::MoveColourToward(Color goal, float t) {
    const Color now = GetColour();
    const Color next = Color::Lerp(now, goal, t);
    // A settled sprite fade writes back the very bits it just read: the renderer keeps them and draws the same, so
    // the write is left out. Other targets take every write (their setters may do more than store the colour).
    if (rendererKind == 0 && std::memcmp(&now, &next, sizeof(Color)) == 0) {
        lastColour = next;
        return;
    }
    SetColour(next);
}

void ColorFader::Tick() {
    if (!running) return;
    const float frame = Time::get_deltaTime();
    // Counts in both directions, so time spent fading in also counts toward autoShowAfter.
    elapsed += frame;
    if (fadingIn) {
        snapToRest = false;
        // The hold is tested before the delay: a held fade counts down even while its start is delayed.
        if (timedHold) {
            holdLeft -= frame;
            // The fade-in step below still runs this tick if no delay is pending; the way back
            // begins on the next one.
            if (holdLeft < 0.0f) fadingIn = false;
        }
        // With startDelay 1.0 and frames of 0.25 s, four ticks only wait and the fifth takes the
        // first step.
        if (delayedStart && startDelay > delayElapsed) {
            delayElapsed += frame;
            return;
        }
        StepToShown();
        return;
    }
    // Resting rearms the delay and, at the end, the hold, so a fade begun through SetFadingIn or
    // autoShow gets both in full, although neither resets them.
    delayElapsed = 0.0f;
    const float t = snapToRest ? 1.0f : restRate;
    // Only flips the direction for the next tick; this one still moves toward rest.
    if (autoShow && elapsed > autoShowAfter) {
        fadingIn = true;
        elapsed = 0.0f;
    }
    MoveColourToward(restColour, t);
    holdLeft = holdTime;
}

// InitRunning has to come first: it computes restColour and resolves the kind that ApplyRest
// writes to.
void ColorFadeA::InitHidden() {
    InitRunning();
    ApplyRest();
}

// Init reads startTransparent later and then writes the colour with alpha 0.
void ColorFadeB::ctor() {
    ColorFader::ctor();
    startTransparent = true;
}

void ColorFadeC::ctor() {
    hideOnEnable = true;
    ColorFader::ctor();
}

void ColorFadeC::InitAndMaybeHide() {
    InitRunning();
    if (hideOnInit) ApplyRest();
}

// Depends on an earlier Init for restColour and the renderer kind; until the kind is known, no
// component is written.
void ColorFadeC::MaybeHide() {
    if (hideOnEnable) ApplyRest();
}

// The values set here replace the constructor's defaults. startTransparent must be in place before
// the new fader's Init, which reads it once.
void ColorFadeTarget::AddFaders() {
    Ref<Managed::System::Array<Ref<SpriteRenderer>>> renderers = GetComponentsInChildren<SpriteRenderer>();
    for (Ref<SpriteRenderer> renderer : *renderers) {
        Ref<ColorFader> fader = renderer->get_gameObject()->AddComponent<ColorFader>();
        fader->Restart();
        fader->startDelay = 1.0f;
        fader->showRate = 0.01f;
        fader->restRate = 0.1f;
        fader->startTransparent = true;
        fader->delayedStart = true;
    }
}

void SpriteColorFade::Dim() {
    AdjustAll(true);
    toggledObject->SetActive(false);
}

void SpriteColorFade::Undim() {
    AdjustAll(false);
    toggledObject->SetActive(true);
}

void SpriteColorFade::AdjustAll(bool dim) {
    AdjustGroup(groupA, dim, FullStep);
    AdjustGroup(groupB, dim, SmallStep);
    AdjustGroup(groupC, dim, SmallStep);
    AdjustGroup(groupD, dim, FullStep);
}

// The step is relative to the current alpha, so each Dim needs exactly one Undim to get back. With
// step 0.6, alpha 1 goes to about 0.4 and back to 1; a second Dim in a row would take it to about
// -0.2.
void SpriteColorFade::AdjustGroup(Ref<GameObject> root, bool dim, float step) {
    for (Ref<SpriteRenderer> renderer : *root->GetComponentsInChildren<SpriteRenderer>()) {
        Color colour = renderer->get_color();
        // Paused while dimmed, since a ticking fader would pull the alpha back toward its own
        // goal.
        if (Ref<ColorFader> fader = renderer->GetComponent<ColorFader>()) fader->running = !dim;
        colour.a += dim ? -step : step;
        renderer->set_color(colour);
    }
}

ZORBEL_CLASS_BEGIN(ColorFader, "", "ColorFader", GameImage)
    ZORBEL_FIELD(fadingIn, zorbel::kPublic)
    ZORBEL_FIELD(running, zorbel::kPublic)
    ZORBEL_FIELD(restColour, zorbel::kPublic)
    ZORBEL_FIELD(shownColour, zorbel::kPublic)
    ZORBEL_FIELD(originalColour, zorbel::kPublic)
    ZORBEL_FIELD(lastColour, zorbel::kPublic)
    ZORBEL_FIELD(showRate, zorbel::kPublic)
    ZORBEL_FIELD(restRate, zorbel::kPublic)
    ZORBEL_FIELD(startTransparent, zorbel::kPublic)
    ZORBEL_FIELD(delayedStart, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(timedHold, zorbel::kPublic)
    ZORBEL_FIELD(holdTime, zorbel::kPublic)
    ZORBEL_FIELD(autoShow, zorbel::kPublic)
    ZORBEL_FIELD(autoShowAfter, zorbel::kPublic)
    ZORBEL_FIELD(elapsed, zorbel::kPublic)
    ZORBEL_FIELD(holdLeft, zorbel::kPublic)
    ZORBEL_FIELD(delayElapsed, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(rendererKind, zorbel::kPublic)
    ZORBEL_FIELD(snapToRest, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Init, zorbel::kPublic)
    ZORBEL_METHOD(InitRunning, zorbel::kPublic)
    ZORBEL_METHOD(Restart, zorbel::kPublic)
    ZORBEL_METHOD(RestartAfter, zorbel::kPublic)
    ZORBEL_METHOD(StartFromFirstColour, zorbel::kPublic)
    ZORBEL_METHOD(Stop, zorbel::kPublic)
    ZORBEL_METHOD(SetFadingIn, zorbel::kPublic)
    ZORBEL_METHOD(Pause, zorbel::kPublic)
    ZORBEL_METHOD(Resume, zorbel::kPublic)
    ZORBEL_METHOD(SnapToRest, zorbel::kPublic)
    ZORBEL_METHOD(ApplyRest, zorbel::kPublic)
    ZORBEL_METHOD(ApplyOriginal, zorbel::kPublic)
    ZORBEL_METHOD(SetRestAlpha, zorbel::kPublic)
    ZORBEL_METHOD(ClearNow, zorbel::kPublic)
    ZORBEL_METHOD(SetTarget, zorbel::kPublic)
    ZORBEL_METHOD(SetRestRate, zorbel::kPublic)
    ZORBEL_METHOD(GetColour, zorbel::kPublic)
    ZORBEL_METHOD(SetColour, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic)
    ZORBEL_METHOD(StepToShown, zorbel::kPublic)
    ZORBEL_METHOD(TargetObject, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColorFadeA, "", "ColorFadeA", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(InitHidden, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColorFadeB, "", "ColorFadeB", GameImage)
    ZORBEL_METHOD(FadeIn, zorbel::kPublic)
    ZORBEL_METHOD(ApplyStoredColour, zorbel::kPublic)
    ZORBEL_METHOD(ApplyStoredColourOnShow, zorbel::kPublic)
    ZORBEL_METHOD(ApplyStoredColourOnHide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColorFadeC, "", "ColorFadeC", GameImage)
    ZORBEL_FIELD(hideOnEnable, zorbel::kPublic)
    ZORBEL_FIELD(hideOnInit, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(InitAndMaybeHide, zorbel::kPublic)
    ZORBEL_METHOD(MaybeHide, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColorFadeTarget, "", "ColorFadeTarget", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(AddFaders, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteColorFade, "", "SpriteColorFade", GameImage)
    ZORBEL_FIELD(groupA, zorbel::kPublic)
    ZORBEL_FIELD(groupB, zorbel::kPublic)
    ZORBEL_FIELD(groupC, zorbel::kPublic)
    ZORBEL_FIELD(toggledObject, zorbel::kPublic)
    ZORBEL_FIELD(groupD, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(SmallStep, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(FullStep, zorbel::kPublic)
    ZORBEL_METHOD(Dim, zorbel::kPublic)
    ZORBEL_METHOD(Undim, zorbel::kPublic)
    ZORBEL_METHOD(SetToggledActive, zorbel::kPublic)
    ZORBEL_METHOD(AdjustAll, zorbel::kPublic)
    ZORBEL_METHOD(AdjustGroup, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
