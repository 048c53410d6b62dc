// The heads-up layer's text displays: a prefixed number, a show/hide label with a virtual text source, a text that
// reveals itself out of random characters, a label put on the labels' sorting layer, and the frame-time overlay.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/UiText.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class NumberLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(NumberLabel, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> prefix;
    int32_t value;

    static constexpr const char* NumberPlaceholderText = "-";

    // prefix, then the override text when it is set, else the value.
    void Render(Ref<Managed::System::String> overrideText);
    void Refresh();
    void Show() { Render(nullptr); }
    void Decrement();
    // A result below 0 becomes 0 without a redraw.
    void Increment();
    int32_t Value() { return value; }
};

class TextLabel : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TextLabel, Managed::OrvanEngine::MonoBehaviour)
    bool visible;
    Ref<Managed::OrvanEngine::TextMesh> textMesh;

    virtual Ref<Managed::System::String> GetText() = 0;
    void Awake() { CacheTextMesh(); }
    void Update() { UpdateText(); }
    void Show() { visible = true; }
    void Hide() { visible = false; }
    void CacheTextMesh() { textMesh = GetComponent<Managed::OrvanEngine::TextMesh>(); }
    void UpdateText();
};

class ScrambleRevealLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScrambleRevealLabel, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> targetText;
    float duration;
    float startDelay;
    bool running;
    Ref<Managed::System::Array<char16_t>> targetChars;
    Ref<Managed::System::Array<char16_t>> shownChars;
    int32_t revealed;
    float revealTimer;
    float charInterval;
    float elapsed;

    void ctor();
    void Start() { Prepare(); }
    void Update() { Tick(); }
    void Prepare();
    void Tick();
    void Scramble();
    void Render();
};

class SortedTextLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SortedTextLabel, Managed::OrvanEngine::MonoBehaviour)
    int32_t sortingOrder;
    void ctor();
    void Start() { Apply(); }
    void Apply();
    // The number's decimal text on the object's text mesh.
    void SetNumber(int32_t number);
};

class FpsCounterOverlay final : public SingletonBehaviour<FpsCounterOverlay> {
    ZORBEL_CLASS(FpsCounterOverlay, SingletonBehaviour<FpsCounterOverlay>)
    Ref<GameObject> panelA;
    Ref<GameObject> panelB;
    Ref<Managed::OrvanEngine::UI::UiText> readout;
    float holdA;
    float holdB;
    float smoothedDelta;

    static constexpr int32_t PanelsKey = 98;
    static constexpr int32_t ReadoutKey = 102;
    static constexpr float HoldSeconds = 3.0f;
    static constexpr const char* FpsFormat = "%.1f ms (%.0f fps)";

    void Update() {
        CheckGestures();
        UpdateReadout();
    }
    void CheckGestures();
    void TogglePanels();
    void ToggleReadout();
    void UpdateReadout();
    bool IsShown() { return panelA->get_activeSelf(); }
};

}  // namespace Game
