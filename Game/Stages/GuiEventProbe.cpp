#include "Game/Stages/GuiEventProbe.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/IMGUIModule/Event.h"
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

    field0 = GUIUtility::GetControlID(FocusType::Keyboard);
    field1 = GUIUtility::GetControlID(FocusType::Keyboard);
    field2 = GUIUtility::GetControlID(FocusType::Keyboard);
}

ZORBEL_CLASS_BEGIN(GuiEventProbe, "", "GuiEventProbe", GameImage)
    ZORBEL_FIELD(field0, zorbel::kPrivate)
    ZORBEL_FIELD(field1, zorbel::kPrivate)
    ZORBEL_FIELD(field2, zorbel::kPrivate)
    ZORBEL_FIELD(tabPending, zorbel::kPrivate)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGuiEventProbe(zorbel::ImageBuilder& b) { b.Add<GuiEventProbe>(); }

}  // namespace Game
