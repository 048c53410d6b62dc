/*
 * Runs a message label that clears itself and a counter made of two sprite digits. Messages go
 * through the static Show to the cached label, whose elapsed time TickTimeout advances until the
 * text is dropped. Numbers enter as floats in OnValues, are truncated, and reach SetValue, which
 * splits them over two SpriteSwapper objects. Both the swapper and the counter remember what was
 * last shown to avoid needless work.
 */
#include "Game/Framework/HudLabels.h"

#include <cmath>
#include <limits>

#include "Game/Framework/GameRoot.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"

namespace Game {

Ref<TimedMessageLabel> TimedMessageLabel::get_Current() {
    if (!current) current = GameRoot::Find()->GetComponentInChildren<TimedMessageLabel>();
    return current;
}

void TimedMessageLabel::Show(Ref<String> message) {
    if (String::IsNullOrEmpty(message)) return;
    Ref<TimedMessageLabel> label = get_Current();
    label->textMesh->set_text(message);
    // Restarting the time gives each message its full span: with a Timeout of 10, one shown 9
    // seconds after another stays until second 19.
    label->elapsed = 0.0f;
}

void TimedMessageLabel::Clear() {
    if (Ref<TimedMessageLabel> label = get_Current()) label->ClearText();
}

void TimedMessageLabel::ClearText() { textMesh->set_text(String::Empty()); }

// elapsed is not reset on clearing, so the empty text is set again on each tick until Show or
// ResetTimer restarts it.
void TimedMessageLabel::TickTimeout() {
    elapsed += Managed::OrvanEngine::Time::get_deltaTime();
    if (elapsed > Timeout) ClearText();
}

// The fader follows the text: stopped while the label is empty, restarted on each call while it
// has text.
void TimedMessageLabel::SyncFade() {
    if (String::IsNullOrEmpty(textMesh->get_text()))
        fader->Stop();
    else
        fader->Restart();
}

void SpriteSwapper::ctor() {
    // -1 is no valid index, so the first SyncSprite draws even when index is 0.
    shownIndex = -1;
    MonoBehaviour::ctor();
}

void SpriteSwapper::SyncSprite() {
    if (index == shownIndex) return;
    shownIndex = index;
    GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprites[index]);
}

// Draws at once and leaves shownIndex alone; i must lie within sprites.
void SpriteSwapper::SetIndex(int32_t i) {
    index = i;
    GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprites[i]);
}

// index is kept, so the blank is not remembered as the current sprite. The list needs at least 11
// entries.
void SpriteSwapper::ShowBlank() { GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_sprite(sprites[BlankIndex]); }

int32_t TruncatedCount(float value) {
    if (std::isnan(value)) return 0;
    const double whole = std::trunc(static_cast<double>(value));
    // The limits are tested before the cast, because casting an out-of-range value to int is
    // undefined. Double holds both limits exactly, float does not. So 7.9 gives 7, -7.9 gives -7
    // and 3e9 gives 2147483647.
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

void TwoDigitSpriteCounter::ctor() {
    shownValue = -1;
    MonoBehaviour::ctor();
}

void TwoDigitSpriteCounter::SetValue(int32_t v) {
    if (v == shownValue) return;
    if (v < 1) {
        tens->ShowBlank();
        units->ShowBlank();
    } else {
        value = v;
        // Two digits hold 1 to 99: 42 shows sprites 4 and 2, and 7 shows 0 and 7, with a leading
        // zero.
        tens->SetIndex(v < 10 ? 0 : v / 10);
        units->SetIndex(v < 10 ? v : v % 10);
    }
    shownValue = v;
}

// The first value is ignored: (60, 12.9) shows 12.
void CounterValueReceiver::OnValues(float, float second) { GetComponent<TwoDigitSpriteCounter>()->SetValue(TruncatedCount(second)); }

ZORBEL_CLASS_BEGIN(TimedMessageLabel, "", "TimedMessageLabel", GameImage)
    ZORBEL_FIELD(textMesh, zorbel::kPublic)
    ZORBEL_FIELD(fader, zorbel::kPublic)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(Timeout, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(current, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(get_Current, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(ClearText, zorbel::kPublic)
    ZORBEL_METHOD(ClearLabel, zorbel::kPublic)
    ZORBEL_METHOD(StartFade, zorbel::kPublic)
    ZORBEL_METHOD(ResetTimer, zorbel::kPublic)
    ZORBEL_METHOD(TickTimeout, zorbel::kPublic)
    ZORBEL_METHOD(SyncFade, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteSwapper, "", "SpriteSwapper", GameImage)
    ZORBEL_FIELD(sprites, zorbel::kPublic)
    ZORBEL_FIELD(index, zorbel::kPrivate)
    ZORBEL_FIELD(shownIndex, zorbel::kPrivate)
    ZORBEL_METHOD(MarkShown, zorbel::kPublic)
    ZORBEL_METHOD(SyncSprite, zorbel::kPublic)
    ZORBEL_METHOD(SetIndex, zorbel::kPublic)
    ZORBEL_METHOD(ShowBlank, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TwoDigitSpriteCounter, "", "TwoDigitSpriteCounter", GameImage)
    ZORBEL_FIELD(value, zorbel::kPrivate)
    ZORBEL_FIELD(shownValue, zorbel::kPrivate)
    ZORBEL_FIELD(tens, zorbel::kPublic)
    ZORBEL_FIELD(units, zorbel::kPublic)
    ZORBEL_METHOD(SetValue, zorbel::kPublic)
    ZORBEL_METHOD(Increment, zorbel::kPublic)
    ZORBEL_METHOD(Decrement, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(Value, zorbel::kPublic)
    ZORBEL_METHOD(MarkShown, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(CounterValueReceiver, "", "CounterValueReceiver", GameImage)
    ZORBEL_METHOD(OnValues, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
