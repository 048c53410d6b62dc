// The component that drives UI input once a frame: only the current one (the first enabled) ticks its input
// modules, lets the active one process the frame and keeps the selected object; it raycasts a pointer through
// every enabled raycaster and orders the hits.
#pragma once
#include <cstdint>

#include "Managed/UI/UiEventData.h"
#include "Managed/UI/UiRaycasters.h"

namespace Managed::OrvanEngine::UI {

class UiInputModuleBase;

// The order of the hits of one pointer: negative when a comes first. Float keys put a NaN below every number.
struct RaycastResultOrder {
    static int32_t Compare(const RaycastResult& a, const RaycastResult& b);
    // In place; safe whatever the raycasters' answers (a comparison that is not a strict order only misorders).
    static void Sort(Ref<RaycastResultList> results);
};

class UiEventSystem final : public UiBehaviourBase, public UiSelectionOwner {
    ZORBEL_CLASS(UiEventSystem, UiBehaviourBase)
    Ref<UiList<Ref<UiInputModuleBase>>> inputModules;
    Ref<UiInputModuleBase> activeModule;
    Ref<GameObject> firstSelected;
    bool sendNavigationEvents;
    int32_t dragThresholdPixels;
    Ref<GameObject> selectedObject;
    bool hasFocus;
    bool selectionGuard;
    Ref<UiSystemEventData> defaultEventData;

    static inline Ref<UiList<Ref<UiEventSystem>>> s_EnabledSystems;
    static Ref<UiList<Ref<UiEventSystem>>> EnabledSystems();

    void ctor();
    static Ref<UiEventSystem> get_current();
    // Only a system that is enabled can be made current.
    static void set_current(Ref<UiEventSystem> value);

    bool IsFocused() { return hasFocus; }
    void OnApplicationFocus(bool focus) { hasFocus = focus; }
    bool get_sendNavigationEvents() { return sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { sendNavigationEvents = value; }
    int32_t get_dragThresholdPixels() { return dragThresholdPixels; }
    void set_dragThresholdPixels(int32_t value) { dragThresholdPixels = value; }
    Ref<GameObject> get_firstSelected() { return firstSelected; }
    void set_firstSelected(Ref<GameObject> value) { firstSelected = value; }
    Ref<GameObject> get_selectedObject() { return selectedObject; }
    Ref<UiInputModuleBase> get_activeModule() { return activeModule; }
    bool IsSelecting() { return selectionGuard; }
    Ref<UiSystemEventData> DefaultEventData();

    // Deselect to the old object and select to the new one with the record; refused (logged) from inside them.
    void SetSelectedObject(Ref<GameObject> selected, Ref<System::Object> pointer) override;
    void SetSelectedObject(Ref<GameObject> selected) { SetSelectedObject(selected, Ref<System::Object>(DefaultEventData())); }
    // The active input modules on this object, in component order.
    void UpdateModules();
    // Every enabled raycaster's hits, ordered.
    void RaycastAll(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results);
    bool IsPointerOverObject(int32_t pointerId);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }

    void OnEnable() override;
    void OnDisable() override;
    void Update();
    Ref<System::String> ToString() override;

private:
    void ChangeActiveModule(Ref<UiInputModuleBase> module);
};

void RegisterUiEventSystem(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
