/*
 * Adds the level's message panel with its three buttons, the intro panel's text and the help pages
 * to the scene, and writes the script lines that tap the panel's primary button. The builders work
 * in the same order: make the objects, stop if one is missing, add the scripts, then fill in the
 * references between them and switch off what starts hidden. The menu canvas, the intro panel and
 * the default font must exist beforehand, as they are looked up by local ID. The tap lines use the
 * same layout constants as the panel, so moving a button moves its tap too.
 */
#include "Tools/SampleData/LevelMenuPanels.h"

#include <cstdio>

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/HelpPages.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Framework/TapBehaviours.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiText.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelMenuCanvas.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"

namespace orvan::sample
{
namespace
{
namespace PanelUi = Managed::OrvanEngine::UI;
namespace PanelEvents = Managed::OrvanEngine::Events;

// Local IDs from the panel's: each object with its rect at + 1 and its renderer at + 2; the scripts after every
// object they name.
constexpr int64_t kPanelID = kLevelMessagePanelLocalID;
// Ten IDs after the panel, which leaves room for the panel's own rect and renderer.
constexpr int64_t kTextID = kPanelID + 10;
// The buttons fall at 20, 30 and 40 from the panel and their labels at 25, 35 and 45.
constexpr int64_t kPanelButtonsID = kPanelID + 20;   // 10 apart, their labels at + 5
// The holder's two child panels follow at 4 and 6 from here, still below the scripts' range.
constexpr int64_t kBinderID = kPanelID + 60;
// AddLevelMessagePanel counts up from here and uses 15 IDs, 70 to 84 from the panel. Anything new
// must start after them.
constexpr int64_t kScriptsID = kPanelID + 70;

// Null when the script is not a T, so a failed add and a wrong class are handled by the same test.
template<class T>
T* PanelInstanceOf(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// The same cast for fields that hold a managed reference; a mismatch gives an empty reference.
template<class T>
zorbel::Ref<T> PanelRef(ScriptingObjectRef ref)
{
    return zorbel::Ref<T>(PanelInstanceOf<T>(ref));
}

// Script fields refer to managed objects, so a native GameObject is stored through its wrapper.
zorbel::Ref<Managed::OrvanEngine::GameObject> PanelWrapped(GameObject* object)
{
    return zorbel::As<Managed::OrvanEngine::GameObject>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
}

// Sizes are in canvas pixels and positions are relative to the parent, so children keep their
// places when the panel moves. Without a rect transform nothing is changed.
void PlacePanelRect(GameObject& object, float x, float y, float width, float height)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
    }
}

// Returns null when the script could not be made. The panel needs its message text and tests for
// that; the button labels are added without looking at the result.
PanelUi::UiText* AddPanelText(LevelScripts& scripts, GameObject& object, int64_t localID, const char* text, int32_t fontSize,
    zorbel::Ref<Managed::OrvanEngine::Font> font, Managed::OrvanEngine::Color tint)
{
    auto* label = PanelInstanceOf<PanelUi::UiText>(scripts.Add(object, localID, PanelUi::UiText::StaticClass()));
    if (label == nullptr)
        return nullptr;
    label->text = Managed::System::String::FromUtf8(text);
    label->tint = tint;
    // Lets a tap on a label reach the button image beneath it.
    label->hitTestable = false;
    label->Settings()->SetFont(font);
    label->Settings()->SetFontSize(fontSize);
    label->Settings()->SetAnchor(4);
    return label;
}

// Returns the reference rather than the typed image because the buttons later name it as their
// target graphic.
ScriptingObjectRef AddPanelImage(LevelScripts& scripts, GameObject& object, int64_t localID, Managed::OrvanEngine::Color tint)
{
    ScriptingObjectRef ref = scripts.Add(object, localID, PanelUi::UiImage::StaticClass());
    if (auto* image = PanelInstanceOf<PanelUi::UiImage>(ref))
        image->tint = tint;
    return ref;
}

// The click's stored call: the binder's button handler, without argument.
void AddBinderCall(PanelUi::UiButton& button, ScriptingObjectRef binder, const char* handler)
{
    // The button's event, its stored call group and its list must already exist, since the call is
    // only appended to them.
    zorbel::Ref<PanelEvents::StoredCall> call = zorbel::New<PanelEvents::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(binder)));
    // The handler is stored as text, so the compiler does not tie it to the binder: renaming a
    // handler there means changing the name passed in here.
    call->methodName = Managed::System::String::FromUtf8(handler);
    call->mode = PanelEvents::StoredCallMode::NoArgument;
    button.clickEvent->storedCallGroup->calls->Add(call);
}

// Window points, from the top-left, of a canvas point on the 375 by 667 point screen (2 pixels a point).
void PanelPoint(double canvasX, double canvasY, double& x, double& y)
{
    // The canvas origin is the middle of the screen and its y runs upwards, while window y runs
    // down, hence the minus below. Canvas (0, 0) becomes (187.5, 333.5), and (100, 50) becomes
    // (237.5, 308.5).
    x = 375.0 / 2.0 + canvasX / 2.0;
    y = 667.0 / 2.0 - canvasY / 2.0;
}
}

// Returns false when a needed object or script is missing; what was added up to then stays in the
// file. Script IDs come from a running counter, so changing the order of the additions changes the
// IDs that are stored.
bool AddLevelMessagePanel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, SampleFileBuilder& resources)
{
    auto* menu = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMenuCanvasLocalID)));
    // The font lives in the resources file, not in the scene, so it is looked up through the other
    // builder.
    auto* fontObject = dynamic_cast<TextRendering::Font*>(InstanceIdToObject(resources.InstanceIDOf(kDefaultFontLocalID)));
    GameObject* panel = menu != nullptr ? MakeRendererObject(file, kPanelID, "MessagePanel", *menu) : nullptr;
    GameObject* text = panel != nullptr ? MakeRendererObject(file, kTextID, "MessageText", *panel) : nullptr;
    GameObject* buttons[3] = {};
    GameObject* labels[3] = {};
    const char* buttonNames[] = {"PrimaryButton", "SecondaryButton", "ExtraButton"};
    const char* labelNames[] = {"PrimaryLabel", "SecondaryLabel", "ExtraLabel"};
    bool made = text != nullptr && fontObject != nullptr;
    // Stops at the first object that fails and leaves the later entries null; the holder is then
    // not made, so nothing below reads those entries.
    for (int i = 0; i < 3 && made; ++i)
    {
        buttons[i] = MakeRendererObject(file, kPanelButtonsID + 10 * i, buttonNames[i], *panel);
        labels[i] = buttons[i] != nullptr ? MakeRendererObject(file, kPanelButtonsID + 10 * i + 5, labelNames[i], *buttons[i]) : nullptr;
        made = labels[i] != nullptr;
    }
    // The holder hangs under the game root and not under the message panel. The binder on it
    // therefore stays active while the panel is switched off, and can still show it.
    GameObject* holder = made ? MakeLevelObject(file, kBinderID, "Menus", kUntagged, &root) : nullptr;
    // The menus' panel group (no animated panels yet) and the panel a level start shows.
    GameObject* groupPanel = holder != nullptr ? MakeLevelObject(file, kBinderID + 4, "MenuGroupPanel", kUntagged, holder) : nullptr;
    GameObject* levelPanel = groupPanel != nullptr ? MakeLevelObject(file, kBinderID + 6, "LevelPanel", kUntagged, holder) : nullptr;
    // Each object is made only if the one before it was, so this one test covers the whole chain
    // from the canvas down.
    if (levelPanel == nullptr)
    {
        ErrorString("The level's message panel could not be made");
        return false;
    }
    zorbel::Ref<Managed::OrvanEngine::Font> font = zorbel::As<Managed::OrvanEngine::Font>(
        zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(fontObject))));
    PlacePanelRect(*panel, kLevelMessagePanelX, kLevelMessagePanelY, kLevelMessagePanelWidth, kLevelMessagePanelHeight);
    // Relative to the panel, which is the text's parent.
    PlacePanelRect(*text, 0.0f, kLevelMessageTextY, kLevelMessageTextWidth, kLevelMessageTextHeight);

    int64_t id = kScriptsID;
    const Managed::OrvanEngine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    // The panel's tint is stored opaque; the clear start of a show comes from the fader.
    ScriptingObjectRef panelImage = AddPanelImage(scripts, *panel, id++, Managed::OrvanEngine::Color{kLevelMessagePanelTint[0], kLevelMessagePanelTint[1], kLevelMessagePanelTint[2], 1.0f});
    ScriptingObjectRef fader = scripts.Add(*panel, id++, Game::ColorFader::StaticClass());
    // Each show fades the panel in from clear, half way a frame.
    if (auto* fade = PanelInstanceOf<Game::ColorFader>(fader))
        fade->showRate = kLevelMessagePanelShowRate;
    // The message is fitted into its rect, whatever size the binder gives it.
    PanelUi::UiText* message = AddPanelText(scripts, *text, id++, "", kLevelMessageFitMaxSize, font, white);
    // The text starts empty, as the binder supplies the message. A missing script is only skipped
    // here and turns into a failure at the test after the binder is added.
    if (message != nullptr)
    {
        message->Settings()->SetBestFit(true);
        // The fit picks a size between these two limits, so a long message shrinks no further than
        // the minimum.
        message->Settings()->SetBestFitMinSize(kLevelMessageFitMinSize);
        message->Settings()->SetBestFitMaxSize(kLevelMessageFitMaxSize);
    }
    // In the buttons' order: green for the primary, red-brown for the secondary and blue for the
    // extra one.
    const Managed::OrvanEngine::Color buttonTints[] = {{0.2f, 0.6f, 0.3f, 1.0f}, {0.6f, 0.3f, 0.2f, 1.0f}, {0.3f, 0.4f, 0.7f, 1.0f}};
    ScriptingObjectRef buttonImages[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // The factor i - 1 gives -1, 0 and 1, so the primary button is one step left of the
        // panel's centre, the secondary in the middle and the extra one step right.
        // LevelMessagePanelInputLines relies on the primary being the left one.
        PlacePanelRect(*buttons[i], kLevelMessageButtonStep * static_cast<float>(i - 1), kLevelMessageButtonY, kLevelMessageButtonWidth,
            kLevelMessageButtonHeight);
        PlacePanelRect(*labels[i], 0.0f, 0.0f, kLevelMessageButtonWidth, kLevelMessageButtonHeight);
        // The image is added before the button script that will name it, and its reference is kept
        // until then.
        buttonImages[i] = AddPanelImage(scripts, *buttons[i], id++, buttonTints[i]);
        AddPanelText(scripts, *labels[i], id++, kLevelMessageButtonLabels[i], kLevelMessageButtonFontSize, font, white);
    }
    // The binder comes after the panel, text and fader it names, and before the buttons, whose
    // stored calls need it as their target.
    ScriptingObjectRef binderRef = scripts.Add(*holder, id++, Game::MenuEventBinder::StaticClass());
    auto* binder = PanelInstanceOf<Game::MenuEventBinder>(binderRef);
    if (binder == nullptr || message == nullptr || panelImage == nullptr || fader == nullptr)
    {
        ErrorString("The level's message panel scripts could not be made");
        return false;
    }
    binder->panel = PanelWrapped(panel);
    binder->messageText = zorbel::Ref<PanelUi::UiText>(message);
    // The binder gets the extra button as an object of its own; the other two reach it through
    // their clicks.
    binder->extraButton = PanelWrapped(buttons[2]);
    binder->panelFader = PanelRef<Game::ColorFader>(fader);
    // The primary and secondary buttons call the binder's handlers; the extra control only shows.
    const char* handlers[] = {"OnPrimaryButton", "OnSecondaryButton", nullptr};
    for (int i = 0; i < 3; ++i)
    {
        // Index i picks the matching object, image and handler, so the arrays must stay in the
        // same order.
        auto* control = PanelInstanceOf<PanelUi::UiButton>(scripts.Add(*buttons[i], id++, PanelUi::UiButton::StaticClass()));
        if (control == nullptr)
            return false;
        control->targetGraphic = PanelRef<PanelUi::UiGraphic>(buttonImages[i]);
        if (handlers[i] != nullptr)
            AddBinderCall(*control, binderRef, handlers[i]);
    }
    auto* group = PanelInstanceOf<Game::AnimatedPanelGroup>(scripts.Add(*holder, id++, Game::AnimatedPanelGroup::StaticClass()));
    auto* activator = PanelInstanceOf<Game::PanelActivatorSingleton>(scripts.Add(*holder, id++, Game::PanelActivatorSingleton::StaticClass()));
    if (group == nullptr || activator == nullptr)
        return false;
    group->panel = PanelWrapped(groupPanel);
    activator->panel = PanelWrapped(levelPanel);
    // Both panels are switched off last, once their scripts and references are in place. The
    // group's panel stays active, having nothing to draw.
    levelPanel->SetIsActiveInternal(false);
    panel->SetIsActiveInternal(false);
    return true;
}

// The text is a child of the intro panel, so it shows, hides and moves with it. The panel must
// already be in the file; without it the log gets an error and the result is false.
bool AddLevelIntroText(SampleFileBuilder& file)
{
    auto* panel = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelIntroPanelLocalID)));
    GameObject* object = panel != nullptr ? MakeLevelObject(file, kLevelIntroTextLocalID, "IntroText", kUntagged, panel) : nullptr;
    // Text and renderer are both created before anything is attached, so a failure does not leave
    // the object with only one of them.
    auto* text = object != nullptr ? file.Create<TextRenderingPrivate::TextMesh>(kLevelIntroTextLocalID + 2) : nullptr;
    auto* renderer = text != nullptr ? file.Create<MeshRenderer>(kLevelIntroTextLocalID + 3) : nullptr;
    if (renderer == nullptr)
    {
        ErrorString("The intro panel's text could not be made");
        return false;
    }
    // Local to the panel, so only the height differs from the panel's centre.
    object->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, kLevelIntroTextY, 0.0f));
    // Reset comes before the fields are set, as it puts default values in them.
    text->Reset();
    text->m_Text = kLevelIntroText;
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    text->m_CharacterSize = 0.065f;
    text->m_FontSize = 40;
    // A dark blue, fully opaque.
    text->m_Color = ColorRGBA32(40, 40, 110, 255);
    // Reset first here as well, so that the slot count and the sorting order below are kept.
    renderer->Reset();
    // Its font's material fills the one slot; drawn over the panel's sprite.
    renderer->SetMaterialCount(1);
    renderer->SetSortingOrder(kLevelIntroTextOrder);
    object->AppendComponentNoAwake(*renderer);
    object->AppendComponentNoAwake(*text);
    return true;
}

// IDs from the base: the popup at 10, its renderer at 12, the parts from 20, the panel at 30, the
// object pages at 40, the tag groups from 50, the scripts from 60 and the faders' renderers from
// 90. A new object must stay out of these ranges.
bool AddLevelHelpPages(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root)
{
    const int64_t base = kLevelHelpPagesLocalID;
    GameObject* holder = MakeLevelObject(file, base, "HelpPages", kUntagged, &root);
    GameObject* popup = holder != nullptr ? MakeLevelObject(file, base + 10, "HelpPopup", kUntagged, holder) : nullptr;
    auto* renderer = popup != nullptr ? file.Create<SpriteRenderer>(base + 12) : nullptr;
    if (renderer == nullptr)
    {
        ErrorString("The level's help pages could not be made");
        return false;
    }
    // The popup has a sprite renderer of its own because it gets a fader too, like the parts and
    // the panel.
    renderer->Reset();
    popup->AppendComponentNoAwake(*renderer);
    GameObject* parts[4] = {};
    const char* partNames[] = {"HelpPartA", "HelpPartB", "HelpPartC", "HelpPartD"};
    // Two IDs apart, which puts the parts at 20, 22, 24 and 26 from the base.
    for (int i = 0; i < 4; ++i)
        parts[i] = MakeLevelObject(file, base + 20 + 2 * i, partNames[i], kUntagged, popup);
    GameObject* panel = MakeLevelObject(file, base + 30, "HelpPanel", kUntagged, popup);
    // What the faders colour: a sprite renderer on each part and on the panel.
    int64_t rendererID = base + 90;
    // An object that is missing is passed over without using up a renderer ID.
    for (GameObject* faded : {parts[0], parts[1], parts[2], parts[3], panel})
        if (faded != nullptr)
            if (auto* drawn = file.Create<SpriteRenderer>(rendererID++))
            {
                drawn->Reset();
                faded->AppendComponentNoAwake(*drawn);
            }
    GameObject* objectPages = MakeLevelObject(file, base + 40, "HelpObjectPages", kUntagged, holder);
    const std::vector<std::string>& tags = LevelTags();
    // The groups are two IDs apart and the scripts begin at 60, so there is room for five groups;
    // a longer enumeration needs a new range.
    int64_t groupID = base + 50;
    for (const zorbel::EnumValue& value : Game::EnumValuesInOrder(zorbel::ClassOf<Game::FaderGroupTag>()))
    {
        // The value's name serves twice: as the object's name and as the tag looked up below.
        GameObject* group = MakeLevelObject(file, groupID, value.name, kUntagged, holder);
        // A tag's number is its place in the level's tag list counted from the first user tag, so
        // the entry at index 2 becomes kFirstUserTag + 2. A name that is not in the list leaves
        // the group untagged.
        for (size_t i = 0; group != nullptr && i < tags.size(); ++i)
            if (tags[i] == value.name)
                group->SetTag(static_cast<uint16_t>(kFirstUserTag + static_cast<int32_t>(i)));
        groupID += 2;
    }
    if (panel == nullptr || objectPages == nullptr || parts[3] == nullptr)
        return false;

    int64_t id = base + 60;
    // Captures the counter by reference, so each fader takes the next ID and the two scripts after
    // them carry on from there: faders at 60 to 65, then 66 and 67.
    auto faderOn = [&](GameObject& object) { return PanelRef<Game::ColorFader>(scripts.Add(object, id++, Game::ColorFader::StaticClass())); };
    // This reference is dropped, as is the panel's below; only the four parts' faders are named by
    // another script.
    faderOn(*popup);
    zorbel::Ref<Game::ColorFader> partFaders[4];
    for (int i = 0; i < 4; ++i)
        partFaders[i] = faderOn(*parts[i]);
    faderOn(*panel);
    // Added after the faders, so that the scripts it names have lower IDs than its own.
    auto* tap = PanelInstanceOf<Game::TapBehaviourC>(scripts.Add(*popup, id++, Game::TapBehaviourC::StaticClass()));
    auto* manager = PanelInstanceOf<Game::ProgressManager>(scripts.Add(*holder, id++, Game::ProgressManager::StaticClass()));
    if (tap == nullptr || manager == nullptr)
        return false;
    tap->faderA = partFaders[0];
    tap->faderB = partFaders[1];
    tap->faderC = partFaders[2];
    tap->faderD = partFaders[3];
    // The panel is given as an object, unlike the parts, which are given as their faders.
    tap->panelObject = PanelWrapped(panel);
    manager->popup = PanelWrapped(popup);
    manager->objectPageRoot = PanelWrapped(objectPages);
    // The value names are registered with the enumeration's member table.
    zorbel::EnsureMembers(&zorbel::ClassOf<Game::LevelCategory>());
    const std::vector<zorbel::EnumValue> categories = Game::EnumValuesInOrder(zorbel::ClassOf<Game::LevelCategory>());
    // One page for each category, in the order the enumeration lists them.
    manager->pages = Managed::System::Array<zorbel::Ref<Game::ProgressRecord>>::New(int32_t(categories.size()));
    for (size_t i = 0; i < categories.size(); ++i)
    {
        zorbel::Ref<Game::ProgressRecord> page = zorbel::New<Game::ProgressRecord>();
        // The kind comes from the value and not from the index, so a page stays right even if the
        // enumeration's numbers have gaps.
        page->kind = static_cast<Game::LevelCategory>(categories[i].value);
        manager->pages[int32_t(i)] = page;
    }
    // The help panel is not in this list because it is a child of the popup and is hidden along
    // with it. The holder stays active, so its manager can bring the popup up.
    for (GameObject* hidden : {popup, parts[0], parts[1], parts[2], parts[3], objectPages})
        hidden->SetIsActiveInternal(false);
    return true;
}

// Gives a comment line and four events: a press and a lift for the tap that resumes and for the
// tap that closes the goal's message.
std::string LevelMessagePanelInputLines()
{
    double x = 0, y = 0;
    // Adds the button's place in the panel to the panel's place on the canvas. It has to match the
    // layout loop, where the primary button has factor -1 and so sits one step to the left.
    PanelPoint(kLevelMessagePanelX - kLevelMessageButtonStep, kLevelMessagePanelY + kLevelMessageButtonY, x, y);
    std::string lines = "# The message panel's primary button: resume after the pause, then close the goal's message.\n";
    // The finger lifts two frames after it lands, at the same point, so the pair reads as a tap
    // and not as a drag.
    for (uint64_t frame : {kLevelResumeTapFrame, kLevelGoalTapFrame})
        for (const auto& [at, phase] : {std::pair{frame, "began"}, std::pair{frame + 2, "ended"}})
        {
            // A line comes to about ninety characters, well within the buffer; snprintf would cut
            // a longer one short and lose its line break.
            char text[160];
            std::snprintf(text, sizeof text,
                "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":41,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
                static_cast<unsigned long long>(at), phase, x, y);
            lines += text;
        }
    return lines;
}
}
