/*
 * Builds the settings panel under the menu column and writes the touch input that operates it. The
 * column is looked up by its local ID, so it has to be in the file before the panel is added. The
 * panel gets a mask and a row layout, then two toggles, each wired to a logger on its own object;
 * the first part that fails ends the build with false. The touch lines work out their positions
 * from the same offsets as the layout, so they follow the toggles when those constants change.
 */
#include "Tools/SampleData/LevelSettingsPanel.h"

#include <cstdio>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Stages/LevelSoundSetting.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiMasking.h"
#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/UiToggle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelUiSprites.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
namespace SettingsUi = Managed::OrvanEngine::UI;
namespace SettingsEvents = Managed::OrvanEngine::Events;

// The dynamic_cast gives null both for an add that returned nothing and for an instance of another
// class, so one null check by the caller covers the two.
template<class T>
T* SettingsInstanceOf(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// Sets size and position but not the anchors or pivot, which stay as the object was made. An
// object with a plain Transform is left alone.
void PlaceSettingsRect(GameObject& object, float x, float y, float width, float height)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
    }
}

// An image of the sprite, tinted; nine-sliced when sliced.
SettingsUi::UiGraphic* AddTintedImage(LevelScripts& scripts, GameObject& object, int64_t localID,
                                        Managed::OrvanEngine::Color tint, int32_t sprite, bool sliced)
{
    auto* image = SettingsInstanceOf<SettingsUi::UiImage>(scripts.Add(object, localID, SettingsUi::UiImage::StaticClass()));
    if (image == nullptr)
        return nullptr;
    image->tint = tint;
    image->sprite = LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(sprite));
    if (sliced)
        image->imageMode = SettingsUi::UiImageMode::NineSlice;
    return image;
}

// A toggle at localID: its logger, background and check come first, as a stored reference may name only an object
// loaded before it. The sound toggle also gets the sound setting, which silences the game's sources and keeps the
// choice for the next run.
bool AddSettingsToggle(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, GameObject& panel,
                       int64_t localID, const char* name, float x, bool on, bool swapsSprites)
{
    // From localID the object comes first, with the logger at + 3 and the background at + 4; the
    // check is at + 10 with its image at + 13, the toggle at + 15 and the sound setting at + 17.
    // For the sound toggle at 7050 that ends at 7067, below the music toggle's 7070.
    GameObject* object = MakeRendererObject(file, localID, name, panel);
    GameObject* check = object != nullptr ? MakeRendererObject(file, localID + 10, "Checkmark", *object) : nullptr;
    if (object == nullptr || check == nullptr)
        return false;
    PlaceSettingsRect(*object, x, 0.0f, kLevelToggleSize, kLevelToggleSize);
    PlaceSettingsRect(*check, 0.0f, 0.0f, kLevelCheckSize, kLevelCheckSize);
    ScriptingObjectRef logger = scripts.Add(*object, localID + 3, Game::LevelEventLogger::StaticClass());
    // Sliced, so the box's border keeps its thickness at the toggle's size; the check mark is
    // drawn whole.
    SettingsUi::UiGraphic* background = AddTintedImage(scripts, *object, localID + 4, {0.25f, 0.3f, 0.4f, 1.0f},
                                                        LevelUiBoxSprite(sprites), true);
    SettingsUi::UiGraphic* mark = AddTintedImage(scripts, *check, localID + 13, {0.3f, 0.9f, 0.4f, 1.0f},
                                                  LevelUiCheckSprite(sprites), false);
    auto* toggle = SettingsInstanceOf<SettingsUi::UiToggle>(scripts.Add(*object, localID + 15, SettingsUi::UiToggle::StaticClass()));
    if (logger == nullptr || background == nullptr || mark == nullptr || toggle == nullptr)
        return false;
    // The two graphics have different jobs: the background reacts to presses, the check shows the
    // value.
    toggle->targetGraphic = zorbel::Ref<SettingsUi::UiGraphic>(background);
    toggle->checkGraphic = zorbel::Ref<SettingsUi::UiGraphic>(mark);
    toggle->switchedOn = on;
    // Shown by its background's sprite instead of its tint: the grey-inside box while pressed.
    if (swapsSprites)
    {
        toggle->transitionKind = SettingsUi::UiTransitionKind::TransitionSprite;
        toggle->stateSprites.m_PressedSprite =
            LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(LevelUiPressedBoxSprite(sprites)));
    }
    // A stored call as the file keeps it: the logger as target, the method by name and the kind of
    // argument. NoArgument means the toggle's new value is not passed on, so the logger hears that
    // there was a tap but not which way it went.
    zorbel::Ref<SettingsEvents::StoredCall> call = zorbel::New<SettingsEvents::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(logger)));
    call->methodName = Managed::System::String::FromUtf8(Game::LevelEventLogger::TapEvent);
    call->mode = SettingsEvents::StoredCallMode::NoArgument;
    toggle->valueChanged->storedCallGroup->calls->Add(call);
    // The music toggle is complete here; what follows is for the sound toggle.
    if (localID != kLevelSoundToggleLocalID)
        return true;
    // Comes after the toggle in the file because it refers to it.
    auto* setting = SettingsInstanceOf<Game::LevelSoundSetting>(scripts.Add(*object, localID + 17, Game::LevelSoundSetting::StaticClass()));
    if (setting == nullptr)
        return false;
    setting->toggle = zorbel::Ref<SettingsUi::UiToggle>(toggle);
    return true;
}

// One line of input with a single touch in it. The touch ID is fixed at 41, so a "began" and a
// later "ended" line belong to the same finger.
std::string SettingsTouchLine(uint64_t frame, const char* phase, double x, double y)
{
    char text[160];
    std::snprintf(text, sizeof text,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":41,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), phase, x, y);
    return text;
}
}

bool AddLevelSettingsPanel(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    // Null when the column has not been made yet, and the panel is then not made either.
    auto* column = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMenuColumnLocalID)));
    GameObject* panel = column != nullptr ? MakeUiObject(file, kLevelSettingsPanelLocalID, "SettingsPanel", column) : nullptr;
    if (panel == nullptr)
        return false;
    // Only its size: the column's layout group places it.
    PlaceSettingsRect(*panel, 0.0f, 0.0f, kLevelSettingsPanelWidth, kLevelSettingsPanelHeight);
    // Clips what lies under the panel to the panel's rect.
    if (scripts.Add(*panel, kLevelSettingsPanelLocalID + 3, SettingsUi::RectClipMask::StaticClass()) == nullptr)
        return false;
    // The toggles' row: centred, their own sizes kept, as far apart as their stored places, which it reproduces.
    auto* row = SettingsInstanceOf<SettingsUi::HorizontalLayoutGroup>(
        scripts.Add(*panel, kLevelSettingsPanelLocalID + 4, SettingsUi::HorizontalLayoutGroup::StaticClass()));
    if (row == nullptr)
        return false;
    row->childAnchor = 4;
    // The spacing is the gap between edges, while the offsets are from centre to centre. With an
    // offset of 100 and a size of 80 the centres are 200 apart and the gap is 200 - 80 = 120.
    row->itemSpacing = 2.0f * kLevelToggleOffsetX - kLevelToggleSize;
    // Expanding would share out the panel's spare width and move the toggles off the places the
    // touch lines aim at.
    row->expandWidth = row->expandHeight = false;
    // The group moves the toggles without resizing them, so the size set in AddSettingsToggle
    // holds.
    row->driveChildWidth = row->driveChildHeight = false;
    // Sound starts on and shows a press by tint, music starts off and shows it by sprite, so the
    // panel has both kinds of transition.
    if (!AddSettingsToggle(file, scripts, sprites, *panel, kLevelSoundToggleLocalID, "SoundToggle", -kLevelToggleOffsetX, true, false) ||
        !AddSettingsToggle(file, scripts, sprites, *panel, kLevelMusicToggleLocalID, "MusicToggle", kLevelToggleOffsetX, false, true))
        return false;
    return true;
}

std::string LevelMusicTogglePressLines()
{
    // From the screen's centre, 187.5 points, half a point for each canvas pixel; plus the offset,
    // as the music toggle is right of the panel's centre.
    const double x = 375.0 / 2.0 + (kLevelSettingsPanelX + kLevelToggleOffsetX) / 2.0;
    // Subtracted because window y grows downwards and canvas y upwards.
    const double y = 667.0 / 2.0 - kLevelSettingsPanelY / 2.0;
    std::string lines = "# A press on the music toggle, held a while before it lifts.\n";
    lines += SettingsTouchLine(kLevelMusicTogglePressFrame, "began", x, y);
    // Down at frame 305 and up at 309, which leaves frames in between where the pressed sprite
    // shows.
    lines += SettingsTouchLine(kLevelMusicTogglePressFrame + kLevelMusicToggleHeldFrames, "ended", x, y);
    return lines;
}

std::string LevelSettingsInputLines()
{
    // Window points, from the top-left, on the 375 by 667 point screen (2 pixels a point).
    const double x = 375.0 / 2.0 + (kLevelSettingsPanelX - kLevelToggleOffsetX) / 2.0;
    // The toggles sit at the panel's own height, so no vertical offset is added.
    const double y = 667.0 / 2.0 - kLevelSettingsPanelY / 2.0;
    std::string lines = "# The settings panel: a tap on the sound toggle, which is on, switches it off.\n";
    lines += SettingsTouchLine(kLevelSoundToggleTapFrame, "began", x, y);
    // Up two frames after the press, at 278 for a tap at 276, and at the same point, so it counts
    // as a tap and not a drag.
    lines += SettingsTouchLine(kLevelSoundToggleTapFrame + 2, "ended", x, y);
    return lines;
}
}
