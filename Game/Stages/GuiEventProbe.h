// The imgui stage's script: its OnGUI logs every input event it receives ("GuiProbe: ..."), takes three
// keyboard-focusable controls, and after each Tab logs which of them (or the password field) has the keyboard focus.
// On repaint it draws a box through a style made in code: a bordered sample texture stretched over the box, a centred
// text with its first four characters selected and the text cursor after them; the first repaint logs the size the
// style measures. Beside it, a button "Default" over the default skin, which the pass makes current. Below it, over a
// skin the script makes: a label counting the taps on an "Add" button, a toggle
// showing its on image once tapped, a password field masked with '*' and then a modal window "Settings" whose
// automatic-layout column holds a label, a "Clear" button and a text field. On this device the fields take the
// on-screen keyboard's text.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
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

    // The controls, in GUI pixels from the top left.
    static constexpr float DefaultButtonX = 240.0f, DefaultButtonY = 20.0f, DefaultButtonWidth = 120.0f, DefaultButtonHeight = 40.0f;
    static constexpr float LabelX = 20.0f, LabelY = 100.0f, LabelWidth = 160.0f, LabelHeight = 24.0f;
    static constexpr float ButtonX = 20.0f, ButtonY = 130.0f, ButtonWidth = 100.0f, ButtonHeight = 40.0f;
    static constexpr float ToggleX = 140.0f, ToggleY = 130.0f, ToggleSize = 40.0f;
    static constexpr float WindowX = 20.0f, WindowY = 200.0f, WindowWidth = 200.0f, WindowHeight = 100.0f;
    static constexpr int32_t WindowID = 1;
    static constexpr float PasswordX = 240.0f, PasswordY = 130.0f, PasswordWidth = 200.0f, PasswordHeight = 30.0f;
    // The column inside the window: space for the title, then label, button and field.
    static constexpr float TitleSpace = 20.0f, ColumnIndent = 10.0f;
    static constexpr float ColumnControlWidth = 150.0f, ColumnControlHeight = 24.0f;
    // Bytes of the skin's textures: the button's border, the toggle off and on, the window's border and inside.
    static constexpr uint8_t ButtonBorderColor[4] = {200, 40, 40, 255};
    static constexpr uint8_t ButtonInsideColor[4] = {240, 240, 240, 255};
    static constexpr uint8_t ToggleOffColor[4] = {90, 90, 90, 255};
    static constexpr uint8_t ToggleOnColor[4] = {40, 200, 60, 255};
    static constexpr uint8_t WindowBorderColor[4] = {30, 120, 30, 255};
    static constexpr uint8_t WindowInsideColor[4] = {235, 235, 235, 255};
    static constexpr uint8_t FieldBorderColor[4] = {120, 60, 160, 255};
    static constexpr uint8_t FieldInsideColor[4] = {250, 250, 210, 255};

    void OnGUI();
    void DrawBox();
    void DrawDefaultButton();
    void DrawControls();
    void MakeSkin();
    void DrawWindow(int32_t id);
    void DrawPasswordField();

    // The three controls' IDs as the last pass obtained them.
    int32_t field0;
    int32_t field1;
    int32_t field2;
    // A Tab was pressed; its focus move shows in the next event.
    bool tabPending;
    zorbel::Ref<Managed::OrvanEngine::GUIStyle> boxStyle;
    zorbel::Ref<Managed::OrvanEngine::GUIContent> boxContent;
    zorbel::Ref<Managed::OrvanEngine::GUISkin> skin;
    zorbel::Ref<Managed::OrvanEngine::GUI::WindowFunction> windowFunction;
    int32_t taps;
    bool toggleOn;
    zorbel::Ref<Managed::System::String> fieldText;
    zorbel::Ref<Managed::System::String> password;
    // The column field's ID once its keyboard opened; the password field's ID.
    int32_t fieldID;
    int32_t passwordID;
};

void RegisterGuiEventProbe(zorbel::ImageBuilder& b);

}  // namespace Game
