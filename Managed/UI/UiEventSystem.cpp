#include "Managed/UI/UiEventSystem.h"

#include <cmath>
#include <string>

#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiConstants.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiInputModules.h"

namespace Managed::OrvanEngine::UI {

namespace event_system_detail {

int32_t Greater(int32_t a, int32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Ascending, with a NaN below every number and equal to another NaN.
int32_t FloatOrder(float a, float b) {
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace event_system_detail

int32_t RaycastResultOrder::Compare(const RaycastResult& a, const RaycastResult& b) {
    namespace d = event_system_detail;
    if (a.raycaster != b.raycaster) {
        Ref<Camera> aCamera = a.raycaster ? a.raycaster->get_eventCamera() : Ref<Camera>();
        Ref<Camera> bCamera = b.raycaster ? b.raycaster->get_eventCamera() : Ref<Camera>();
        if (aCamera && bCamera) {
            const float aDepth = aCamera->get_depth(), bDepth = bCamera->get_depth();
            if (aDepth != bDepth) return aDepth < bDepth ? 1 : -1;
        }
        const int32_t aSort = a.raycaster ? a.raycaster->get_sortOrderPriority() : INT32_MIN;
        const int32_t bSort = b.raycaster ? b.raycaster->get_sortOrderPriority() : INT32_MIN;
        if (aSort != bSort) return d::Greater(aSort, bSort);
        const int32_t aRender = a.raycaster ? a.raycaster->get_renderOrderPriority() : INT32_MIN;
        const int32_t bRender = b.raycaster ? b.raycaster->get_renderOrderPriority() : INT32_MIN;
        if (aRender != bRender) return d::Greater(aRender, bRender);
    }
    if (a.sortingLayer != b.sortingLayer)
        return d::Greater(SortingLayer::GetLayerValueFromID(a.sortingLayer), SortingLayer::GetLayerValueFromID(b.sortingLayer));
    if (a.sortingOrder != b.sortingOrder) return d::Greater(a.sortingOrder, b.sortingOrder);
    if (a.depth != b.depth) return d::Greater(a.depth, b.depth);
    if (const int32_t byDistance = d::FloatOrder(a.distance, b.distance); byDistance != 0) return byDistance;
    return d::FloatOrder(a.index, b.index);
}

void RaycastResultOrder::Sort(Ref<RaycastResultList> results) {
    // An insertion sort within the list's bounds: a comparison that is not a strict weak order (cameras present
    // for some raycasters only) can misorder hits but never read outside the list.
    const int32_t count = results->get_Count();
    for (int32_t i = 1; i < count; ++i) {
        RaycastResult moving = results->get_Item(i);
        int32_t j = i - 1;
        while (j >= 0) {
            RaycastResult before = results->get_Item(j);
            if (Compare(before, moving) <= 0) break;
            results->set_Item(j + 1, before);
            --j;
        }
        results->set_Item(j + 1, moving);
    }
}

Ref<UiList<Ref<UiEventSystem>>> UiEventSystem::EnabledSystems() {
    if (zorbel::IsNull(s_EnabledSystems)) s_EnabledSystems = zorbel::New<UiList<Ref<UiEventSystem>>>();
    return s_EnabledSystems;
}

void UiEventSystem::ctor() {
    inputModules = zorbel::New<UiList<Ref<UiInputModuleBase>>>();
    sendNavigationEvents = true;
    dragThresholdPixels = 10;
    hasFocus = true;
    UiBehaviourBase::ctor();
}

Ref<UiEventSystem> UiEventSystem::get_current() {
    Ref<UiList<Ref<UiEventSystem>>> systems = EnabledSystems();
    return systems->get_Count() > 0 ? systems->get_Item(0) : Ref<UiEventSystem>();
}

void UiEventSystem::set_current(Ref<UiEventSystem> value) {
    Ref<UiList<Ref<UiEventSystem>>> systems = EnabledSystems();
    const int32_t at = systems->IndexOf(value);
    if (at < 0) return;
    systems->RemoveAt(at);
    systems->Insert(0, value);
}

Ref<UiSystemEventData> UiEventSystem::DefaultEventData() {
    if (zorbel::IsNull(defaultEventData)) defaultEventData = zorbel::New<UiSystemEventData>(Ref<UiBehaviourBase>(this));
    return defaultEventData;
}

void UiEventSystem::SetSelectedObject(Ref<GameObject> selected, Ref<System::Object> pointer) {
    if (selectionGuard) {
        const std::string name = selected ? selected->get_name()->ToUtf8() : std::string("Null");
        const std::string text = std::string(UiStrings::kReentrantSelectionPrefix) + name + UiStrings::kReentrantSelectionSuffix;
        Debug::LogError(Ref<System::Object>(System::String::FromUtf8(text.c_str())), this);
        return;
    }
    selectionGuard = true;
    zorbel::Finally release([this] { selectionGuard = false; });
    if (selected == selectedObject) return;
    Ref<UiEventData> eventData = zorbel::As<UiEventData>(pointer);
    UiEventDispatch::Send(selectedObject, eventData, UiEventDispatch::Deselect());
    selectedObject = selected;
    UiEventDispatch::Send(selectedObject, eventData, UiEventDispatch::Select());
}

void UiEventSystem::UpdateModules() {
    inputModules->Clear();
    get_gameObject()->GetComponents<UiInputModuleBase>(Ref<System::Object>(inputModules));
    for (int32_t i = inputModules->get_Count() - 1; i >= 0; --i) {
        Ref<UiInputModuleBase> module = inputModules->get_Item(i);
        if (!module || !module->IsActive()) inputModules->RemoveAt(i);
    }
}

void UiEventSystem::RaycastAll(Ref<PointerEventInfo> pointer, Ref<RaycastResultList> results) {
    results->Clear();
    Ref<UiList<Ref<UiRaycasterBase>>> raycasters = RaycasterRegistry::All();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i) {
        Ref<UiRaycasterBase> raycaster = raycasters->get_Item(i);
        if (!raycaster || !raycaster->IsActive()) continue;
        raycaster->Raycast(pointer, results);
    }
    RaycastResultOrder::Sort(results);
}

bool UiEventSystem::IsPointerOverObject(int32_t pointerId) {
    return !zorbel::IsNull(activeModule) && activeModule->IsPointerOverObject(pointerId);
}

void UiEventSystem::OnEnable() {
    UiBehaviourBase::OnEnable();
    EnabledSystems()->Add(this);
}

void UiEventSystem::OnDisable() {
    if (!zorbel::IsNull(activeModule)) {
        activeModule->Deactivate();
        activeModule = nullptr;
    }
    EnabledSystems()->Remove(this);
    UiBehaviourBase::OnDisable();
}

void UiEventSystem::ChangeActiveModule(Ref<UiInputModuleBase> module) {
    if (activeModule.Object() == module.Object()) return;
    if (!zorbel::IsNull(activeModule)) activeModule->Deactivate();
    if (!zorbel::IsNull(module)) module->Activate();
    activeModule = module;
}

void UiEventSystem::Update() {
    if (get_current() != Ref<UiEventSystem>(this)) return;
    for (int32_t i = 0; i < inputModules->get_Count(); ++i) {
        Ref<UiInputModuleBase> module = inputModules->get_Item(i);
        if (module) module->Tick();
    }
    for (int32_t i = 0; i < inputModules->get_Count(); ++i) {
        Ref<UiInputModuleBase> module = inputModules->get_Item(i);
        if (!module || !module->IsSupported() || !module->ShouldActivate()) continue;
        if (module.Object() != activeModule.Object()) {
            // Activated now, it processes from the next frame on.
            ChangeActiveModule(module);
            return;
        }
        break;
    }
    if (zorbel::IsNull(activeModule)) {
        for (int32_t i = 0; i < inputModules->get_Count(); ++i) {
            Ref<UiInputModuleBase> module = inputModules->get_Item(i);
            if (module && module->IsSupported()) {
                ChangeActiveModule(module);
                return;
            }
        }
    }
    if (!zorbel::IsNull(activeModule)) activeModule->Process();
}

Ref<System::String> UiEventSystem::ToString() {
    const std::string selected = selectedObject ? selectedObject->get_name()->ToUtf8() : std::string("Null");
    std::string text = std::string(UiStrings::kSelectedLabel) + selected + "\n\n\n";
    text += zorbel::IsNull(activeModule) ? std::string(UiStrings::kNoActiveModule) : activeModule->ToString()->ToUtf8();
    return System::String::FromUtf8(text.c_str());
}

ZORBEL_CLASS_BEGIN(UiEventSystem, "OrvanEngine.UI", "UiEventSystem", UiPackageImage)
    ZORBEL_IMPLEMENTS(UiSelectionOwner)
    ZORBEL_FIELD(inputModules, zorbel::kPrivate)
    ZORBEL_FIELD(activeModule, zorbel::kPrivate)
    ZORBEL_FIELD(firstSelected, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("m_Selected")
    ZORBEL_FIELD(sendNavigationEvents, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(dragThresholdPixels, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(selectedObject, zorbel::kPrivate)
    ZORBEL_FIELD(hasFocus, zorbel::kPrivate)
    ZORBEL_FIELD(selectionGuard, zorbel::kPrivate)
    ZORBEL_FIELD(defaultEventData, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_EnabledSystems, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationFocus, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterUiEventSystem(zorbel::ImageBuilder& b) { b.Add<UiEventSystem>(); }

}  // namespace Managed::OrvanEngine::UI
