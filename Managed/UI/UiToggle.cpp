/*
 * Switches a toggle on or off from clicks, submits and animation, and lets a group keep its other
 * members off when one goes on. Changes go through ApplyValue, which settles the value with the
 * group, fades the check graphic and then raises the event. The group answers by calling
 * ApplyValue on the other members, so control passes back and forth between the two classes.
 * Membership follows the active state: enabling joins the group and disabling leaves it, while the
 * toggleGroup field keeps its value.
 */
#include "Managed/UI/UiToggle.h"

#include <string>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiGraphics.h"

namespace Managed::OrvanEngine::UI {

namespace toggle_detail {
inline constexpr const char* kToggleValueMarker = "Toggle value changed";

// Covers both a null object and a ToString that returns null, so building an error message does
// not itself fail.
std::string DescribeForMessage(Ref<System::Object> o) {
    if (zorbel::IsNull(o)) return "null";
    Ref<System::String> text = o->ToString();
    return zorbel::IsNull(text) ? std::string("null") : text->ToUtf8();
}
}  // namespace toggle_detail

void UiToggle::ctor() {
    effectKind = UiToggleEffect::EffectFade;
    valueChanged = zorbel::New<ToggleValueEvent>();
    UiSelectable::ctor();
}

// The check graphic is set without a fade, since joining a group can change what it has to show.
void UiToggle::SetGroup(Ref<UiToggleGroup> group) {
    JoinGroup(group, true);
    PlayCheckEffect(true);
}

void UiToggle::Flip() {
    if (!IsActive() || !IsInteractive()) return;
    ApplyValue(!switchedOn, true);
}

void UiToggle::ApplyValue(bool value, bool notify) {
    if (value == switchedOn) return;
    // Stored before the group is told. With A on and B switched on, NotifyOn calls
    // A.ApplyValue(false), and A asks AnyOn; it finds B already on and lets A stay off. Written
    // later, A would switch itself back on.
    switchedOn = value;
    if (Object::EngineObjectIsAlive(toggleGroup.Get()) && IsActive()) {
        // The second half refuses to switch off the last member that is on unless the group allows
        // it: the value returns to true, and the effect and the event below still run.
        if (switchedOn || (!toggleGroup->AnyOn() && !toggleGroup->AllowAllOff())) {
            switchedOn = true;
            toggleGroup->NotifyOn(Ref<UiToggle>(this));
        }
    }
    PlayCheckEffect(effectKind == UiToggleEffect::EffectInstant);
    if (notify) {
        UISystemProfilerApi::AddMarker(System::String::FromUtf8(toggle_detail::kToggleValueMarker), Ref<Object>(this));
        // Passes the settled switchedOn, not the value argument, so a refused switch-off reports
        // true.
        valueChanged->Invoke(switchedOn);
    }
}

void UiToggle::PlayCheckEffect(bool instant) {
    if (zorbel::IsNull(checkGraphic)) return;
    checkGraphic->FadeToAlpha(switchedOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckFadeSeconds, true);
}

// Leaves the current group before joining the given one. With store false the field is untouched,
// so OnDisable can pass null to leave and OnEnable can rejoin the remembered group. An inactive
// toggle is not added here; OnEnable does that.
void UiToggle::JoinGroup(Ref<UiToggleGroup> group, bool store) {
    Ref<UiToggleGroup> old = toggleGroup;
    if (Object::EngineObjectIsAlive(toggleGroup.Get())) toggleGroup->RemoveMember(Ref<UiToggle>(this));
    if (store) toggleGroup = group;
    const bool joining = Object::EngineObjectIsAlive(group.Get());
    if (joining && IsActive()) group->AddMember(Ref<UiToggle>(this));
    // Only a toggle that is on and enters a different group switches the others off; re-enabling
    // in the same group does not. AddMember has to come first, because NotifyOn raises for a
    // toggle that is not a member.
    if (joining && !Object::EngineObjectCompare(group, old) && switchedOn && IsActive())
        group->NotifyOn(Ref<UiToggle>(this));
}

void UiToggle::HandlePointerClick(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    Flip();
}

void UiToggle::HandleSubmit(Ref<UiSystemEventData>) { Flip(); }

void UiToggle::OnEnable() {
    UiSelectable::OnEnable();
    JoinGroup(toggleGroup, false);
    PlayCheckEffect(true);
}

void UiToggle::OnDisable() {
    JoinGroup(nullptr, false);
    UiSelectable::OnDisable();
}

void UiToggle::OnDidApplyAnimationProperties() {
    if (!zorbel::IsNull(checkGraphic)) {
        // Animation writes switchedOn directly, past ApplyValue, so the alpha of the check graphic
        // serves as the record of the earlier value.
        const bool shown = !Mathf::Approximately(checkGraphic->GetCanvasRenderer()->GetColor().a, 0.0f);
        if (switchedOn != shown) {
            // Puts the earlier value back so that ApplyValue sees a change. If animation sets true
            // while alpha is 0, shown is false, the field returns to false, and ApplyValue(true)
            // then runs the group rule, the effect and the event.
            switchedOn = shown;
            ApplyValue(!shown, true);
        }
    }
    RefreshVisual();
}

void UiToggleGroup::ctor() {
    allowAllOff = false;
    members = zorbel::New<UiList<Ref<UiToggle>>>();
    UiBehaviourBase::ctor();
}

// Keeps each toggle in the list at most once, so a repeated join is harmless and one removal is
// enough.
void UiToggleGroup::AddMember(Ref<UiToggle> toggle) {
    if (!members->Contains(toggle)) members->Add(toggle);
}

void UiToggleGroup::RemoveMember(Ref<UiToggle> toggle) {
    if (members->Contains(toggle)) members->Remove(toggle);
}

// Raises ArgumentException for null as well as for a toggle outside the list.
void UiToggleGroup::CheckMember(Ref<UiToggle> toggle) {
    if (!zorbel::IsNull(toggle) && members->Contains(toggle)) return;
    const std::string text = "Toggle " + toggle_detail::DescribeForMessage(Ref<System::Object>(toggle)) +
                             " is not a member of toggle group " +
                             toggle_detail::DescribeForMessage(Ref<System::Object>(this)) + ".";
    zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(text.c_str())).Get());
}

void UiToggleGroup::NotifyOn(Ref<UiToggle> toggle) {
    CheckMember(toggle);
    // Members that are already off return from ApplyValue at once and raise no event. Listeners
    // run inside this loop, so the count is read again on each pass.
    for (int32_t i = 0; i < members->get_Count(); ++i) {
        Ref<UiToggle> member = members->get_Item(i);
        if (Object::EngineObjectCompare(member, toggle)) continue;
        member->ApplyValue(false, true);
    }
}

bool UiToggleGroup::AnyOn() {
    for (int32_t i = 0; i < members->get_Count(); ++i) {
        Ref<UiToggle> member = members->get_Item(i);
        if (member->switchedOn) return Object::EngineObjectIsAlive(member.Get());
    }
    return false;
}

void UiToggleGroup::SwitchAllOff() {
    const bool remembered = allowAllOff;
    // Lifted for the loop, because otherwise the last member that is on would find no other one on
    // and switch itself back. The group's own setting is put back afterwards.
    allowAllOff = true;
    for (int32_t i = 0; i < members->get_Count(); ++i) members->get_Item(i)->ApplyValue(false, true);
    allowAllOff = remembered;
}

ZORBEL_CLASS_BEGIN(ToggleValueEvent, "OrvanEngine.UI", "ToggleValueEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiToggle, "OrvanEngine.UI", "UiToggle", UiPackageImage)
    ZORBEL_IMPLEMENTS(PointerClickReceiver)
    ZORBEL_IMPLEMENTS(SubmitReceiver)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_FIELD(effectKind, zorbel::kPublic)
    ZORBEL_FIELD(checkGraphic, zorbel::kPublic)
    ZORBEL_FIELD(toggleGroup, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(valueChanged, zorbel::kPublic)
    ZORBEL_FIELD(switchedOn, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(Flip, zorbel::kPublic)
    ZORBEL_METHOD(set_isOn, zorbel::kPublic)
    ZORBEL_METHOD(HandlePointerClick, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSubmit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiToggleGroup, "OrvanEngine.UI", "UiToggleGroup", UiPackageImage)
    ZORBEL_FIELD(allowAllOff, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(members, zorbel::kPrivate)
    ZORBEL_METHOD(NotifyOn, zorbel::kPublic)
    ZORBEL_METHOD(SwitchAllOff, zorbel::kPublic)
    ZORBEL_METHOD(AnyOn, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiToggle(zorbel::ImageBuilder& b) {
    b.Add<UiToggleEffect>();
    b.Add<ToggleValueEvent>();
    b.Add<UiToggle>();
    b.Add<UiToggleGroup>();
    // The concrete list type that UiToggleGroup's ctor creates for its members.
    b.AddGenericInstance<UiList<Ref<UiToggle>>>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiToggleEffect, "OrvanEngine.UI", "UiToggleEffect", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(EffectInstant)
    ZORBEL_ENUM_VALUE(EffectFade)
ZORBEL_ENUM_END()
