/*
 * Runs a dropdown: it keeps the options and the selected index, mirrors the choice in the caption,
 * and opens a list of toggles on click or submit. ShowList validates the template until that has
 * succeeded, clones it, adds an item per option, lays the items out, fades the list in and puts a
 * blocker behind it. Picking an item, cancelling or pressing the blocker leads to HideList, which
 * fades the list out and has it destroyed after a delay. A non-null shownList marks the list as
 * open and makes further ShowList calls return at once.
 */
#include "Managed/UI/UiDropdown.h"

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasGraphicRaycaster.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"

namespace Managed::OrvanEngine::UI {

namespace dropdown_detail {
Ref<System::String> Text(const char* s) { return System::String::FromUtf8(s); }

void LogDropdownError(const char* message, Ref<Object> context) {
    Debug::LogError(Ref<System::Object>(Text(message)), context);
}

bool SameTransform(Ref<Transform> a, Ref<Transform> b) {
    return Object::EngineObjectCompare(Ref<Object>(a.Get()), Ref<Object>(b.Get()));
}

// The component of type T on the copy's counterpart of `original`, a transform at or below templateRoot: the same
// path of sibling indices below copyRoot. None when the copy has no such object.
template<class T>
Ref<T> CounterpartIn(Ref<Transform> templateRoot, Ref<Transform> copyRoot, Ref<Component> original) {
    // An item without a label or icon has nothing to look up, so the copy's reference stays empty
    // too.
    if (!Object::EngineObjectIsAlive(original.Get())) return nullptr;
    std::vector<int32_t> path;
    // Climbs from the original to the template root and notes sibling indices, deepest first. A
    // label that is the second child of the root's first child gives 1, 0; the walk down reads
    // this backwards as 0, 1.
    for (Ref<Transform> t = original->get_transform(); !SameTransform(t, templateRoot); t = t->get_parent()) {
        // Reaching the top without meeting templateRoot means the original lies outside the
        // template, so it has no counterpart.
        if (zorbel::IsNull(t->get_parent())) return nullptr;
        path.push_back(t->GetSiblingIndex());
    }
    Ref<Transform> at = copyRoot;
    for (auto i = path.rbegin(); i != path.rend(); ++i) {
        if (*i >= at->get_childCount()) return nullptr;
        at = at->GetChild(*i);
    }
    return at->get_gameObject()->GetComponent<T>();
}
// The player's copy of an item can drop its references to the scripts of the copied hierarchy (the toggle, the
// label, the icon) or leave them on dead objects: take each again from the copy where the original has it.
void RepairCopiedItem(Ref<UiDropdownItem> copy, Ref<UiDropdownItem> original) {
    if (!Object::EngineObjectIsAlive(original.Get()) || !Object::EngineObjectIsAlive(copy.Get())) return;
    Ref<Transform> from = original->get_transform(), to = copy->get_transform();
    // The rect is taken from the copy's own transform in every case, while the three script
    // references below are replaced only if they are not alive.
    copy->itemRect = zorbel::As<RectTransform>(Ref<System::Object>(to.Get()));
    if (!Object::EngineObjectIsAlive(copy->itemToggle.Get()))
        copy->itemToggle = CounterpartIn<UiToggle>(from, to, Ref<Component>(original->itemToggle.Get()));
    if (!Object::EngineObjectIsAlive(copy->labelText.Get()))
        copy->labelText = CounterpartIn<UiText>(from, to, Ref<Component>(original->labelText.Get()));
    if (!Object::EngineObjectIsAlive(copy->iconImage.Get()))
        copy->iconImage = CounterpartIn<UiImage>(from, to, Ref<Component>(original->iconImage.Get()));
}
}  // namespace dropdown_detail

namespace ddd = dropdown_detail;

// The list has to exist from the start, because the dropdown calls Count and Add on it without a
// null test.
void UiDropdownOptionList::ctor() {
    entries = zorbel::New<UiList<Ref<UiDropdownOption>>>();
    System::Object::ctor();
}

// --- item -------------------------------------------------------------------------------------------------------

void UiDropdownItem::HandlePointerEnter(Ref<PointerEventInfo>) {
    // Hovering moves the event system's selection, so the pointer and keyboard navigation act on
    // the same item.
    if (Ref<UiEventSystem> system = UiEventSystem::get_current(); !zorbel::IsNull(system)) system->SetSelectedObject(get_gameObject());
}

// An item holds no link to its dropdown and finds it by searching up the hierarchy. This relies on
// the open list being parented where the template is, below the dropdown.
void UiDropdownItem::HandleCancel(Ref<UiSystemEventData>) {
    Ref<UiDropdown> dropdown = get_gameObject()->GetComponentInParent<UiDropdown>();
    if (!zorbel::IsNull(dropdown)) dropdown->HideList();
}

// --- dropdown ---------------------------------------------------------------------------------------------------

void UiDropdown::ctor() {
    // fadeRunner is not created here but in Awake, where it is given this component to run its
    // coroutines on.
    optionList = zorbel::New<UiDropdownOptionList>();
    selectionChanged = zorbel::New<UiDropdownEvent>();
    shownItems = zorbel::New<UiList<Ref<UiDropdownItem>>>();
    UiSelectable::ctor();
}

// One blank option shared through a static field. It must only be read, since a change would show
// in the caption of each dropdown without options.
Ref<UiDropdownOption> UiDropdown::EmptyOption() {
    if (zorbel::IsNull(emptyOption)) emptyOption = zorbel::New<UiDropdownOption>();
    return emptyOption;
}

void UiDropdown::SetTemplate(Ref<RectTransform> v) {
    listTemplate = v;
    RefreshCaption();
}

void UiDropdown::SetCaptionLabel(Ref<UiText> v) {
    captionLabel = v;
    RefreshCaption();
}

void UiDropdown::SetCaptionIcon(Ref<UiImage> v) {
    captionIcon = v;
    RefreshCaption();
}

void UiDropdown::SetItemLabel(Ref<UiText> v) {
    itemLabel = v;
    RefreshCaption();
}

void UiDropdown::SetItemIcon(Ref<UiImage> v) {
    itemIcon = v;
    RefreshCaption();
}

// Keeps the given list itself, not a copy. If the caller changes that list later, the caption
// follows only at the next refresh. The list must not be null, as the refresh counts it right
// away.
void UiDropdown::SetOptions(Ref<UiList<Ref<UiDropdownOption>>> v) {
    optionList->entries = v;
    RefreshCaption();
}

void UiDropdown::SetSelectedIndex(int32_t v) {
    const int32_t count = Options()->get_Count();
    // While playing, choosing the current index again raises no event, and neither does a choice
    // with no options. Outside play mode this shortcut is not taken.
    if (Application::get_isPlaying() && (v == selectedIndex || count == 0)) return;
    // With three options, 7 becomes 2 and -1 becomes 0.
    selectedIndex = Mathf::Clamp(v, 0, count - 1);
    // The caption is updated before the event goes out, so listeners already find the new text.
    RefreshCaption();
    UISystemProfilerApi::AddMarker(ddd::Text(kSelectionMarker), Ref<Object>(this));
    selectionChanged->Invoke(selectedIndex);
}

void UiDropdown::RefreshCaption() {
    Ref<UiList<Ref<UiDropdownOption>>> options = Options();
    Ref<UiDropdownOption> option = EmptyOption();
    // The index is clamped only for reading: with three options and a stored index of 5, the
    // caption shows option 2 and selectedIndex stays 5. With no options, the blank one is shown.
    if (options->get_Count() > 0) option = options->get_Item(Mathf::Clamp(selectedIndex, 0, options->get_Count() - 1));
    if (!zorbel::IsNull(captionLabel))
        captionLabel->SetText(zorbel::IsNull(option->label) ? System::String::Empty() : option->label);
    if (!zorbel::IsNull(captionIcon)) {
        captionIcon->SetSprite(option->icon);
        // An icon without a sprite is switched off instead of drawing an empty image.
        captionIcon->set_enabled(!zorbel::IsNull(captionIcon->GetSprite()));
    }
}

// Appends to the options already there and leaves the selected index alone. As in the two
// overloads below, the caption is refreshed once after the loop, not per option.
void UiDropdown::AddOptions(Ref<UiList<Ref<UiDropdownOption>>> options) {
    for (int32_t i = 0; i < options->get_Count(); ++i) Options()->Add(options->get_Item(i));
    RefreshCaption();
}

void UiDropdown::AddOptions(Ref<UiList<Ref<System::String>>> labels) {
    for (int32_t i = 0; i < labels->get_Count(); ++i) Options()->Add(zorbel::New<UiDropdownOption>(labels->get_Item(i)));
    RefreshCaption();
}

void UiDropdown::AddOptions(Ref<UiList<Ref<Sprite>>> icons) {
    for (int32_t i = 0; i < icons->get_Count(); ++i) Options()->Add(zorbel::New<UiDropdownOption>(icons->get_Item(i)));
    RefreshCaption();
}

// selectedIndex keeps its value; the caption goes blank because RefreshCaption falls back to the
// empty option.
void UiDropdown::ClearOptions() {
    Options()->Clear();
    RefreshCaption();
}

void UiDropdown::Awake() {
    UiSelectable::Awake();
    fadeRunner = zorbel::New<TweenRunner<FloatTween>>();
    fadeRunner->Init(Ref<MonoBehaviour>(this));
    if (!zorbel::IsNull(captionIcon)) captionIcon->set_enabled(!zorbel::IsNull(captionIcon->GetSprite()));
    // The template serves only as a model for the clones, so it stays hidden outside validation
    // and opening.
    if (!zorbel::IsNull(listTemplate)) listTemplate->get_gameObject()->SetActive(false);
}

void UiDropdown::Start() {
    UiSelectable::Start();
    RefreshCaption();
}

void UiDropdown::HandlePointerClick(Ref<PointerEventInfo>) { ShowList(); }
void UiDropdown::HandleSubmit(Ref<UiSystemEventData>) { ShowList(); }
void UiDropdown::HandleCancel(Ref<UiSystemEventData>) { HideList(); }

// Checks the template and equips it for cloning. Success is remembered in templateValid, so the
// work is done once; a failure is logged and tested again at the next attempt to open.
void UiDropdown::ValidateTemplate() {
    templateValid = false;
    if (zorbel::IsNull(listTemplate)) {
        ddd::LogDropdownError(kTemplateMissing, Ref<Object>(this));
        return;
    }
    Ref<GameObject> templateObject = listTemplate->get_gameObject();
    // Awake switched the template off; it is switched on for the search below, and both ways out
    // from here switch it off again.
    templateObject->SetActive(true);
    Ref<UiToggle> toggle = listTemplate->get_gameObject()->GetComponentInChildren<UiToggle>();
    templateValid = true;
    const char* problem = nullptr;
    // The order matters: the later tests use the toggle, so the null test comes first. The toggle
    // must lie below the template root, as the root is the list and not an item. Its parent must
    // be a RectTransform because ShowList measures it as the content area. Label and icon must lie
    // inside the toggle, or copying the item would not copy them.
    if (zorbel::IsNull(toggle) || ddd::SameTransform(toggle->get_transform(), Ref<Transform>(listTemplate.Get())))
        problem = kTemplateNoItem;
    else if (zorbel::IsNull(zorbel::As<RectTransform>(Ref<System::Object>(toggle->get_transform()->get_parent().Get()))))
        problem = kItemParentNotRect;
    else if (!zorbel::IsNull(itemLabel) && !itemLabel->get_transform()->IsChildOf(toggle->get_transform()))
        problem = kItemLabelOutside;
    else if (!zorbel::IsNull(itemIcon) && !itemIcon->get_transform()->IsChildOf(toggle->get_transform()))
        problem = kItemIconOutside;
    if (problem != nullptr) {
        ddd::LogDropdownError(problem, Ref<Object>(listTemplate.Get()));
        templateValid = false;
        templateObject->SetActive(false);
        return;
    }
    // The component is added to the template itself, so clones bring it along. The label and icon
    // may be null here; AddItem then skips them.
    Ref<UiDropdownItem> item = toggle->get_gameObject()->AddComponent<UiDropdownItem>();
    item->labelText = itemLabel;
    item->iconImage = itemIcon;
    item->itemToggle = toggle;
    item->itemRect = zorbel::As<RectTransform>(Ref<System::Object>(toggle->get_transform().Get()));
    Ref<Canvas> canvas = GetOrAddComponent<Canvas>(templateObject);
    // Its own sorting order lifts the list above the rest of the UI, and CreateBlocker places the
    // blocker one step below it.
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    // A nested canvas needs its own raycaster for its items to receive the pointer. The
    // CanvasGroup supplies the alpha that FadeList animates.
    GetOrAddComponent<CanvasGraphicRaycaster>(templateObject);
    GetOrAddComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    templateValid = true;
}

void UiDropdown::ShowList() {
    // shownList stays set while a closing list waits for its destruction, so a click during the
    // fade-out does not open a second one.
    if (!IsActive() || !IsInteractive() || !zorbel::IsNull(shownList)) return;
    if (!templateValid) {
        ValidateTemplate();
        if (!templateValid) return;
    }
    // This canvas gives the bounds for the on-screen test and becomes the blocker's parent;
    // without one nothing is opened.
    Ref<Canvas> rootCanvas = get_gameObject()->GetComponentInParent<Canvas>();
    if (zorbel::IsNull(rootCanvas)) return;

    Ref<GameObject> templateObject = listTemplate->get_gameObject();
    templateObject->SetActive(true);
    shownList = CreateListObject(templateObject);
    shownList->set_name(ddd::Text(kListName));
    shownList->SetActive(true);
    Ref<RectTransform> listRect = zorbel::As<RectTransform>(Ref<System::Object>(shownList->get_transform().Get()));
    // Passing false keeps the local layout values, so under the same parent the clone appears
    // where the template was placed.
    listRect->SetParent(listTemplate->get_parent(), false);

    Ref<UiDropdownItem> itemTemplate = shownList->GetComponentInChildren<UiDropdownItem>();
    // The clone's item comes first, since everything below reads its rect and the items are copied
    // from it in turn.
    ddd::RepairCopiedItem(itemTemplate, listTemplate->get_gameObject()->GetComponentInChildren<UiDropdownItem>());
    Ref<RectTransform> itemTemplateRect = itemTemplate->itemRect;
    itemTemplateRect->get_gameObject()->SetActive(true);
    Ref<RectTransform> content = zorbel::As<RectTransform>(Ref<System::Object>(itemTemplateRect->get_parent().Get()));

    const Rect itemArea = itemTemplateRect->get_rect();
    const Rect contentArea = content->get_rect();
    const Vector3 itemPosition = itemTemplateRect->get_localPosition();
    // These are the margins between the item and the edges of the content. With a content area
    // from -14 to 14 and an item from -10 to 10 at local y 0, offsetMin.y is -10 + 14 = 4 and
    // offsetMax.y is 10 - 14 = -4.
    const Vector2 offsetMin{itemArea.m_XMin - contentArea.m_XMin + itemPosition.x, itemArea.m_YMin - contentArea.m_YMin + itemPosition.y};
    const Vector2 offsetMax{itemArea.get_xMax() - contentArea.get_xMax() + itemPosition.x,
                            itemArea.get_yMax() - contentArea.get_yMax() + itemPosition.y};
    const Vector2 itemSize{itemArea.get_width(), itemArea.m_Height};

    shownItems->Clear();
    Ref<UiToggle> previous;
    Ref<UiList<Ref<UiDropdownOption>>> options = Options();
    for (int32_t i = 0; i < options->get_Count(); ++i) {
        Ref<UiDropdownItem> item = AddItem(options->get_Item(i), itemTemplate);
        if (zorbel::IsNull(item)) continue;
        Ref<UiToggle> toggle = item->itemToggle;
        // Set before the listener is attached, so marking the current choice does not count as a
        // pick. An index outside the options marks no item.
        toggle->SetSwitchedOn(i == selectedIndex);
        Ref<UiDropdown> self(this);
        // The new value is ignored on purpose: clicking the chosen item switches it off, and that
        // has to count as a pick as well.
        toggle->ValueChanged()->AddListener(Events::EventAction<bool>::FromLambda([self, toggle](bool) { self->PickItem(toggle); }));
        // Puts the selection on the current choice, so keyboard navigation begins there.
        if (toggle->SwitchedOn()) toggle->Select();
        if (!zorbel::IsNull(previous)) {
            // Links neighbours in pairs: down and right lead on, up and left lead back. For items
            // A, B and C, B gets its links to A in one pass and those to C in the next, so the
            // settings must be read back and extended, not built anew.
            Navigation before = previous->NavigationSettings();
            Navigation after = toggle->NavigationSettings();
            before.m_Mode = UiNavigationMode::NavExplicit;
            after.m_Mode = UiNavigationMode::NavExplicit;
            before.m_SelectOnDown = Ref<UiSelectable>(toggle.Get());
            before.m_SelectOnRight = Ref<UiSelectable>(toggle.Get());
            after.m_SelectOnLeft = Ref<UiSelectable>(previous.Get());
            after.m_SelectOnUp = Ref<UiSelectable>(previous.Get());
            previous->SetNavigationSettings(before);
            toggle->SetNavigationSettings(after);
        }
        previous = toggle;
    }

    const int32_t count = shownItems->get_Count();
    Vector2 contentSize = content->get_sizeDelta();
    // Margin, items, margin: with the margins 4 and -4 from above and three items of height 20,
    // this gives 4 + 60 + 4 = 68.
    contentSize.y = offsetMin.y + itemSize.y * static_cast<float>(count) - offsetMax.y;
    content->set_sizeDelta(contentSize);

    // Shrinks a list that is taller than its content: at 150 against 68, 82 is taken off. A list
    // shorter than its content keeps its height.
    const float extra = listRect->get_rect().m_Height - content->get_rect().m_Height;
    if (extra > 0.0f) {
        Vector2 size = listRect->get_sizeDelta();
        size.y -= extra;
        listRect->set_sizeDelta(size);
    }

    // Keep the list on screen: flip it on an axis where a corner leaves the root canvas.
    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
    // The corners arrive in world space and are converted to the canvas's local space below, where
    // they can be compared with its rect.
    listRect->GetWorldCorners(corners);
    Ref<RectTransform> rootRect = zorbel::As<RectTransform>(Ref<System::Object>(rootCanvas->get_transform().Get()));
    const Rect rootArea = rootRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis) {
        for (int32_t c = 0; c < 4; ++c) {
            const Vector3 local = rootRect->InverseTransformPoint((*corners)[c]);
            const float value = axis == 0 ? local.x : local.y;
            const float low = axis == 0 ? rootArea.m_XMin : rootArea.m_YMin;
            const float high = axis == 0 ? rootArea.get_xMax() : rootArea.get_yMax();
            // One corner outside is enough. The break leaves only the corner loop, so an axis is
            // flipped at most once and the other axis is still tested.
            if (value < low || value > high) {
                RectTransformUtility::MirrorLayoutOnAxis(listRect, axis, false, false);
                break;
            }
        }
    }

    // Anchors the items to the bottom edge of the content, so that their positions count upwards
    // from there whatever anchors the template had.
    for (int32_t j = 0; j < count; ++j) {
        Ref<RectTransform> rect = shownItems->get_Item(j)->itemRect;
        Vector2 anchorMin = rect->get_anchorMin(), anchorMax = rect->get_anchorMax();
        anchorMin.y = 0.0f;
        anchorMax.y = 0.0f;
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        Vector2 position = rect->get_anchoredPosition();
        // The first option goes on top. With margin 4, height 20, three items and a pivot of 0.5,
        // item 0 lands at 4 + 40 + 10 = 54 and item 2 at 4 + 0 + 10 = 14.
        position.y = offsetMin.y + itemSize.y * static_cast<float>(count - 1 - j) + itemSize.y * rect->get_pivot().y;
        rect->set_anchoredPosition(position);
        Vector2 size = rect->get_sizeDelta();
        size.y = itemSize.y;
        rect->set_sizeDelta(size);
    }

    FadeList(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    // The item template stays in the content as an inactive child. PickItem counts on it being
    // there, so it must not be destroyed.
    itemTemplate->get_gameObject()->SetActive(false);
    // Comes after the list is set up, because CreateBlocker reads the sorting layer and order from
    // the canvas of shownList.
    blocker = CreateBlocker(rootCanvas);
}

Ref<UiDropdownItem> UiDropdown::AddItem(Ref<UiDropdownOption> option, Ref<UiDropdownItem> itemTemplate) {
    Ref<UiDropdownItem> item = CreateItem(itemTemplate);
    if (zorbel::IsNull(item)) return nullptr;
    item->itemRect->SetParent(itemTemplate->itemRect->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    // The number is the count before this item is added, so the first item gets 0. The separator
    // and label follow only if the option has a label.
    std::string name = std::string(kItemPrefix) + std::to_string(shownItems->get_Count());
    if (!zorbel::IsNull(option->label)) name += std::string(kItemSeparator) + option->label->ToUtf8();
    item->get_gameObject()->set_name(ddd::Text(name.c_str()));
    if (!zorbel::IsNull(item->itemToggle)) item->itemToggle->SetSwitchedOn(false);
    if (!zorbel::IsNull(item->labelText)) item->labelText->SetText(option->label);
    if (!zorbel::IsNull(item->iconImage)) {
        item->iconImage->SetSprite(option->icon);
        item->iconImage->set_enabled(!zorbel::IsNull(item->iconImage->GetSprite()));
    }
    // Added last, so shownItems holds only items that were created; ShowList derives the content
    // height from this count.
    shownItems->Add(item);
    return item;
}

// Builds an invisible button over the whole canvas, just below the list, so that a press outside
// the list closes it.
Ref<GameObject> UiDropdown::CreateBlocker(Ref<Canvas> rootCanvas) {
    Ref<GameObject> made = zorbel::New<GameObject>(ddd::Text(kBlockerName));
    Ref<RectTransform> rect = made->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->get_transform(), false);
    // Anchors at opposite corners with a zero size delta stretch the rect to the full size of its
    // parent.
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    Ref<Canvas> canvas = made->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    Ref<Canvas> listCanvas = shownList->GetComponent<Canvas>();
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    // On the same layer and one step lower, the blocker covers the rest of the canvas but leaves
    // the list's items on top.
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    made->AddComponent<CanvasGraphicRaycaster>();
    made->AddComponent<CanvasRenderer>();
    Ref<UiImage> image = made->AddComponent<UiImage>();
    // The image is fully transparent but still has to exist, as it is the graphic the raycaster
    // hits.
    image->SetTint(Color{0.0f, 0.0f, 0.0f, 0.0f});
    Ref<UiButton> button = made->AddComponent<UiButton>();
    button->ClickEvent()->AddListener(Events::EventAction<>::Bind<&UiDropdown::HideList>(this));
    return made;
}

void UiDropdown::DestroyBlocker(Ref<GameObject> blockerObject) { Object::Destroy(Ref<Object>(blockerObject.Get())); }

Ref<GameObject> UiDropdown::CreateListObject(Ref<GameObject> templateObject) { return Object::Instantiate<GameObject>(templateObject); }

void UiDropdown::DestroyListObject(Ref<GameObject> listObject) {
    if (!zorbel::IsNull(listObject)) Object::Destroy(Ref<Object>(listObject.Get()));
}

Ref<UiDropdownItem> UiDropdown::CreateItem(Ref<UiDropdownItem> itemTemplate) {
    Ref<UiDropdownItem> item = Object::Instantiate<UiDropdownItem>(itemTemplate);
    // AddItem uses the item's rect, toggle, label and icon straight afterwards, so they are
    // repaired before the item is returned.
    if (!zorbel::IsNull(item)) ddd::RepairCopiedItem(item, itemTemplate);
    return item;
}

// The list lives on until its fade is over, but the blocker goes at once, so the rest of the UI
// reacts again during the fade. Selection then returns to the dropdown itself.
void UiDropdown::HideList() {
    if (!zorbel::IsNull(shownList)) {
        FadeList(kFadeSeconds, 0.0f);
        // The wait equals the fade time, and a coroutine needs an active component to run on.
        if (IsActive()) StartCoroutine(Ref<System::Collections::IEnumerator>(DelayedListDestroy(kFadeSeconds)));
    }
    if (!zorbel::IsNull(blocker)) DestroyBlocker(blocker);
    blocker = nullptr;
    Select();
}

zorbel::Enumerator UiDropdown::DelayedListDestroy(float delay) {
    // Waits in real time, just as the fade ignores the time scale, so both take equally long even
    // when the game is paused.
    co_yield Ref<System::Object>(zorbel::New<WaitForRealSeconds>(delay));
    for (int32_t i = 0; i < shownItems->get_Count(); ++i) {
        Ref<UiDropdownItem> item = shownItems->get_Item(i);
        // Items may have been destroyed during the wait, for example with their scene, so each is
        // tested before it is destroyed.
        if (Object::EngineObjectIsAlive(item.Get())) DestroyItem(item);
    }
    shownItems->Clear();
    if (Object::EngineObjectIsAlive(shownList.Get())) DestroyListObject(shownList);
    // Only now can ShowList open a new list.
    shownList = nullptr;
}

void UiDropdown::FadeList(float duration, float target) {
    if (zorbel::IsNull(shownList)) return;
    Ref<CanvasGroup> group = shownList->GetComponent<CanvasGroup>();
    if (zorbel::IsNull(group)) return;
    // Starts from the current alpha, so closing a list that is still fading in carries on from
    // there without a jump.
    FadeList(duration, group->get_alpha(), target);
}

void UiDropdown::FadeList(float duration, float start, float end) {
    if (Mathf::Approximately(start, end)) return;
    FloatTween tween{};
    tween.duration = duration;
    tween.startValue = start;
    tween.targetValue = end;
    tween.ignoreTimeScale = true;
    tween.AddOnChangedCallback(Events::EventAction<float>::Bind<&UiDropdown::SetListAlpha>(this));
    fadeRunner->StartTween(tween);
}

void UiDropdown::SetListAlpha(float alpha) {
    // The tween can still report a value when the list is already gone, so both the list and its
    // group are tested.
    if (zorbel::IsNull(shownList)) return;
    if (Ref<CanvasGroup> group = shownList->GetComponent<CanvasGroup>(); !zorbel::IsNull(group)) group->set_alpha(alpha);
}

void UiDropdown::PickItem(Ref<UiToggle> toggle) {
    // A click on the option already chosen has just switched its toggle off; it is switched on
    // again before the list closes.
    if (!toggle->SwitchedOn()) toggle->SetSwitchedOn(true);
    Ref<Transform> parent = toggle->get_transform()->get_parent();
    // Stays -1 if the toggle is not found. The template at child 0 also gives -1, so neither case
    // changes the selection.
    int32_t index = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i) {
        if (ddd::SameTransform(parent->GetChild(i), toggle->get_transform())) {
            // Pinned: the first child is the inactive item template.
            index = i - 1;
            break;
        }
    }
    if (index < 0) return;
    // The child at position 2 is option 1. Listeners run inside this call, before the list begins
    // to close.
    SetSelectedIndex(index);
    HideList();
}

// In these tables, fields with SerializeField hold the authored settings. The state of an open
// list, such as shownList, blocker and shownItems, is registered without it and exists only at run
// time.
ZORBEL_CLASS_BEGIN(UiDropdownOption, "OrvanEngine.UI", "UiDropdownOption", UiPackageImage)
    ZORBEL_FIELD(label, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(icon, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiDropdownOptionList, "OrvanEngine.UI", "UiDropdownOptionList", UiPackageImage)
    ZORBEL_FIELD(entries, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiDropdownEvent, "OrvanEngine.UI", "UiDropdownEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiDropdownItem, "OrvanEngine.UI", "UiDropdownItem", UiPackageImage)
    ZORBEL_IMPLEMENTS(PointerEnterReceiver)
    ZORBEL_IMPLEMENTS(CancelReceiver)
    ZORBEL_FIELD(labelText, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(iconImage, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(itemRect, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(itemToggle, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(HandlePointerEnter, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleCancel, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiDropdown, "OrvanEngine.UI", "UiDropdown", UiPackageImage)
    ZORBEL_IMPLEMENTS(PointerClickReceiver)
    ZORBEL_IMPLEMENTS(SubmitReceiver)
    ZORBEL_IMPLEMENTS(CancelReceiver)
    ZORBEL_FIELD(listTemplate, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(captionLabel, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(captionIcon, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(itemLabel, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(itemIcon, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(selectedIndex, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(optionList, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(selectionChanged, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(shownList, zorbel::kPrivate)
    ZORBEL_FIELD(blocker, zorbel::kPrivate)
    ZORBEL_FIELD(shownItems, zorbel::kPrivate)
    ZORBEL_FIELD(fadeRunner, zorbel::kPrivate)
    ZORBEL_FIELD(templateValid, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(emptyOption, zorbel::kPrivate)
    ZORBEL_METHOD(ShowList, zorbel::kPublic)
    ZORBEL_METHOD(HideList, zorbel::kPublic)
    ZORBEL_METHOD(SetListAlpha, zorbel::kPrivate)
    ZORBEL_METHOD(HandlePointerClick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSubmit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleCancel, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Awake, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiDropdown(zorbel::ImageBuilder& b) {
    b.Add<UiDropdownOption>();
    b.Add<UiDropdownOptionList>();
    b.Add<UiDropdownEvent>();
    b.Add<UiDropdownItem>();
    b.Add<UiDropdown>();
    // The two list instantiations are registered by hand next to the classes; a field with a new
    // element type would need its own line here.
    b.AddGenericInstance<UiList<Ref<UiDropdownOption>>>();
    b.AddGenericInstance<UiList<Ref<UiDropdownItem>>>();
}

}  // namespace Managed::OrvanEngine::UI
