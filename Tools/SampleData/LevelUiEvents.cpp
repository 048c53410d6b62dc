/*
 * Adds the level's event system object and the menu button to a scene file, and writes the touch
 * script that plays on that button. AddLevelUiEvents finds the menu canvas and the menu column by
 * local ID, so both must already be in the file when it runs. The button gets a logger, an image
 * and a button control, joined by a stored click call. LevelMenuButtonInputLines aims its touches
 * through ButtonPoint from the same layout constants, so the script follows the button when those
 * constants change.
 */
#include "Tools/SampleData/LevelUiEvents.h"

#include <cstdio>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/CanvasGraphicRaycaster.h"
#include "Managed/UI/CanvasScaleController.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiPointerModules.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelMenuCanvas.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/LevelUiSprites.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
namespace Ui = Managed::OrvanEngine::UI;
namespace Events = Managed::OrvanEngine::Events;

template<class T>
T* InstanceOf(ScriptingObjectRef ref)
{
    // Gives null for a null reference as well as for an object of another class, so callers need
    // one null check after a failed Add or a wrong type.
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// The button's click event: its stored call is the logger's tap message, without argument.
void AddClickCall(Ui::UiButton& button, ScriptingObjectRef logger)
{
    zorbel::Ref<Events::StoredCall> call = zorbel::New<Events::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(logger)));
    call->methodName = Managed::System::String::FromUtf8(Game::LevelEventLogger::TapEvent);
    call->mode = Events::StoredCallMode::NoArgument;
    button.clickEvent->storedCallGroup->calls->Add(call);
}

// Window points, from the top-left, of the button's centre on the 375 by 667 point screen (2 pixels a point).
void ButtonPoint(double offsetX, double& x, double& y)
{
    // The canvas counts from its centre with y up, the window from its top-left with y down, so y
    // is subtracted. An offsetX of -40 canvas pixels moves the touch 20 points to the left.
    x = 375.0 / 2.0 + (kLevelMenuButtonX + offsetX) / 2.0;
    y = 667.0 / 2.0 - kLevelMenuButtonY / 2.0;
}

std::string TouchLine(uint64_t frame, const char* phase, double x, double y)
{
    char text[160];
    // The fixed touch id makes "began", "moved" and "ended" lines belong to one finger. The cast
    // matches %llu on platforms where uint64_t is another integer type.
    std::snprintf(text, sizeof text,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":40,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), phase, x, y);
    return text;
}
}

bool AddLevelUiEvents(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites)
{
    GameObject* events = MakeLevelObject(file, kLevelUiEventsLocalID, "UiEvents", kUntagged, nullptr);
    auto* menu = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMenuCanvasLocalID)));
    // A false return undoes nothing: objects made up to that point stay in the builder.
    if (events == nullptr || menu == nullptr)
        return false;
    scripts.Add(*events, kLevelUiEventsLocalID + 2, Ui::UiEventSystem::StaticClass());
    scripts.Add(*events, kLevelUiEventsLocalID + 3, Ui::DesktopInputModule::StaticClass());
    scripts.Add(*events, kLevelUiEventsLocalID + 4, Ui::UiInputSource::StaticClass());
    scripts.Add(*menu, kLevelMenuCanvasLocalID + 5, Ui::CanvasGraphicRaycaster::StaticClass());
    // Scaled with the screen against the design resolution: factor 1 on the player's default screen.
    auto* scaler = InstanceOf<Ui::CanvasScaleController>(scripts.Add(*menu, kLevelMenuCanvasLocalID + 6, Ui::CanvasScaleController::StaticClass()));
    if (scaler == nullptr)
        return false;
    scaler->SetScaleMode(Ui::CanvasScaleMode::ScreenRelative);
    // 750 by 1334 is the 375 by 667 point screen at 2 pixels a point. At factor 1 canvas and
    // screen pixels agree, which ButtonPoint relies on when it only halves canvas values.
    scaler->SetDesignResolution(Managed::OrvanEngine::Vector2{kLevelMenuDesignResolution[0], kLevelMenuDesignResolution[1]});

    auto* column = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelMenuColumnLocalID)));
    GameObject* button = column != nullptr ? MakeRendererObject(file, kLevelMenuButtonLocalID, "MenuButton", *column) : nullptr;
    if (button == nullptr)
        return false;
    // Only its size: the column's layout group places it.
    if (auto* rect = dynamic_cast<UI::RectTransform*>(button->GetTransformPtr()))
        rect->SetSizeDelta(Vector2f(kLevelMenuButtonWidth, kLevelMenuButtonHeight));
    // The logger comes first: a stored call may name only an object loaded before it.
    ScriptingObjectRef logger = scripts.Add(*button, kLevelMenuButtonLocalID + 3, Game::LevelEventLogger::StaticClass());
    // A nine-slice image of the menus' rounded box: its corners and border line keep their size.
    ScriptingObjectRef graphic = scripts.Add(*button, kLevelMenuButtonLocalID + 4, Ui::UiImage::StaticClass());
    if (auto* drawn = InstanceOf<Ui::UiImage>(graphic))
    {
        drawn->tint = Managed::OrvanEngine::Color{0.9f, 0.6f, 0.2f, 1.0f};
        drawn->imageMode = Ui::UiImageMode::NineSlice;
        drawn->sprite = LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(LevelUiBoxSprite(sprites)));
    }
    auto* control = InstanceOf<Ui::UiButton>(scripts.Add(*button, kLevelMenuButtonLocalID + 5, Ui::UiButton::StaticClass()));
    // One check serves the three components: a failed image skipped the block above without an
    // error.
    if (logger == nullptr || graphic == nullptr || control == nullptr)
        return false;
    control->targetGraphic = zorbel::Ref<Ui::UiGraphic>(InstanceOf<Ui::UiGraphic>(graphic));
    AddClickCall(*control, logger);
    return true;
}

std::string LevelMenuButtonInputLines()
{
    double x = 0, y = 0;
    ButtonPoint(0.0, x, y);
    std::string lines = "# The menu button: a tap, then a press that slides off the button before it lifts.\n";
    // The tap lifts two frames after it begins, at 295, one frame before the slide begins at 296,
    // so the shared touch id is never down twice.
    lines += TouchLine(kLevelMenuTapFrame, "began", x, y);
    lines += TouchLine(kLevelMenuTapFrame + 2, "ended", x, y);
    lines += TouchLine(kLevelMenuSlideFrame, "began", x, y);
    // Left by 20 points a frame: off the 50-point-wide button after two frames, and lifted there.
    for (uint64_t i = 1; i <= 2; ++i)
    {
        double slidX = 0, slidY = 0;
        ButtonPoint(-40.0 * static_cast<double>(i), slidX, slidY);
        lines += TouchLine(kLevelMenuSlideFrame + i, "moved", slidX, slidY);
    }
    // From frame 296 the finger moves to 20 points at 297 and 40 at 298, past the button's half
    // width of 25, and lifts there at 299.
    double endX = 0, endY = 0;
    ButtonPoint(-80.0, endX, endY);
    lines += TouchLine(kLevelMenuSlideFrame + 3, "ended", endX, endY);
    return lines;
}
}
