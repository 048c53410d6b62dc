// The on/off control and the group that keeps at most one of its toggles on (and, unless it allows all off, one
// always on). A toggle's check graphic fades to alpha 1 when on and 0 when off.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiSelectable.h"

namespace Managed::OrvanEngine::UI {

enum class UiToggleEffect : int32_t { EffectInstant = 0, EffectFade = 1 };

class ToggleValueEvent final : public Events::OrvanEvent1<bool> {
    ZORBEL_CLASS(ToggleValueEvent, Events::OrvanEvent1<bool>)
    void ctor() { Events::OrvanEvent1<bool>::ctor(); }
};

class UiToggleGroup;

class UiToggle final : public UiSelectable, public PointerClickReceiver, public SubmitReceiver,
                       public RebuildableElement {
    ZORBEL_CLASS(UiToggle, UiSelectable)
    UiToggleEffect effectKind;
    Ref<UiGraphic> checkGraphic;
    Ref<UiToggleGroup> toggleGroup;
    Ref<ToggleValueEvent> valueChanged;
    bool switchedOn;

    static constexpr float kCheckFadeSeconds = 0.1f;

    void ctor();
    bool SwitchedOn() { return switchedOn; }
    void SetSwitchedOn(bool value) { ApplyValue(value, true); }
    void set_isOn(bool value) { ApplyValue(value, true); }
    Ref<UiToggleGroup> Group() { return toggleGroup; }
    void SetGroup(Ref<UiToggleGroup> group);
    Ref<ToggleValueEvent> ValueChanged() { return valueChanged; }
    Ref<UiGraphic> CheckGraphic() { return checkGraphic; }
    void SetCheckGraphic(Ref<UiGraphic> value) { checkGraphic = value; }
    UiToggleEffect EffectKind() { return effectKind; }
    void SetEffectKind(UiToggleEffect value) { effectKind = value; }
    void Flip();
    // The one place the value changes.
    void ApplyValue(bool value, bool notify);
    void PlayCheckEffect(bool instant);
    void JoinGroup(Ref<UiToggleGroup> group, bool store);

    void HandlePointerClick(Ref<PointerEventInfo> eventData) override;
    void HandleSubmit(Ref<UiSystemEventData> eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayCheckEffect(true); }
    void OnDidApplyAnimationProperties() override;

    void RebuildForStage(RebuildStage) override {}
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiSelectable::IsDestroyed(); }
};

class UiToggleGroup final : public UiBehaviourBase {
    ZORBEL_CLASS(UiToggleGroup, UiBehaviourBase)
    bool allowAllOff;
    Ref<UiList<Ref<UiToggle>>> members;

    void ctor();
    bool AllowAllOff() { return allowAllOff; }
    void SetAllowAllOff(bool value) { allowAllOff = value; }
    void AddMember(Ref<UiToggle> toggle);
    void RemoveMember(Ref<UiToggle> toggle);
    // Switches every other member off, each with its own notification, in list order.
    void NotifyOn(Ref<UiToggle> toggle);
    bool AnyOn();
    // Visits the members that are on, in list order, reading the list as it is while visiting.
    template<class Visit>
    void OnMembers(Visit&& visit) {
        for (int32_t i = 0; i < members->get_Count(); ++i) {
            Ref<UiToggle> member = members->get_Item(i);
            if (member->switchedOn) visit(member);
        }
    }
    void SwitchAllOff();
    // Raises ArgumentException when the toggle is none or not a member.
    void CheckMember(Ref<UiToggle> toggle);
    int32_t MemberCount() { return members->get_Count(); }
};

void RegisterUiToggle(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiToggleEffect)
