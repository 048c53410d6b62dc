/*
 * Runs one GUI pass per event: OnGUI first settles a pending Tab, then logs the event, draws, and
 * last asks for three control IDs of its own. Drawing goes from the box and the default button to
 * DrawControls, which builds the skin on its first run, makes it current and leads on to the
 * password field and the window. Counts, texts, the toggle and control IDs live in fields that one
 * pass writes and a later one reads. The order matters: the default button must precede the change
 * of skin, and the Tab report needs the IDs stored by the pass before.
 */
#include "Game/Stages/GuiEventProbe.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/IMGUIModule/GUIAutoLayout.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Zorbel/Corlib/Type.h"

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

// Doubles as the filter for logging: null for Layout, Repaint and other types not named here makes
// OnGUI write no line for them.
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

// Either axis beyond the limit is enough to count as off screen. The longest ordinary result, such
// as "(-1000000, -1000000)", takes 20 characters, well within the buffer.
std::string Position(zorbel::Ref<Event> e) {
    const Managed::OrvanEngine::Vector2 p = e->get_mousePosition();
    if (std::fabs(p.x) > kOffScreen || std::fabs(p.y) > kOffScreen) return "off screen";
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

// Only printable ASCII is shown as itself, so control keys and other scripts stay readable in the
// log: 97 gives 'a' in quotes, while 10 gives "character 10".
std::string Character(char16_t c) {
    if (c >= 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return "character " + std::to_string(static_cast<int32_t>(c));
}

}  // namespace gui_probe

void GuiEventProbe::OnGUI() {
    using namespace gui_probe;
    zorbel::Ref<Event> e = Event::GetCurrent();
    const EventType type = e->get_type();

    // The flag is raised further down in this method, so the earliest report comes one call after
    // the Tab. Layout passes leave it raised for the next event of another type.
    if (tabPending && type != EventType::Layout) {
        tabPending = false;
        const int32_t focused = GUIUtility::get_keyboardControl();
        // These are still the IDs of the previous pass, since the fields are only reassigned at
        // the end of this method.
        const int32_t fields[FieldCount] = {field0, field1, field2};
        std::string which = "none";
        for (int32_t i = 0; i < FieldCount; ++i)
            if (fields[i] == focused) which = "field " + std::to_string(i + 1);
        // Focus on a control that is neither one of the three nor the password field, such as the
        // window's text field, is reported as "none".
        if (focused == passwordID) which = "the password field";
        Write("keyboard control is " + which);
    }

    if (const char* name = TypeName(type)) {
        if (type == EventType::KeyDown || type == EventType::KeyUp) {
            Write(std::string(name) + " " + std::to_string(static_cast<int32_t>(e->get_keyCode())) + " " +
                  Character(e->get_character()) + " modifiers " + std::to_string(static_cast<int32_t>(e->get_modifiers())));
            // Only the press raises the flag. Raising it on KeyUp too would produce a second
            // report for the same Tab.
            if (type == EventType::KeyDown && static_cast<int32_t>(e->get_keyCode()) == kTabKey) tabPending = true;
        } else {
            Write(std::string(name) + " " + Position(e) + " button " + std::to_string(e->get_button()));
        }
    }

    // Style drawing belongs to Repaint alone. DrawBox requests no control ID, so skipping it for
    // other events does not disturb the ID requests that follow.
    if (type == EventType::Repaint) DrawBox();
    // Must stay ahead of DrawControls, which replaces the current skin for the rest of the pass.
    DrawDefaultButton();
    DrawControls();

    // Requested in every pass, whatever the event, and always in this order, so that the same
    // field stands for the same control from pass to pass.
    field0 = GUIUtility::GetControlID(FocusType::Keyboard);
    field1 = GUIUtility::GetControlID(FocusType::Keyboard);
    field2 = GUIUtility::GetControlID(FocusType::Keyboard);
}

void GuiEventProbe::DrawBox() {
    namespace api = Managed::OrvanEngine;
    const api::Rect box{BoxX, BoxY, BoxWidth, BoxHeight};
    // Style and content are created together in this branch, so testing the style covers both.
    // Everything inside, including the size log, happens once.
    if (zorbel::IsNull(boxStyle)) {
        auto channel = [](uint8_t value) { return float(value) / 255.0f; };
        const api::Color border{channel(BorderColor[0]), channel(BorderColor[1]), channel(BorderColor[2]), channel(BorderColor[3])};
        const api::Color inside{channel(InsideColor[0]), channel(InsideColor[1]), channel(InsideColor[2]), channel(InsideColor[3])};
        zorbel::Ref<api::Texture2D> texture = zorbel::New<api::Texture2D>(TextureSize, TextureSize, api::TextureFormat::RGBA32, false);
        for (int32_t y = 0; y < TextureSize; ++y)
            for (int32_t x = 0; x < TextureSize; ++x) {
                // With a size of 32 and a border of 4, columns and rows 0 to 3 and 28 to 31 are
                // border, which leaves 24 x 24 pixels inside.
                const bool edge = x < TextureBorder || y < TextureBorder || x >= TextureSize - TextureBorder || y >= TextureSize - TextureBorder;
                texture->SetPixel(x, y, edge ? border : inside);
            }
        // Pixels set in the loops reach the drawn texture only through Apply, so it has to follow
        // them.
        texture->Apply(false, false);
        boxStyle = zorbel::New<api::GUIStyle>();
        boxStyle->set_name(Managed::System::String::FromUtf8("box"));
        boxStyle->get_normal()->set_background(texture);
        // The style's border equals the texture's, so the 4-pixel edges keep their thickness while
        // the 24 x 24 middle stretches to 192 x 52 in the 200 x 60 box.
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
        // Rounding down keeps the text on whole pixels: a text of 81 x 20 would get (59, 20)
        // rather than (59.5, 20). The offset is set after measuring because it depends on the
        // measured size.
        boxStyle->set_contentOffset(api::Vector2{std::floor((BoxWidth - size.x) * 0.5f), std::floor((BoxHeight - size.y) * 0.5f)});
    }
    // Both calls share SelectionEnd and the same rectangle and content, which keeps the cursor at
    // the end of the selection if the constant changes.
    boxStyle->DrawWithTextSelection(box, boxContent, false, true, 0, SelectionEnd, false);
    boxStyle->DrawCursor(box, boxContent, 0, SelectionEnd);
}

namespace gui_probe {
namespace api = Managed::OrvanEngine;

// Taking the array by reference fixes its length at four, so a colour with a missing channel does
// not compile. 255 becomes 1.0 and 40 about 0.157.
api::Color ColorOf(const uint8_t (&bytes)[4]) {
    return api::Color{float(bytes[0]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[2]) / 255.0f, float(bytes[3]) / 255.0f};
}

// A square texture with a border of one colour around another.
zorbel::Ref<api::Texture2D> BorderedTexture(const uint8_t (&border)[4], const uint8_t (&inside)[4]) {
    const int32_t size = GuiEventProbe::TextureSize, width = GuiEventProbe::TextureBorder;
    zorbel::Ref<api::Texture2D> texture = zorbel::New<api::Texture2D>(size, size, api::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // The same edge rule as in DrawBox. Passing one colour for both arguments gives a
            // plain fill, which is how the toggle's images are made.
            const bool edge = x < width || y < width || x >= size - width || y >= size - width;
            texture->SetPixel(x, y, edge ? ColorOf(border) : ColorOf(inside));
        }
    texture->Apply(false, false);
    return texture;
}

// Writes through the object that get_border returns, with no call to hand it back to the style.
// The width has to match the border painted into the background texture.
void SetBorder(zorbel::Ref<api::GUIStyle> style, int32_t width) {
    zorbel::Ref<api::RectOffset> border = style->get_border();
    border->set_left(width);
    border->set_right(width);
    border->set_top(width);
    border->set_bottom(width);
}

zorbel::Ref<Managed::System::String> Say(const std::string& text) { return Managed::System::String::FromUtf8(text); }
}  // namespace gui_probe

// Called by DrawControls while the skin is still null. Besides the styles it sets up both texts
// and the window function, which the password field and the window read later in the same pass.
void GuiEventProbe::MakeSkin() {
    using namespace gui_probe;
    skin = api::ScriptableObject::CreateInstance<api::GUISkin>();
    zorbel::Ref<api::GUIStyle> button = skin->get_button();
    button->get_normal()->set_background(BorderedTexture(ButtonBorderColor, ButtonInsideColor));
    SetBorder(button, TextureBorder);
    zorbel::Ref<api::GUIStyle> toggle = skin->get_toggle();
    // Each toggle image is one flat colour, so stretching it from 32 to 40 pixels shows no
    // distortion and no border needs to be set.
    toggle->get_normal()->set_background(BorderedTexture(ToggleOffColor, ToggleOffColor));
    toggle->get_onNormal()->set_background(BorderedTexture(ToggleOnColor, ToggleOnColor));
    zorbel::Ref<api::GUIStyle> window = skin->get_window();
    window->get_normal()->set_background(BorderedTexture(WindowBorderColor, WindowInsideColor));
    SetBorder(window, TextureBorder);
    zorbel::Ref<api::GUIStyle> field = skin->get_field();
    field->get_normal()->set_background(BorderedTexture(FieldBorderColor, FieldInsideColor));
    SetBorder(field, TextureBorder);
    // The left padding of 8 puts the text 4 pixels clear of the painted border, and the top
    // padding of 4 starts it just below. Right and bottom keep the style's own values.
    zorbel::Ref<api::RectOffset> padding = field->get_padding();
    padding->set_left(2 * TextureBorder);
    padding->set_top(TextureBorder);
    fieldText = Managed::System::String::Empty();
    password = Managed::System::String::Empty();
    // Bound once and kept in a field, so the passes that show the window reuse one delegate tied
    // to this object.
    windowFunction = api::GUI::WindowFunction::Bind<&GuiEventProbe::DrawWindow>(this);
}

// The button's result is dropped: a press changes no state here and shows only through the event
// lines OnGUI logs.
void GuiEventProbe::DrawDefaultButton() {
    namespace api = Managed::OrvanEngine;
    // No skin set yet in this pass: the button takes the current one's style.
    api::GUI::Button(api::Rect{DefaultButtonX, DefaultButtonY, DefaultButtonWidth, DefaultButtonHeight},
                     api::GUIContent::TempWithText(gui_probe::Say("Default")));
}

void GuiEventProbe::DrawControls() {
    using namespace gui_probe;
    if (zorbel::IsNull(skin)) MakeSkin();
    api::GUI::set_skin(skin);
    // Built before the "Add" button is handled, so the pass that takes a tap still shows the old
    // count here and the next one shows the new.
    api::GUI::Label(api::Rect{LabelX, LabelY, LabelWidth, LabelHeight}, api::GUIContent::TempWithText(gui_probe::Say("Taps " + std::to_string(taps))),
                    skin->get_label());
    if (api::GUI::Button(api::Rect{ButtonX, ButtonY, ButtonWidth, ButtonHeight}, api::GUIContent::TempWithText(gui_probe::Say("Add")))) {
        ++taps;
        Write("Add pressed at frame " + std::to_string(api::Time::get_frameCount()));
    }
    // The skin's toggle style over the clickable control, which the button uses too.
    const api::Rect toggleRect{ToggleX, ToggleY, ToggleSize, ToggleSize};
    const int32_t toggleID = GUIUtility::GetControlID(0, FocusType::NotFocusable, toggleRect);
    // Remembered so that only the change from off to on is logged. Switching off, or staying on,
    // writes nothing.
    const bool wasOn = toggleOn;
    toggleOn = api::GUI::ClickableControl(toggleRect, toggleID, toggleOn, api::GUIContent::get_none(), skin->get_toggle());
    if (toggleOn && !wasOn) Write("toggle on");
    // Comes before the window, which exists only while the toggle is on, so opening or closing the
    // window cannot alter the ID requests made up to here.
    DrawPasswordField();
    if (toggleOn)
        api::GUI::ModalWindow(WindowID, api::Rect{WindowX, WindowY, WindowWidth, WindowHeight}, windowFunction, gui_probe::Say("Settings"),
                              skin->get_window());
}

void GuiEventProbe::DrawPasswordField() {
    using namespace gui_probe;
    // Requested here rather than inside the control, because OnGUI compares this ID with the
    // keyboard focus and the check below compares it with hotTextField.
    const int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard);
    passwordID = id;
    const int32_t hotBefore = api::GUI::hotTextField;
    // Carries the text both ways: it goes in with the stored password, and the edited text is read
    // back from it after the control has run.
    zorbel::Ref<api::GUIContent> content = api::GUIContent::TempWithText(password);
    api::GUI::TextFieldControl(api::Rect{PasswordX, PasswordY, PasswordWidth, PasswordHeight}, id, content, false, -1, skin->get_field(),
                               password, u'*');
    // Both tests are needed: the value must have changed during the call, and it must now name
    // this field and not another one.
    if (api::GUI::hotTextField != hotBefore && api::GUI::hotTextField == id) Write("keyboard opened for the password field");
    zorbel::Ref<Managed::System::String> typed = content->get_text();
    // Logs the length and not the text itself. The comparison has to come before the assignment
    // below, or no change would ever be seen.
    if (!Managed::System::String::Equals(typed, password)) Write("password has " + std::to_string(typed->get_Length()) + " characters");
    password = typed;
}

void GuiEventProbe::DrawWindow(int32_t) {
    using namespace gui_probe;
    const api::LayoutOptions none;
    // Builds a fresh pair of options on each call, giving the button and the text field the same
    // 150 x 24 size.
    auto sized = [] {
        api::LayoutOptions options = Managed::System::Array<zorbel::Ref<api::LayoutOption>>::New(2);
        options->Data()[0] = api::GUIAutoLayout::WidthOption(ColumnControlWidth);
        options->Data()[1] = api::GUIAutoLayout::HeightOption(ColumnControlHeight);
        return options;
    };
    // A row holding an indent and the column, so that the column stays clear of the window's border.
    api::GUIAutoLayout::BeginRow(none);
    // The direction of a space follows the group around it: this one, in the row, moves the column
    // 10 to the right, while TitleSpace, in the column, moves the label 20 down.
    api::GUIAutoLayout::FixedSpace(ColumnIndent);
    api::GUIAutoLayout::BeginColumn(none);
    api::GUIAutoLayout::FixedSpace(TitleSpace);
    api::GUIAutoLayout::LayoutLabel(Say("Taps counted: " + std::to_string(taps)), none);
    if (api::GUIAutoLayout::LayoutButton(Say("Clear"), sized())) {
        Write("Clear pressed");
        // Emptied before the text field below is drawn, so the field already starts from the empty
        // text in this pass.
        fieldText = Managed::System::String::Empty();
        // The open keyboard holds what the field shows: it is cleared too.
        if (fieldID != 0) {
            zorbel::Ref<Managed::System::Type> type =
                zorbel::Ref<Managed::System::Type>::FromObject(zorbel::TypeObjectOf(&api::TextEditor::StaticClass()));
            // The editor is the state kept under the field's ID. Both it and its keyboard may be
            // null, in which case only the stored text is cleared.
            zorbel::Ref<api::TextEditor> editor = zorbel::As<api::TextEditor>(GUIUtility::GetControlState(type, fieldID));
            if (!zorbel::IsNull(editor) && !zorbel::IsNull(editor->touchKeyboard)) editor->touchKeyboard->set_text(fieldText);
        }
    }
    const int32_t hotBefore = api::GUI::hotTextField;
    zorbel::Ref<Managed::System::String> typed = api::GUIAutoLayout::LayoutTextField(fieldText, skin->get_field(), sized());
    // The field's press took the keyboard over.
    if (api::GUI::hotTextField != hotBefore) {
        // LayoutTextField returns only the text, so the field's ID is learned from the change in
        // hotTextField across the call. "Clear" uses it to find the editor, and it stays 0 until
        // then.
        fieldID = api::GUI::hotTextField;
        Write("keyboard opened for the column's field");
    }
    if (!Managed::System::String::Equals(typed, fieldText)) Write("field '" + typed->ToUtf8() + "'");
    fieldText = typed;
    // Groups close in the reverse order of their opening, the column before the row that holds it.
    api::GUIAutoLayout::EndColumn();
    api::GUIAutoLayout::EndRow();
}

// Lists each instance field of the class, but only the two methods entered through the engine or a
// delegate. The remaining drawing methods are reached by direct C++ calls.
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
    ZORBEL_FIELD(fieldText, zorbel::kPrivate)
    ZORBEL_FIELD(password, zorbel::kPrivate)
    ZORBEL_FIELD(fieldID, zorbel::kPrivate)
    ZORBEL_FIELD(passwordID, zorbel::kPrivate)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD(DrawWindow, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGuiEventProbe(zorbel::ImageBuilder& b) { b.Add<GuiEventProbe>(); }

}  // namespace Game
