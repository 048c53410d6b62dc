// The HUD pieces the hub and the sequences reach: the self-clearing message label and the two-digit sprite counter.
#pragma once
#include <cstdint>

#include "Game/Framework/ColorFader.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using Managed::System::String;

// A label that shows a message and clears it after Timeout seconds.
class TimedMessageLabel final : public MonoBehaviour {
    ZORBEL_CLASS(TimedMessageLabel, MonoBehaviour)
    Ref<Managed::OrvanEngine::TextMesh> textMesh;
    Ref<ColorFader> fader;
    float elapsed;
    static inline float Timeout = 10.0f;
    static inline Ref<TimedMessageLabel> current;

    void Update() { TickTimeout(); }
    // The cached label while alive; else the first one under the game root, cached.
    static Ref<TimedMessageLabel> get_Current();
    // An empty or null message is ignored.
    static void Show(Ref<String> message);
    static void Clear();
    void ClearText();
    void ClearLabel() { ClearText(); }
    void StartFade() { fader->Restart(); }
    void ResetTimer() { elapsed = 0.0f; }
    void TickTimeout();
    void SyncFade();
};

// Shows one sprite of its list on the sprite renderer of its object: 0 to 9 are the digits, 10 the blank.
class SpriteSwapper final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteSwapper, MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>> sprites;
    int32_t index;
    int32_t shownIndex;
    static constexpr int32_t BlankIndex = 10;

    void ctor();
    void MarkShown() { shownIndex = index; }
    // The sprite follows the index when it changed since it was last shown.
    void SyncSprite();
    void SetIndex(int32_t i);
    void ShowBlank();
};

// A float value as the counters take it: toward zero, saturating at the int range, 0 for NaN.
int32_t TruncatedCount(float value);

class TwoDigitSpriteCounter final : public MonoBehaviour {
    ZORBEL_CLASS(TwoDigitSpriteCounter, MonoBehaviour)
    int32_t value;
    int32_t shownValue;
    Ref<SpriteSwapper> tens;
    Ref<SpriteSwapper> units;

    void ctor();
    // Below 1 both digits blank and the value stays; the same value twice changes nothing.
    void SetValue(int32_t v);
    void Increment() { SetValue(value + 1); }
    void Decrement() { SetValue(value - 1); }
    void Clear() { SetValue(0); }
    int32_t Value() { return value; }
    void MarkShown() { shownValue = value; }
};

// Feeds the counter of its own object the second of two values, truncated toward zero.
class CounterValueReceiver final : public MonoBehaviour {
    ZORBEL_CLASS(CounterValueReceiver, MonoBehaviour)
    void OnValues(float first, float second);
};

}  // namespace Game
