/*
 * Adds two controls to the menu canvas, a speed dropdown and a name field, and writes the input
 * lines that operate them. AddLevelTextControls looks up the menu and the font, so both must
 * already exist, then builds each control in the same way: objects, rectangles, graphics and
 * labels, and last the control script that refers to them. Each control's event calls a logger on
 * the same object. The touch lines reuse the placement constants, so the taps follow the controls
 * when these move.
 */
#include "Tools/SampleData/LevelTextControls.h"

#include <cstdio>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiDropdown.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelMenuCanvas.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"

namespace orvan::sample
{
namespace
{
namespace TextUi = Managed::OrvanEngine::UI;
namespace TextEvents = Managed::OrvanEngine::Events;

// Gives null both for a null reference and for a script of another type, so callers need a single
// null check.
template<class T>
T* TextControlInstance(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// A rectangle relative to its parent. The defaults pin it to the parent's middle, where width and
// height are its real size; where the anchors are apart, they are added to the stretch between the
// anchors, so a width of 0 means as wide as the parent.
struct RectPlacement
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    Vector2f anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
};

void PlaceTextControlRect(GameObject& object, const RectPlacement& p)
{
    // An object without a RectTransform is left as it is, with no error.
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetAnchorMin(p.anchorMin);
        rect->SetAnchorMax(p.anchorMax);
        rect->SetPivot(p.pivot);
        rect->SetSizeDelta(Vector2f(p.width, p.height));
        rect->SetAnchoredPosition(Vector2f(p.x, p.y));
    }
}

TextUi::UiImage* AddFlatImage(LevelScripts& scripts, GameObject& object, int64_t localID, Managed::OrvanEngine::Color tint)
{
    // Null when the script could not be added; the callers check that before they use the image.
    auto* image = TextControlInstance<TextUi::UiImage>(scripts.Add(object, localID, TextUi::UiImage::StaticClass()));
    if (image != nullptr)
        image->tint = tint;
    return image;
}

TextUi::UiText* AddControlLabel(LevelScripts& scripts, GameObject& object, int64_t localID, const char* text,
                                zorbel::Ref<Managed::OrvanEngine::Font> font, Managed::OrvanEngine::Color tint, int32_t anchor)
{
    auto* label = TextControlInstance<TextUi::UiText>(scripts.Add(object, localID, TextUi::UiText::StaticClass()));
    if (label == nullptr)
        return nullptr;
    label->text = Managed::System::String::FromUtf8(text);
    label->tint = tint;
    // Keeps the label out of hit testing, since it lies over the graphic that should take the
    // touch.
    label->hitTestable = false;
    label->Settings()->SetFont(font);
    label->Settings()->SetFontSize(28);
    label->Settings()->SetAnchor(anchor);
    return label;
}

// The logger's tap message, without argument, as a stored call of the event.
template<class E>
void CallLoggerOn(E& event, ScriptingObjectRef logger)
{
    // The call is stored as a target and a method name, so the name must match a method of the
    // logger. It goes into the event's stored group. The template lets the dropdown's and the
    // input field's events share this code.
    zorbel::Ref<TextEvents::StoredCall> call = zorbel::New<TextEvents::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(logger)));
    call->methodName = Managed::System::String::FromUtf8(Game::LevelEventLogger::TapEvent);
    call->mode = TextEvents::StoredCallMode::NoArgument;
    event.storedCallGroup->calls->Add(call);
}

// Stored references may name only objects loaded before them, so each control comes after what it names.
// The caption, and the template: a list under the dropdown holding one item toggle (background, check, label).
bool AddSpeedChoice(SampleFileBuilder& file, LevelScripts& scripts, GameObject& menu, zorbel::Ref<Managed::OrvanEngine::Font> font)
{
    // IDs are offsets from one base: objects sit at multiples of ten, and their scripts take
    // numbers in between. A new part must pick a free offset that is higher than those of the
    // parts it refers to.
    const int64_t id = kLevelSpeedChoiceLocalID;
    GameObject* choice = MakeRendererObject(file, id, "SpeedChoice", menu);
    // Each object is made only if its parent was, so a failure runs down the chain as null.
    GameObject* caption = choice != nullptr ? MakeRendererObject(file, id + 10, "SpeedCaption", *choice) : nullptr;
    GameObject* list = choice != nullptr ? MakeRendererObject(file, id + 20, "SpeedTemplate", *choice) : nullptr;
    GameObject* content = list != nullptr ? MakeUiObject(file, id + 30, "SpeedContent", list) : nullptr;
    GameObject* item = content != nullptr ? MakeRendererObject(file, id + 40, "SpeedItem", *content) : nullptr;
    GameObject* check = item != nullptr ? MakeRendererObject(file, id + 50, "SpeedItemCheck", *item) : nullptr;
    GameObject* itemText = item != nullptr ? MakeRendererObject(file, id + 60, "SpeedItemLabel", *item) : nullptr;
    // itemText stands for choice, list, content and item, which must all exist for it to be made.
    // The caption and the check are on side branches and need their own tests.
    if (itemText == nullptr || caption == nullptr || check == nullptr)
        return false;
    const float w = kLevelSpeedChoiceWidth, h = kLevelSpeedChoiceHeight, itemH = kLevelSpeedItemHeight;
    PlaceTextControlRect(*choice, {kLevelSpeedChoiceX, kLevelSpeedChoiceY, w, h});
    PlaceTextControlRect(*caption, {0.0f, 0.0f, w, h});
    // The list hangs from the dropdown's bottom edge, room for four items; the items' content fills its top.
    PlaceTextControlRect(*list, {0.0f, 0.0f, 0.0f, itemH * 4.0f, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}});
    // Stretched to the list's width and hung from its top edge, one item high.
    PlaceTextControlRect(*content, {0.0f, 0.0f, 0.0f, itemH, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}});
    PlaceTextControlRect(*item, {0.0f, 0.0f, 0.0f, itemH, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}});
    // The check covers 10 to 30 units from the item's left edge. The label, moved right by 15 and
    // 50 narrower, starts at 40 and ends 10 short of the right edge.
    PlaceTextControlRect(*check, {-w / 2.0f + 20.0f, 0.0f, 20.0f, 20.0f});
    PlaceTextControlRect(*itemText, {15.0f, 0.0f, w - 50.0f, itemH});

    ScriptingObjectRef logger = scripts.Add(*choice, id + 3, Game::LevelEventLogger::StaticClass());
    TextUi::UiImage* face = AddFlatImage(scripts, *choice, id + 4, {0.2f, 0.35f, 0.75f, 1.0f});
    TextUi::UiText* captionLabel = AddControlLabel(scripts, *caption, id + 13, "", font, {1.0f, 1.0f, 1.0f, 1.0f}, 4);
    TextUi::UiImage* listFace = AddFlatImage(scripts, *list, id + 24, {0.1f, 0.1f, 0.2f, 1.0f});
    TextUi::UiImage* itemFace = AddFlatImage(scripts, *item, id + 44, {0.25f, 0.25f, 0.4f, 1.0f});
    TextUi::UiImage* mark = AddFlatImage(scripts, *check, id + 54, {0.3f, 0.9f, 0.4f, 1.0f});
    TextUi::UiText* itemLabel = AddControlLabel(scripts, *itemText, id + 63, "", font, {1.0f, 1.0f, 1.0f, 1.0f}, 3);
    // Offset 59 comes after the item's face at 44 and the check at 54, which the toggle refers to.
    auto* toggle = TextControlInstance<TextUi::UiToggle>(scripts.Add(*item, id + 59, TextUi::UiToggle::StaticClass()));
    if (logger == nullptr || face == nullptr || captionLabel == nullptr || listFace == nullptr || itemFace == nullptr || mark == nullptr ||
        itemLabel == nullptr || toggle == nullptr)
        return false;
    toggle->targetGraphic = zorbel::Ref<TextUi::UiGraphic>(itemFace);
    toggle->checkGraphic = zorbel::Ref<TextUi::UiGraphic>(mark);
    toggle->switchedOn = true;
    // The dropdown is added last, at offset 90, because it refers to the face, the list, the
    // caption and the item's label, the last of which is at 63.
    auto* dropdown = TextControlInstance<TextUi::UiDropdown>(scripts.Add(*choice, id + 90, TextUi::UiDropdown::StaticClass()));
    if (dropdown == nullptr)
        return false;
    dropdown->targetGraphic = zorbel::Ref<TextUi::UiGraphic>(face);
    // The template is the list's transform, not a script, so its managed wrapper has to be fetched
    // and cast to the field's type.
    dropdown->listTemplate = zorbel::As<Managed::OrvanEngine::RectTransform>(
        zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(list->GetTransformPtr()))));
    dropdown->captionLabel = zorbel::Ref<TextUi::UiText>(captionLabel);
    dropdown->itemLabel = zorbel::Ref<TextUi::UiText>(itemLabel);
    // Their order sets the option indices, so 2x is index 1. The scripted pick aims at a fixed
    // height in the list, so reordering these changes what it selects.
    for (const char* label : {"1x", "2x", "4x"})
        dropdown->optionList->entries->Add(zorbel::New<TextUi::UiDropdownOption>(Managed::System::String::FromUtf8(label)));
    CallLoggerOn(*dropdown->selectionChanged, logger);
    // The wrapper's cast may give null. A dropdown without its template counts as a failure,
    // although all its parts exist by now.
    return !zorbel::IsNull(dropdown->listTemplate);
}

bool AddNameField(SampleFileBuilder& file, LevelScripts& scripts, GameObject& menu, zorbel::Ref<Managed::OrvanEngine::Font> font)
{
    const int64_t id = kLevelNameFieldLocalID;
    GameObject* field = MakeRendererObject(file, id, "LevelName", menu);
    GameObject* text = field != nullptr ? MakeRendererObject(file, id + 10, "LevelNameText", *field) : nullptr;
    // One test is enough: text exists only if field does.
    if (text == nullptr)
        return false;
    PlaceTextControlRect(*field, {kLevelNameFieldX, kLevelNameFieldY, kLevelNameFieldWidth, kLevelNameFieldHeight});
    // Centred and 20 units narrower than the field, which leaves a margin of 10 on each side.
    PlaceTextControlRect(*text, {0.0f, 0.0f, kLevelNameFieldWidth - 20.0f, kLevelNameFieldHeight});
    ScriptingObjectRef logger = scripts.Add(*field, id + 3, Game::LevelEventLogger::StaticClass());
    TextUi::UiImage* face = AddFlatImage(scripts, *field, id + 4, {0.95f, 0.95f, 0.9f, 1.0f});
    TextUi::UiText* view = AddControlLabel(scripts, *text, id + 13, "", font, {0.05f, 0.05f, 0.1f, 1.0f}, 3);
    // Offset 90 again, after the face and the text it refers to.
    auto* input = TextControlInstance<TextUi::UiInputField>(scripts.Add(*field, id + 90, TextUi::UiInputField::StaticClass()));
    if (logger == nullptr || face == nullptr || view == nullptr || input == nullptr)
        return false;
    input->targetGraphic = zorbel::Ref<TextUi::UiGraphic>(face);
    input->textView = zorbel::Ref<TextUi::UiText>(view);
    input->hideSystemInput = true;
    input->lineMode = TextUi::InputLineMode::OneLine;
    // Tied to the end of editing, so the logger is called for a finished name and not for each
    // character.
    CallLoggerOn(*input->endEditEvent, logger);
    return true;
}

// Window points, from the top-left, on the 375 by 667 point screen (2 pixels a point).
std::string ControlTouchLine(uint64_t frame, const char* phase, float canvasX, float canvasY)
{
    char text[160];
    // Canvas units are pixels from the middle with y up. Halving turns them into points, and y is
    // flipped: canvas (100, 200) becomes window (237.5, 233.5).
    std::snprintf(text, sizeof text,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":42,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), phase, 375.0 / 2.0 + canvasX / 2.0, 667.0 / 2.0 - canvasY / 2.0);
    return text;
}

std::string ControlTap(uint64_t frame, float canvasX, float canvasY)
{
    // A tap spans three frames, pressed at frame and released at frame + 2. All taps share touch
    // ID 42, so the next one must start after this release.
    return ControlTouchLine(frame, "began", canvasX, canvasY) + ControlTouchLine(frame + 2, "ended", canvasX, canvasY);
}
}

bool AddLevelTextControls(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources)
{
    // Found through its local ID in the same file, so the menu canvas has to be added before this
    // call.
    auto* menu = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMenuCanvasLocalID)));
    auto* fontObject = dynamic_cast<TextRendering::Font*>(InstanceIdToObject(resources.InstanceIDOf(kDefaultFontLocalID)));
    // The labels take the managed font, so the native one is wrapped first. A missing font leaves
    // this null and stops the build below.
    zorbel::Ref<Managed::OrvanEngine::Font> font = fontObject == nullptr ? nullptr
        : zorbel::As<Managed::OrvanEngine::Font>(
              zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(fontObject))));
    // Stops at the first failure: without a menu or font nothing is built, and a failed speed
    // choice means that the name field is not tried. Parts already made stay in the file.
    const bool made = menu != nullptr && font && AddSpeedChoice(file, scripts, *menu, font) && AddNameField(file, scripts, *menu, font);
    if (!made)
        ErrorString("The level's text controls could not be made");
    return made;
}

std::string LevelTextControlsInputLines()
{
    const float pickY = kLevelSpeedPickY;
    std::string lines = "# The text controls: open the speed list, pick 2x, then name the level on the on-screen keyboard.\n";
    lines += ControlTap(kLevelSpeedOpenFrame, kLevelSpeedChoiceX, kLevelSpeedChoiceY);
    // Aims at the 2x row, which is there only once the first tap has opened the list, so the pick
    // frame must leave time for that.
    lines += ControlTap(kLevelSpeedPickFrame, kLevelSpeedChoiceX, pickY);
    lines += ControlTap(kLevelNameTapFrame, kLevelNameFieldX, kLevelNameFieldY);
    // The name goes into the JSON text unescaped, so it must hold no quotes or backslashes. The
    // field has to be tapped first, or there is nothing to receive the text.
    lines += "{\"frame\":" + std::to_string(kLevelNameTypeFrame) + ",\"type\":\"text\",\"insert\":\"" + kLevelTypedName + "\"}\n";
    // Finishes the typing through the keyboard's done button, so it must come after the text.
    lines += "{\"frame\":" + std::to_string(kLevelNameDoneFrame) + ",\"type\":\"keyboard\",\"button\":\"done\"}\n";
    return lines;
}
}
