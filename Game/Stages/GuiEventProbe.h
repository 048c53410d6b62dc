// The imgui stage's script: its OnGUI logs every input event it receives ("GuiProbe: ..."), takes three
// keyboard-focusable controls, and after each Tab logs which of them has the keyboard focus. On repaint it draws a
// box through a style made in code: a bordered sample texture stretched over the box, a centred text with its first
// four characters selected and the text cursor after them; the first repaint logs the size the style measures.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"

namespace Game {

class GuiEventProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GuiEventProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "GuiProbe: ";
    static constexpr int32_t FieldCount = 3;

    static constexpr float BoxX = 20.0f, BoxY = 20.0f, BoxWidth = 200.0f, BoxHeight = 60.0f;
    static constexpr int32_t TextureSize = 32;
    static constexpr int32_t TextureBorder = 4;
    static constexpr const char* Text = "Orvan GUI";
    static constexpr int32_t SelectionEnd = 4;
    // The sample texture's border and inside, as bytes.
    static constexpr uint8_t BorderColor[4] = {40, 60, 160, 255};
    static constexpr uint8_t InsideColor[4] = {230, 220, 120, 255};

    void OnGUI();
    void DrawBox();

    // The three controls' IDs as the last pass obtained them.
    int32_t field0;
    int32_t field1;
    int32_t field2;
    // A Tab was pressed; its focus move shows in the next event.
    bool tabPending;
    zorbel::Ref<Managed::OrvanEngine::GUIStyle> boxStyle;
    zorbel::Ref<Managed::OrvanEngine::GUIContent> boxContent;
};

void RegisterGuiEventProbe(zorbel::ImageBuilder& b);

}  // namespace Game
