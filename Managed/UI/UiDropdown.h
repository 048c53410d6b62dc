// The dropdown: a selectable that shows the current option of a list (caption text and icon) and, when clicked or
// submitted, opens a pop-up list copied from an inactive template: one toggle item per option, drawn above everything
// by its own canvas, with a full-screen blocker behind it that closes the list. Picking an item sets the value, fires
// the selection event and fades the list out.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiSelectable.h"
#include "Managed/UI/UiTweens.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Managed::OrvanEngine::UI {

class UiImage;
class UiText;
class UiToggle;

class UiDropdownOption final : public System::Object {
    ZORBEL_CLASS(UiDropdownOption, System::Object)
    Ref<System::String> label;
    Ref<Sprite> icon;

    void ctor() { System::Object::ctor(); }
    void ctor(Ref<System::String> text) {
        label = text;
        System::Object::ctor();
    }
    void ctor(Ref<Sprite> image) {
        icon = image;
        System::Object::ctor();
    }
    Ref<System::String> Label() { return label; }
    void SetLabel(Ref<System::String> v) { label = v; }
    Ref<Sprite> Icon() { return icon; }
    void SetIcon(Ref<Sprite> v) { icon = v; }
};

class UiDropdownOptionList final : public System::Object {
    ZORBEL_CLASS(UiDropdownOptionList, System::Object)
    Ref<UiList<Ref<UiDropdownOption>>> entries;

    void ctor();
    Ref<UiList<Ref<UiDropdownOption>>> Entries() { return entries; }
    void SetEntries(Ref<UiList<Ref<UiDropdownOption>>> v) { entries = v; }
};

class UiDropdownEvent final : public Events::OrvanEvent1<int32_t> {
    ZORBEL_CLASS(UiDropdownEvent, Events::OrvanEvent1<int32_t>)
    void ctor() { Events::OrvanEvent1<int32_t>::ctor(); }
};

class UiDropdownItem final : public MonoBehaviour, public PointerEnterReceiver, public CancelReceiver {
    ZORBEL_CLASS(UiDropdownItem, MonoBehaviour)
    Ref<UiText> labelText;
    Ref<UiImage> iconImage;
    Ref<RectTransform> itemRect;
    Ref<UiToggle> itemToggle;

    Ref<UiText> LabelText() { return labelText; }
    void SetLabelText(Ref<UiText> v) { labelText = v; }
    Ref<UiImage> IconImage() { return iconImage; }
    void SetIconImage(Ref<UiImage> v) { iconImage = v; }
    Ref<RectTransform> ItemRect() { return itemRect; }
    void SetItemRect(Ref<RectTransform> v) { itemRect = v; }
    Ref<UiToggle> ItemToggle() { return itemToggle; }
    void SetItemToggle(Ref<UiToggle> v) { itemToggle = v; }

    void HandlePointerEnter(Ref<PointerEventInfo> eventData) override;
    void HandleCancel(Ref<UiSystemEventData> eventData) override;
};

class UiDropdown : public UiSelectable, public PointerClickReceiver, public SubmitReceiver, public CancelReceiver {
    ZORBEL_CLASS(UiDropdown, UiSelectable)
    Ref<RectTransform> listTemplate;
    Ref<UiText> captionLabel;
    Ref<UiImage> captionIcon;
    Ref<UiText> itemLabel;
    Ref<UiImage> itemIcon;
    int32_t selectedIndex;
    Ref<UiDropdownOptionList> optionList;
    Ref<UiDropdownEvent> selectionChanged;
    Ref<GameObject> shownList;
    Ref<GameObject> blocker;
    Ref<UiList<Ref<UiDropdownItem>>> shownItems;
    Ref<TweenRunner<FloatTween>> fadeRunner;
    bool templateValid;

    static inline Ref<UiDropdownOption> emptyOption;
    static constexpr int32_t kListSortingOrder = 30000;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr const char* kListName = "Option List";
    static constexpr const char* kBlockerName = "List Blocker";
    static constexpr const char* kItemPrefix = "Option ";
    static constexpr const char* kItemSeparator = " - ";
    static constexpr const char* kTemplateMissing = "Dropdown has no list template to open.";
    static constexpr const char* kTemplateNoItem = "Dropdown list template needs a toggle below its root object to copy as the option item.";
    static constexpr const char* kItemParentNotRect = "Dropdown list template's option toggle must sit under a rect transform.";
    static constexpr const char* kItemLabelOutside = "Dropdown item label must lie under the template's option toggle.";
    static constexpr const char* kItemIconOutside = "Dropdown item icon must lie under the template's option toggle.";
    static constexpr const char* kSelectionMarker = "Dropdown selection changed";

    void ctor();
    static Ref<UiDropdownOption> EmptyOption();

    Ref<RectTransform> Template() { return listTemplate; }
    void SetTemplate(Ref<RectTransform> v);
    Ref<UiText> CaptionLabel() { return captionLabel; }
    void SetCaptionLabel(Ref<UiText> v);
    Ref<UiImage> CaptionIcon() { return captionIcon; }
    void SetCaptionIcon(Ref<UiImage> v);
    Ref<UiText> ItemLabel() { return itemLabel; }
    void SetItemLabel(Ref<UiText> v);
    Ref<UiImage> ItemIcon() { return itemIcon; }
    void SetItemIcon(Ref<UiImage> v);
    Ref<UiList<Ref<UiDropdownOption>>> Options() { return optionList->entries; }
    void SetOptions(Ref<UiList<Ref<UiDropdownOption>>> v);
    Ref<UiDropdownEvent> SelectionChanged() { return selectionChanged; }
    void SetSelectionChanged(Ref<UiDropdownEvent> v) { selectionChanged = v; }
    int32_t SelectedIndex() { return selectedIndex; }
    void SetSelectedIndex(int32_t v);
    bool IsListShown() { return !zorbel::IsNull(shownList); }
    Ref<GameObject> ShownList() { return shownList; }
    Ref<GameObject> Blocker() { return blocker; }
    Ref<UiList<Ref<UiDropdownItem>>> ShownItems() { return shownItems; }

    void RefreshCaption();
    void AddOptions(Ref<UiList<Ref<UiDropdownOption>>> options);
    void AddOptions(Ref<UiList<Ref<System::String>>> labels);
    void AddOptions(Ref<UiList<Ref<Sprite>>> icons);
    void ClearOptions();

    void ShowList();
    void HideList();
    void ValidateTemplate();
    Ref<UiDropdownItem> AddItem(Ref<UiDropdownOption> option, Ref<UiDropdownItem> itemTemplate);
    void FadeList(float duration, float target);
    void FadeList(float duration, float start, float end);
    void SetListAlpha(float alpha);
    void PickItem(Ref<UiToggle> toggle);
    zorbel::Enumerator DelayedListDestroy(float delay);

    virtual Ref<GameObject> CreateBlocker(Ref<Canvas> rootCanvas);
    virtual void DestroyBlocker(Ref<GameObject> blockerObject);
    virtual Ref<GameObject> CreateListObject(Ref<GameObject> templateObject);
    virtual void DestroyListObject(Ref<GameObject> listObject);
    virtual Ref<UiDropdownItem> CreateItem(Ref<UiDropdownItem> itemTemplate);
    virtual void DestroyItem(Ref<UiDropdownItem>) {}

    void HandlePointerClick(Ref<PointerEventInfo> eventData) override;
    void HandleSubmit(Ref<UiSystemEventData> eventData) override;
    void HandleCancel(Ref<UiSystemEventData> eventData) override;
    void Awake() override;
    void Start() override;
};

void RegisterUiDropdown(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
