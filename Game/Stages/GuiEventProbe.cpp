#include "Game/Stages/GuiEventProbe.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"

namespace Game {

namespace gui_probe {

using Managed::OrvanEngine::Event;
using Managed::OrvanEngine::EventType;
using Managed::OrvanEngine::FocusType;
using Managed::OrvanEngine::GUIUtility;

constexpr int32_t kTabKey = 9;
// The simulated mouse sends the pointer far off the screen when a finger lifts.
constexpr float kOffScreen = 1.0e6f;

void Write(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(GuiEventProbe::Prefix + text)));
}

const char* TypeName(EventType type) {
    switch (type) {
        case EventType::MouseDown: return "MouseDown";
        case EventType::MouseUp: return "MouseUp";
        case EventType::MouseDrag: return "MouseDrag";
        case EventType::KeyDown: return "KeyDown";
        case EventType::KeyUp: return "KeyUp";
        case EventType::ScrollWheel: return "ScrollWheel";
        default: return nullptr;
    }
}

std::string Position(zorbel::Ref<Event> e) {
    const Managed::OrvanEngine::Vector2 p = e->get_mousePosition();
    if (std::fabs(p.x) > kOffScreen || std::fabs(p.y) > kOffScreen) return "off screen";
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

std::string Character(char16_t c) {
    if (c >= 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return "character " + std::to_string(static_cast<int32_t>(c));
}

}  // namespace gui_probe

void GuiEventProbe::OnGUI() {
    using namespace gui_probe;
    zorbel::Ref<Event> e = Event::GetCurrent();
    const EventType type = e->get_type();

    if (tabPending && type != EventType::Layout) {
        tabPending = false;
        const int32_t focused = GUIUtility::get_keyboardControl();
        const int32_t fields[FieldCount] = {field0, field1, field2};
        std::string which = "none";
        for (int32_t i = 0; i < FieldCount; ++i)
            if (fields[i] == focused) which = "field " + std::to_string(i + 1);
        Write("keyboard control is " + which);
    }

    if (const char* name = TypeName(type)) {
        if (type == EventType::KeyDown || type == EventType::KeyUp) {
            Write(std::string(name) + " " + std::to_string(static_cast<int32_t>(e->get_keyCode())) + " " +
                  Character(e->get_character()) + " modifiers " + std::to_string(static_cast<int32_t>(e->get_modifiers())));
            if (type == EventType::KeyDown && static_cast<int32_t>(e->get_keyCode()) == kTabKey) tabPending = true;
        } else {
            Write(std::string(name) + " " + Position(e) + " button " + std::to_string(e->get_button()));
        }
    }

    if (type == EventType::Repaint) DrawBox();
    DrawControls();

    field0 = GUIUtility::GetControlID(FocusType::Keyboard);
    field1 = GUIUtility::GetControlID(FocusType::Keyboard);
    field2 = GUIUtility::GetControlID(FocusType::Keyboard);
}

void GuiEventProbe::DrawBox() {
    namespace api = Managed::OrvanEngine;
    const api::Rect box{BoxX, BoxY, BoxWidth, BoxHeight};
    if (zorbel::IsNull(boxStyle)) {
        auto channel = [](uint8_t value) { return float(value) / 255.0f; };
        const api::Color border{channel(BorderColor[0]), channel(BorderColor[1]), channel(BorderColor[2]), channel(BorderColor[3])};
        const api::Color inside{channel(InsideColor[0]), channel(InsideColor[1]), channel(InsideColor[2]), channel(InsideColor[3])};
        zorbel::Ref<api::Texture2D> texture = zorbel::New<api::Texture2D>(TextureSize, TextureSize, api::TextureFormat::RGBA32, false);
        for (int32_t y = 0; y < TextureSize; ++y)
            for (int32_t x = 0; x < TextureSize; ++x) {
                const bool edge = x < TextureBorder || y < TextureBorder || x >= TextureSize - TextureBorder || y >= TextureSize - TextureBorder;
                texture->SetPixel(x, y, edge ? border : inside);
            }
        texture->Apply(false, false);
        boxStyle = zorbel::New<api::GUIStyle>();
        boxStyle->set_name(Managed::System::String::FromUtf8("box"));
        boxStyle->get_normal()->set_background(texture);
        zorbel::Ref<api::RectOffset> offsets = boxStyle->get_border();
        offsets->set_left(TextureBorder);
        offsets->set_right(TextureBorder);
        offsets->set_top(TextureBorder);
        offsets->set_bottom(TextureBorder);
        boxContent = zorbel::New<api::GUIContent>(Managed::System::String::FromUtf8(Text));
        // Centred in the box through the content offset (the style is aligned to the upper left).
        const api::Vector2 size = boxStyle->CalcSize(boxContent);
        char line[96];
        std::snprintf(line, sizeof line, "style size of \"%s\" is %.0f x %.0f", Text, size.x, size.y);
        gui_probe::Write(line);
        boxStyle->set_contentOffset(api::Vector2{std::floor((BoxWidth - size.x) * 0.5f), std::floor((BoxHeight - size.y) * 0.5f)});
    }
    boxStyle->DrawWithTextSelection(box, boxContent, false, true, 0, SelectionEnd, false);
    boxStyle->DrawCursor(box, boxContent, 0, SelectionEnd);
}

namespace gui_probe {
namespace api = Managed::OrvanEngine;

api::Color ColorOf(const uint8_t (&bytes)[4]) {
    return api::Color{float(bytes[0]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[2]) / 255.0f, float(bytes[3]) / 255.0f};
}

// A square texture with a border of one colour around another.
zorbel::Ref<api::Texture2D> BorderedTexture(const uint8_t (&border)[4], const uint8_t (&inside)[4]) {
    const int32_t size = GuiEventProbe::TextureSize, width = GuiEventProbe::TextureBorder;
    zorbel::Ref<api::Texture2D> texture = zorbel::New<api::Texture2D>(size, size, api::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const bool edge = x < width || y < width || x >= size - width || y >= size - width;
            texture->SetPixel(x, y, edge ? ColorOf(border) : ColorOf(inside));
        }
    texture->Apply(false, false);
    return texture;
}

void SetBorder(zorbel::Ref<api::GUIStyle> style, int32_t width) {
    zorbel::Ref<api::RectOffset> border = style->get_border();
    border->set_left(width);
    border->set_right(width);
    border->set_top(width);
    border->set_bottom(width);
}

zorbel::Ref<Managed::System::String> Say(const std::string& text) { return Managed::System::String::FromUtf8(text); }
}  // namespace gui_probe

void GuiEventProbe::MakeSkin() {
    using namespace gui_probe;
    skin = api::ScriptableObject::CreateInstance<api::GUISkin>();
    zorbel::Ref<api::GUIStyle> button = skin->get_button();
    button->get_normal()->set_background(BorderedTexture(ButtonBorderColor, ButtonInsideColor));
    SetBorder(button, TextureBorder);
    zorbel::Ref<api::GUIStyle> toggle = skin->get_toggle();
    toggle->get_normal()->set_background(BorderedTexture(ToggleOffColor, ToggleOffColor));
    toggle->get_onNormal()->set_background(BorderedTexture(ToggleOnColor, ToggleOnColor));
    zorbel::Ref<api::GUIStyle> window = skin->get_window();
    window->get_normal()->set_background(BorderedTexture(WindowBorderColor, WindowInsideColor));
    SetBorder(window, TextureBorder);
    windowFunction = api::GUI::WindowFunction::Bind<&GuiEventProbe::DrawWindow>(this);
}

void GuiEventProbe::DrawControls() {
    using namespace gui_probe;
    if (zorbel::IsNull(skin)) MakeSkin();
    api::GUI::set_skin(skin);
    api::GUI::Label(api::Rect{LabelX, LabelY, LabelWidth, LabelHeight}, api::GUIContent::TempWithText(gui_probe::Say("Taps " + std::to_string(taps))),
                    skin->get_label());
    if (api::GUI::Button(api::Rect{ButtonX, ButtonY, ButtonWidth, ButtonHeight}, api::GUIContent::TempWithText(gui_probe::Say("Add")))) {
        ++taps;
        Write("Add pressed at frame " + std::to_string(api::Time::get_frameCount()));
    }
    // The skin's toggle style over the clickable control, which the button uses too.
    const api::Rect toggleRect{ToggleX, ToggleY, ToggleSize, ToggleSize};
    const int32_t toggleID = GUIUtility::GetControlID(0, FocusType::NotFocusable, toggleRect);
    const bool wasOn = toggleOn;
    toggleOn = api::GUI::ClickableControl(toggleRect, toggleID, toggleOn, api::GUIContent::get_none(), skin->get_toggle());
    if (toggleOn && !wasOn) Write("toggle on");
    if (toggleOn)
        api::GUI::ModalWindow(WindowID, api::Rect{WindowX, WindowY, WindowWidth, WindowHeight}, windowFunction, gui_probe::Say("Settings"),
                              skin->get_window());
}

void GuiEventProbe::DrawWindow(int32_t) {
    using namespace gui_probe;
    api::GUI::Label(api::Rect{10.0f, 40.0f, 180.0f, 24.0f}, api::GUIContent::TempWithText(gui_probe::Say("Taps counted: " + std::to_string(taps))),
                    skin->get_label());
}

ZORBEL_CLASS_BEGIN(GuiEventProbe, "", "GuiEventProbe", GameImage)
    ZORBEL_FIELD(field0, zorbel::kPrivate)
    ZORBEL_FIELD(field1, zorbel::kPrivate)
    ZORBEL_FIELD(field2, zorbel::kPrivate)
    ZORBEL_FIELD(tabPending, zorbel::kPrivate)
    ZORBEL_FIELD(boxStyle, zorbel::kPrivate)
    ZORBEL_FIELD(boxContent, zorbel::kPrivate)
    ZORBEL_FIELD(skin, zorbel::kPrivate)
    ZORBEL_FIELD(windowFunction, zorbel::kPrivate)
    ZORBEL_FIELD(taps, zorbel::kPrivate)
    ZORBEL_FIELD(toggleOn, zorbel::kPrivate)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD(DrawWindow, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGuiEventProbe(zorbel::ImageBuilder& b) { b.Add<GuiEventProbe>(); }

}  // namespace Game
