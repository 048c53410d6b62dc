/*
 * Adds a scrolling list of level names and a slider to the settings panel, and writes the touch
 * input that flicks the one and drags the other. The panel is found by its local ID, so it has to
 * be built into the same file first, while the font comes from a separate resources file. Both
 * controls are built the same way: objects from parent to child, then their rects, then the images
 * and scripts, and last the control that refers to them. A missing part returns false up to the
 * public function, which logs a single message.
 */
#include "Tools/SampleData/LevelSettingsScrolling.h"

#include <cstdio>

#include "Game/Mechanics/LevelEventLogger.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/LayoutFitters.h"
#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/LayoutInterfaces.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiMasking.h"
#include "Managed/UI/UiScrollView.h"
#include "Managed/UI/UiSlider.h"
#include "Managed/UI/UiText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"

namespace orvan::sample
{
namespace
{
namespace ScrollingUi = Managed::OrvanEngine::UI;

template<class T>
T* ScrollingInstanceOf(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// Fields such as the scroll view's contentRect hold managed wrappers and not native objects, so
// references to engine objects pass through here.
template<class T>
zorbel::Ref<T> ManagedOf(Object* native)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(native))));
}

// Null when the object has a plain Transform instead of a rect.
UI::RectTransform* RectOf(GameObject& object)
{
    return dynamic_cast<UI::RectTransform*>(object.GetTransformPtr());
}

zorbel::Ref<Managed::OrvanEngine::RectTransform> ManagedRect(GameObject& object)
{
    return ManagedOf<Managed::OrvanEngine::RectTransform>(RectOf(object));
}

// The defaults describe an empty rect at the parent's centre, so callers set just what differs.
// Where the two anchors coincide on an axis, size is the real size; where they are apart, it is
// added to the span between them. In a parent 300 wide with anchors 0 and 1, a size of -20 gives a
// width of 280.
struct RectPlace
{
    Vector2f anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{0.0f, 0.0f}, size{0.0f, 0.0f};
};

void PlaceScrollingRect(GameObject& object, const RectPlace& place)
{
    if (UI::RectTransform* rect = RectOf(object))
    {
        // Anchors and pivot go first, as the size delta and the anchored position are measured
        // against them.
        rect->SetAnchorMin(place.anchorMin);
        rect->SetAnchorMax(place.anchorMax);
        rect->SetPivot(place.pivot);
        rect->SetSizeDelta(place.size);
        rect->SetAnchoredPosition(place.position);
    }
}

// Stretched over the parent, inset by the size delta.
RectPlace Stretched(Vector2f sizeDelta = Vector2f(0.0f, 0.0f))
{
    RectPlace place;
    place.anchorMin = Vector2f(0.0f, 0.0f);
    place.anchorMax = Vector2f(1.0f, 1.0f);
    place.size = sizeDelta;
    return place;
}

// The parameter is a reference to an array of exactly four floats, red, green, blue and alpha, so
// a tint of another length does not compile.
ScrollingUi::UiImage* AddScrollingImage(LevelScripts& scripts, GameObject& object, int64_t localID, const float (&tint)[4])
{
    auto* image = ScrollingInstanceOf<ScrollingUi::UiImage>(scripts.Add(object, localID, ScrollingUi::UiImage::StaticClass()));
    if (image != nullptr)
        image->tint = Managed::OrvanEngine::Color{tint[0], tint[1], tint[2], tint[3]};
    return image;
}

// The row layout of the panel leaves the object where it is put.
bool ExcludeFromPanelRow(LevelScripts& scripts, GameObject& object, int64_t localID)
{
    auto* exclusion = ScrollingInstanceOf<ScrollingUi::LayoutSizeOverride>(
        scripts.Add(object, localID, ScrollingUi::LayoutSizeOverride::StaticClass()));
    if (exclusion == nullptr)
        return false;
    // Without this the panel's row layout would line the object up with the toggles, moving both
    // it and them away from where the touch lines expect them.
    exclusion->excludeFromLayout = true;
    return true;
}

zorbel::Ref<Managed::OrvanEngine::Font> ListFont(SampleFileBuilder& resources)
{
    // Null when the resources hold no font under this ID, in which case the public function builds
    // nothing.
    return ManagedOf<Managed::OrvanEngine::Font>(InstanceIdToObject(resources.InstanceIDOf(kDefaultFontLocalID)));
}

// The ten names, each a row object of four local IDs from firstID: object, rect, renderer, text.
bool AddLevelNames(SampleFileBuilder& file, LevelScripts& scripts, GameObject& content, int64_t firstID,
                   zorbel::Ref<Managed::OrvanEngine::Font> font)
{
    for (int32_t i = 0; i < kLevelListRows; ++i)
    {
        // Called with the list's ID + 30, the first row takes + 30 to + 33 and the tenth + 66 to +
        // 69. The scrollbar starts at + 70, so an eleventh row would run into it.
        const int64_t id = firstID + 4 * i;
        char name[32];
        // Rows count from 0 and the names from 1: "Level 1" to "Level 10".
        std::snprintf(name, sizeof name, "Level %d", i + 1);
        GameObject* row = MakeRendererObject(file, id, "LevelName", content);
        auto* text = row != nullptr ? ScrollingInstanceOf<ScrollingUi::UiText>(scripts.Add(*row, id + 3, ScrollingUi::UiText::StaticClass()))
                                    : nullptr;
        if (text == nullptr)
            return false;
        text->text = Managed::System::String::FromUtf8(name);
        text->tint = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        // The text takes no touches itself, so a drag that starts on a name goes to what lies
        // behind it and scrolls the list.
        text->hitTestable = false;
        text->Settings()->SetFont(font);
        text->Settings()->SetFontSize(kLevelListFontSize);
        text->Settings()->SetAnchor(4);
    }
    return true;
}

bool AddLevelList(SampleFileBuilder& file, LevelScripts& scripts, GameObject& panel, zorbel::Ref<Managed::OrvanEngine::Font> font)
{
    // The IDs from here: the exclusion at + 2, the viewport from + 10, the content from + 20, the
    // rows from + 30, the scrollbar's objects from + 70, the scrollbar script at + 80 and the
    // scroll view at + 90. A script's ID is higher than those of the things it refers to, and a
    // new part has to keep to that.
    const int64_t id = kLevelListLocalID;
    GameObject* list = MakeUiObject(file, id, "LevelList", &panel);
    GameObject* viewport = list != nullptr ? MakeRendererObject(file, id + 10, "LevelViewport", *list) : nullptr;
    GameObject* content = viewport != nullptr ? MakeRendererObject(file, id + 20, "LevelNames", *viewport) : nullptr;
    // The creations above are chained, so content being there means the list and the viewport are
    // as well.
    if (content == nullptr || !ExcludeFromPanelRow(scripts, *list, id + 2))
        return false;
    RectPlace listPlace;
    listPlace.position = Vector2f(kLevelListX, 0.0f);
    listPlace.size = Vector2f(kLevelListWidth, kLevelListHeight);
    PlaceScrollingRect(*list, listPlace);

    // The viewport from the list's top left, so the bar's room comes off its right side.
    RectPlace viewPlace = Stretched();
    viewPlace.pivot = Vector2f(0.0f, 1.0f);
    PlaceScrollingRect(*viewport, viewPlace);
    // The mask hides the rows that have scrolled out of the viewport.
    if (AddScrollingImage(scripts, *viewport, id + 13, kLevelViewportTint) == nullptr ||
        scripts.Add(*viewport, id + 14, ScrollingUi::RectClipMask::StaticClass()) == nullptr)
        return false;

    // The content along the viewport's top, as wide as it and as tall as its rows.
    RectPlace contentPlace;
    contentPlace.anchorMin = Vector2f(0.0f, 1.0f);
    contentPlace.anchorMax = Vector2f(1.0f, 1.0f);
    // With the pivot on the top edge, height that the fitter adds goes downwards and the first row
    // stays at the top.
    contentPlace.pivot = Vector2f(0.5f, 1.0f);
    PlaceScrollingRect(*content, contentPlace);
    auto* names = AddScrollingImage(scripts, *content, id + 23, kLevelNamesTint);
    auto* column = ScrollingInstanceOf<ScrollingUi::VerticalLayoutGroup>(
        scripts.Add(*content, id + 24, ScrollingUi::VerticalLayoutGroup::StaticClass()));
    auto* fitter = ScrollingInstanceOf<ScrollingUi::SizeFitter>(scripts.Add(*content, id + 25, ScrollingUi::SizeFitter::StaticClass()));
    if (names == nullptr || column == nullptr || fitter == nullptr)
        return false;
    column->childAnchor = 1;
    column->itemSpacing = kLevelListRowSpacing;
    column->expandWidth = true;
    // Spare height is not shared out among the rows, which keeps the spacing between them as set
    // above.
    column->expandHeight = false;
    // The rows are given no rect of their own in AddLevelNames, so the group has to size them in
    // both directions.
    column->driveChildWidth = column->driveChildHeight = true;
    fitter->heightFit = 2;
    if (!AddLevelNames(file, scripts, *content, id + 30, font))
        return false;

    // The bar along the list's right edge, its thumb in a sliding area over it.
    GameObject* bar = MakeRendererObject(file, id + 70, "LevelScrollbar", *list);
    GameObject* area = bar != nullptr ? MakeUiObject(file, id + 74, "SlidingArea", bar) : nullptr;
    GameObject* thumb = area != nullptr ? MakeRendererObject(file, id + 76, "Thumb", *area) : nullptr;
    if (thumb == nullptr)
        return false;
    RectPlace barPlace;
    barPlace.anchorMin = Vector2f(1.0f, 0.0f);
    barPlace.anchorMax = Vector2f(1.0f, 1.0f);
    // The pivot on the right edge makes the bar's width extend inwards, so it stays inside the
    // list.
    barPlace.pivot = Vector2f(1.0f, 0.5f);
    // The anchors already span the list's height, so a height of 0 means exactly as tall as the
    // list.
    barPlace.size = Vector2f(kLevelListBarWidth, 0.0f);
    PlaceScrollingRect(*bar, barPlace);
    PlaceScrollingRect(*area, Stretched());
    PlaceScrollingRect(*thumb, Stretched());
    ScrollingUi::UiImage* track = AddScrollingImage(scripts, *bar, id + 73, kLevelBarTint);
    ScrollingUi::UiImage* thumbImage = AddScrollingImage(scripts, *thumb, id + 79, kLevelThumbTint);
    auto* scrollbar = ScrollingInstanceOf<ScrollingUi::UiScrollbar>(scripts.Add(*bar, id + 80, ScrollingUi::UiScrollbar::StaticClass()));
    if (track == nullptr || thumbImage == nullptr || scrollbar == nullptr)
        return false;
    scrollbar->thumb = ManagedRect(*thumb);
    scrollbar->fillDirection = ScrollingUi::UiFillDirection::FromBottom;
    // A press shows on the thumb; the track keeps its tint.
    scrollbar->targetGraphic = zorbel::Ref<ScrollingUi::UiGraphic>(thumbImage);

    // On the list itself and added last, since it refers to the content, the viewport and the
    // scrollbar.
    auto* view = ScrollingInstanceOf<ScrollingUi::UiScrollView>(scripts.Add(*list, id + 90, ScrollingUi::UiScrollView::StaticClass()));
    if (view == nullptr)
        return false;
    view->contentRect = ManagedRect(*content);
    view->viewportRect = ManagedRect(*viewport);
    view->scrollsHorizontally = false;
    view->scrollsVertically = true;
    // Elastic lets the content be pulled past its end and come back, which is what the scripted
    // flick makes use of.
    view->limitMode = ScrollingUi::UiScrollLimit::LimitElastic;
    view->vBar = zorbel::Ref<ScrollingUi::UiScrollbar>(scrollbar);
    // The bar shows when the rows are taller than the viewport, and the viewport then gives up the
    // bar's width plus the gap below.
    view->vBarShow = ScrollingUi::UiScrollbarShow::ShowWhenNeededAndResize;
    view->vBarGap = kLevelListBarGap;
    return true;
}

bool AddSpeedSlider(SampleFileBuilder& file, LevelScripts& scripts, GameObject& panel)
{
    const int64_t id = kLevelSpeedSliderLocalID;
    GameObject* slider = MakeRendererObject(file, id, "SpeedSlider", panel);
    GameObject* fillArea = slider != nullptr ? MakeUiObject(file, id + 10, "FillArea", slider) : nullptr;
    GameObject* fill = fillArea != nullptr ? MakeRendererObject(file, id + 12, "Fill", *fillArea) : nullptr;
    // A child of the slider and not of the fill area, though it is made after the fill: as the
    // later sibling it puts the knob in front of the fill.
    GameObject* handleArea = fill != nullptr ? MakeUiObject(file, id + 20, "HandleArea", slider) : nullptr;
    GameObject* knob = handleArea != nullptr ? MakeRendererObject(file, id + 22, "Knob", *handleArea) : nullptr;
    if (knob == nullptr)
        return false;
    RectPlace sliderPlace;
    sliderPlace.position = Vector2f(kLevelSliderX, 0.0f);
    sliderPlace.size = Vector2f(kLevelSliderWidth, kLevelSliderHeight);
    PlaceScrollingRect(*slider, sliderPlace);
    // Takes half the height away, so the fill is a band through the slider's middle: 20 high in a
    // slider of 40.
    PlaceScrollingRect(*fillArea, Stretched(Vector2f(0.0f, -kLevelSliderHeight / 2.0f)));
    PlaceScrollingRect(*fill, Stretched());
    // Narrower by one knob, half at either end, so the knob's centre can reach both ends of this
    // area without the knob sticking out of the slider.
    PlaceScrollingRect(*handleArea, Stretched(Vector2f(-kLevelKnobWidth, 0.0f)));
    // Once the knob's two horizontal anchors meet at one point, this size delta is its whole
    // width.
    RectPlace knobPlace = Stretched(Vector2f(kLevelKnobWidth, 0.0f));
    PlaceScrollingRect(*knob, knobPlace);

    // Made before the slider's control, whose stored call names it as target.
    ScriptingObjectRef logger = scripts.Add(*slider, id + 4, Game::LevelEventLogger::StaticClass());
    const float trackTint[4] = {0.15f, 0.15f, 0.2f, 1.0f}, fillTint[4] = {0.3f, 0.9f, 0.4f, 1.0f}, knobTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (logger == nullptr || !ExcludeFromPanelRow(scripts, *slider, id + 5) || AddScrollingImage(scripts, *slider, id + 3, trackTint) == nullptr ||
        AddScrollingImage(scripts, *fill, id + 15, fillTint) == nullptr)
        return false;
    ScrollingUi::UiImage* knobImage = AddScrollingImage(scripts, *knob, id + 25, knobTint);
    auto* control = ScrollingInstanceOf<ScrollingUi::UiSlider>(scripts.Add(*slider, id + 30, ScrollingUi::UiSlider::StaticClass()));
    if (knobImage == nullptr || control == nullptr)
        return false;
    // The control works on these two rects, the fill and the knob, and not on the areas that
    // contain them.
    control->fillBar = ManagedRect(*fill);
    control->knob = ManagedRect(*knob);
    control->lowValue = 0.0f;
    control->highValue = kLevelSliderHigh;
    // Values are whole numbers from 0 to kLevelSliderHigh, so a drag reports separate steps and
    // not a continuous stream.
    control->integerSteps = true;
    control->targetGraphic = zorbel::Ref<ScrollingUi::UiGraphic>(knobImage);
    zorbel::Ref<Managed::OrvanEngine::Events::StoredCall> call = zorbel::New<Managed::OrvanEngine::Events::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(logger)));
    // Each step the knob is dragged through hands its value on.
    call->methodName = Managed::System::String::FromUtf8(Game::LevelEventLogger::ValueEvent);
    // Passes the slider's new value to the logger, where the toggles' calls pass nothing.
    call->mode = Managed::OrvanEngine::Events::StoredCallMode::FromEvent;
    control->valueChanged->storedCallGroup->calls->Add(call);
    return true;
}

// Takes a point relative to the panel's centre, in canvas pixels with y upwards. The finger is a
// parameter so that the flick and the drag are separate touches.
std::string ScrollingTouchLine(uint64_t frame, int finger, const char* phase, double panelX, double panelY)
{
    // Window points, from the top-left, on the 375 by 667 point screen (2 pixels a point, canvas pixels the screen's
    // at the level's zoom).
    const double x = 375.0 / 2.0 + (kLevelSettingsPanelX + panelX) / 2.0;
    // The sign turns because window y grows downwards: 100 canvas pixels up is 50 points less
    // here, and 100 to the right is 50 points more in x.
    const double y = 667.0 / 2.0 - (kLevelSettingsPanelY + panelY) / 2.0;
    char text[160];
    std::snprintf(text, sizeof text, "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":%d,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
        static_cast<unsigned long long>(frame), finger, phase, x, y);
    return text;
}
}

bool AddLevelSettingsScrolling(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources)
{
    auto* panel = dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(kLevelSettingsPanelLocalID)));
    zorbel::Ref<Managed::OrvanEngine::Font> font = ListFont(resources);
    // Evaluated left to right: nothing is built without the panel and the font, and the slider is
    // not tried once the list has failed.
    const bool made = panel != nullptr && font && AddLevelList(file, scripts, *panel, font) && AddSpeedSlider(file, scripts, *panel);
    if (!made)
        ErrorString("The level's settings list and slider could not be made");
    return made;
}

std::string LevelSettingsScrollingInputLines()
{
    std::string lines = "# The settings panel's list: a flick up past its end. Its slider: the knob dragged right.\n";
    // Starts as far below the panel's centre as the moves will climb, so the last one ends at 0.
    // With 5 moves of 10 it runs from -50 over -40 up to 0.
    const float flickStart = -kLevelFlickStep * kLevelFlickMoves;
    lines += ScrollingTouchLine(kLevelFlickFrame, 42, "began", kLevelListX, flickStart);
    for (int32_t i = 1; i <= kLevelFlickMoves; ++i)
        lines += ScrollingTouchLine(kLevelFlickFrame + i, 42, "moved", kLevelListX, flickStart + kLevelFlickStep * i);
    // Lifts one frame after the last move and at the same height, so the lift itself adds no
    // distance.
    lines += ScrollingTouchLine(kLevelFlickFrame + kLevelFlickMoves + 1, 42, "ended", kLevelListX, 0.0);
    // Has to come down on the knob where it stands at the start, as the moves are steps from this
    // point.
    lines += ScrollingTouchLine(kLevelKnobDragFrame, 43, "began", kLevelSliderLowX, 0.0);
    for (int32_t i = 1; i <= kLevelKnobMoves; ++i)
        lines += ScrollingTouchLine(kLevelKnobDragFrame + i, 43, "moved", kLevelSliderLowX + kLevelKnobStep * i, 0.0);
    // Lifts where the last move ended: with 3 moves of 20 that is 60 right of the start, on the
    // fourth frame after the press.
    lines += ScrollingTouchLine(kLevelKnobDragFrame + kLevelKnobMoves + 1, 43, "ended", kLevelSliderLowX + kLevelKnobStep * kLevelKnobMoves, 0.0);
    return lines;
}
}
