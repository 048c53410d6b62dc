/*
 * Builds the layout column on the menu canvas and, in a second step, the text on the controls that
 * stand in it. The order matters: the canvas has to be in the file before AddLevelMenuColumn, and
 * the button and both toggles before AddLevelMenuLabels, because each step finds its parents by
 * local ID and fails when one is absent. Both report a failure through the log and a false result,
 * and leave what they had already added in the file.
 */
#include "Tools/SampleData/LevelMenuColumn.h"

#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/UiText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelMenuCanvas.h"
#include "Tools/SampleData/LevelSettingsPanel.h"
#include "Tools/SampleData/LevelUiEvents.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"

namespace orvan::sample
{
namespace
{
namespace ColumnUi = Managed::OrvanEngine::UI;

// Null for a script of another class, which callers treat as a failure to make it.
template<class T>
T* ColumnInstanceOf(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

GameObject* StoredObject(SampleFileBuilder& file, int64_t localID)
{
    return dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(localID)));
}

// The position is that of the rect's pivot from its anchors, in canvas pixels with y upwards. An
// object with a plain transform is left alone.
void PlaceColumnRect(GameObject& object, float x, float y, float width, float height)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
    }
}

// A white, centred label that takes no taps, so a tap on it goes to the control under it.
bool AddLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& parent, int64_t localID, const char* name, const char* text,
              int32_t fontSize, zorbel::Ref<Managed::OrvanEngine::Font> font, float y, float width, float height)
{
    // The script goes at offset 3, past the IDs that the object, its rect and its renderer take,
    // so labels must be at least four IDs apart.
    GameObject* object = MakeRendererObject(file, localID, name, parent);
    auto* label = object != nullptr ? ColumnInstanceOf<ColumnUi::UiText>(scripts.Add(*object, localID + 3, ColumnUi::UiText::StaticClass())) : nullptr;
    if (label == nullptr)
        return false;
    PlaceColumnRect(*object, 0.0f, y, width, height);
    label->text = Managed::System::String::FromUtf8(text);
    label->tint = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    label->hitTestable = false;
    label->Settings()->SetFont(font);
    label->Settings()->SetFontSize(fontSize);
    // Anchors count row by row from the upper left at 0, so 4 is the middle of the three by three
    // grid.
    label->Settings()->SetAnchor(4);
    return true;
}
}

bool AddLevelMenuColumn(SampleFileBuilder& file, LevelScripts& scripts)
{
    GameObject* menu = StoredObject(file, kLevelMenuCanvasLocalID);
    // A null passes down this chain of conditions, so the single test of the group covers a
    // missing canvas, object or script.
    GameObject* column = menu != nullptr ? MakeUiObject(file, kLevelMenuColumnLocalID, "MenuColumn", menu) : nullptr;
    auto* group = column != nullptr ? ColumnInstanceOf<ColumnUi::VerticalLayoutGroup>(
                                          scripts.Add(*column, kLevelMenuColumnLocalID + 3, ColumnUi::VerticalLayoutGroup::StaticClass()))
                                    : nullptr;
    if (group == nullptr)
    {
        ErrorString("The level's menu column could not be made");
        return false;
    }
    // The column is 300 wide around x = -175, so its left edge is at -325 and the 100 wide button
    // is centred at -275.
    PlaceColumnRect(*column, kLevelMenuColumnX, kLevelMenuColumnY, kLevelMenuColumnWidth, kLevelMenuColumnHeight);
    // Upper left: the rows at their own sizes, one under the other from the top.
    group->childAnchor = 0;
    // The board's own height cancels out of this value: two row pitches are 1.78 units, or 148.4
    // pixels at 83.375 a unit, less half the button (40) and half the panel (50), which leaves
    // about 58.4.
    group->itemSpacing = kLevelMenuColumnSpacing;
    // The column's height is exactly the two rows plus the spacing. Sharing out spare room would
    // move the rows off the gaps between the board's cells if that height were ever raised.
    group->expandWidth = group->expandHeight = false;
    // The group only positions its rows, so the button and the settings panel must set their own
    // sizes.
    group->driveChildWidth = group->driveChildHeight = false;
    return true;
}

bool AddLevelMenuLabels(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources)
{
    // The font is created here under the default font's ID. AddLevelMessagePanel only looks that
    // ID up in resources, so it depends on the font having been made first.
    auto* fontObject = resources.Create<TextRendering::Font>(kDefaultFontLocalID);
    zorbel::Ref<Managed::OrvanEngine::Font> font = zorbel::As<Managed::OrvanEngine::Font>(
        zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(fontObject))));
    GameObject* button = StoredObject(file, kLevelMenuButtonLocalID);
    GameObject* sound = StoredObject(file, kLevelSoundToggleLocalID);
    GameObject* music = StoredObject(file, kLevelMusicToggleLocalID);
    // The tests run from left to right: the pointers are checked before they are dereferenced, and
    // the first label that fails stops the ones after it. A toggle's label is 14 high around y =
    // -33, so it covers -40 to -26, the bottom strip of the 80 high toggle.
    const bool made = font && button != nullptr && sound != nullptr && music != nullptr &&
                      AddLabel(file, scripts, *button, kLevelMenuLabelLocalID, "MenuLabel", kLevelMenuLabelText, kLevelMenuLabelFontSize, font,
                          0.0f, kLevelMenuButtonWidth, kLevelMenuButtonHeight) &&
                      AddLabel(file, scripts, *sound, kLevelSoundLabelLocalID, "SoundLabel", "Sound", kLevelToggleLabelFontSize, font,
                          kLevelToggleLabelY, kLevelToggleSize, kLevelToggleLabelHeight) &&
                      AddLabel(file, scripts, *music, kLevelMusicLabelLocalID, "MusicLabel", "Music", kLevelToggleLabelFontSize, font,
                          kLevelToggleLabelY, kLevelToggleSize, kLevelToggleLabelHeight);
    if (!made)
        ErrorString("The level's menu labels could not be made");
    return made;
}
}
