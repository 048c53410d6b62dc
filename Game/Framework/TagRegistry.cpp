/*
 * Keeps the rule for which name may be used and drives the faders that are found by tag. The
 * permission state belongs to the TagRegistry instance, while the fader methods are static and
 * look their objects up anew on each call. Holder faders are changed unless they are exempt; group
 * faders are reached through ForEachGroup, which visits one tagged object for each group value.
 */
#include "Game/Framework/TagRegistry.h"

#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/GameShells.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

using Managed::OrvanEngine::Debug;
using FaderArray = Managed::System::Array<Ref<ColorFader>>;

namespace {

// The exempt faders keep their look whatever the holder does.
bool IsExempt(const Ref<ColorFader>& fader) {
    // The name of the enum value doubles as the tag, so renaming the value changes which objects
    // are exempt.
    return fader->get_gameObject()->CompareTag(EnumNames<ExemptFaderTag>::NameOf(ExemptFaderTag::FaderExempt));
}

// Walks the group tags in value order; a missing group object is logged and the walk goes on.
template<class Visit>
void ForEachGroup(bool logMissing, Visit visit) {
    // The groups come from the registered enum, so a value added there is walked without a change
    // here.
    for (const zorbel::EnumValue& v : EnumValuesInOrder(zorbel::ClassOf<FaderGroupTag>())) {
        Ref<GameObject> group = GameObject::FindGameObjectWithTag(Lit(v.name));
        if (group)
            visit(group);
        else if (logMissing)
            Debug::LogError(Ref<Managed::System::Object>(
                String::Concat(Lit(GameText::MissingGroupMessage), Lit(v.name))));
    }
}

}  // namespace

void TagRegistry::ctor() {
    allowedName = String::Empty();
    // This alone makes IsAllowed true, so a new registry accepts every name.
    allowAll = true;
    SingletonBehaviour<TagRegistry>::ctor();
}

void TagRegistry::AllowAll() {
    allowAll = true;
    allowOnlyOne = false;
    allowedName = String::Empty();
}

void TagRegistry::AllowOnly(Ref<String> name) {
    allowedName = name;
    // Must go off, because IsAllowed tests allowAll first and would otherwise let every name
    // through.
    allowAll = false;
    allowOnlyOne = true;
}

bool TagRegistry::IsAllowed(Ref<String> name) {
    // After AllowOnly with "SwitchA", the name "SwitchB" is refused. A null or empty name passes
    // only through allowAll, even when allowedName is empty as well.
    return allowAll || (allowOnlyOne && !String::IsNullOrEmpty(name) && name == allowedName);
}

Ref<FaderArray> TagRegistry::HolderFaders() {
    Ref<GameObject> holder = GameObject::FindGameObjectWithTag(Lit(GameText::FaderHolderTag));
    // An empty array instead of null lets the callers loop without a check.
    if (!holder) return FaderArray::New(0);
    return holder->GetComponentsInChildren<ColorFader>(false);
}

// The popup in TapBehaviourC calls this on opening and RestartHolderFaders on closing; both pass
// over the same exempt faders.
void TagRegistry::DimHolderFaders() {
    for (Ref<ColorFader> fader : *HolderFaders())
        if (!IsExempt(fader)) fader->SetRestAlpha(0.15f);
}

void TagRegistry::RestartHolderFaders() {
    for (Ref<ColorFader> fader : *HolderFaders())
        if (!IsExempt(fader)) fader->Restart();
}

void TagRegistry::SetGroupFaders(Ref<GameObject> group, bool start) {
    for (Ref<ColorFader> fader : *group->GetComponentsInChildren<ColorFader>(true)) {
        if (start)
            fader->Restart();
        else
            fader->Stop();
    }
}

void TagRegistry::StopAllGroups() {
    // A missing group is not logged here, as it has nothing to stop; the two walks below do report
    // it.
    ForEachGroup(false, [](Ref<GameObject> group) { StopGroup(group); });
}

void TagRegistry::StartHiddenGroups() {
    ForEachGroup(true, [](Ref<GameObject> group) {
        Ref<NamedObjectSwitch> named = group->GetComponentInChildren<NamedObjectSwitch>(false);
        // Groups without a NamedObjectSwitch, and groups whose target is switched on, are left as
        // they are.
        if (named && !named->target->get_activeSelf()) StartGroup(group);
    });
}

void TagRegistry::ShowHiddenGroupFaders() {
    ForEachGroup(true, [](Ref<GameObject> group) {
        Ref<NamedObjectSwitch> named = group->GetComponentInChildren<NamedObjectSwitch>(false);
        // The same test as in StartHiddenGroups. A group that passes it must have an
        // ActivationToggleF below it, which may be inactive.
        if (named && !named->target->get_activeSelf()) group->GetComponentInChildren<ActivationToggleF>(true)->ShowBoth();
    });
}

void GameServices::ctor() {
    enabledFlag = true;
    text = String::Empty();
    SingletonBehaviour<GameServices>::ctor();
}

ZORBEL_CLASS_BEGIN(TagRegistry, "", "TagRegistry", GameImage)
    ZORBEL_FIELD(allowedName, zorbel::kPublic)
    ZORBEL_FIELD(allowAll, zorbel::kPublic)
    ZORBEL_FIELD(allowOnlyOne, zorbel::kPublic)
    ZORBEL_METHOD(AllowAll, zorbel::kPublic)
    ZORBEL_METHOD(DenyAll, zorbel::kPublic)
    ZORBEL_METHOD(AllowOnly, zorbel::kPublic)
    ZORBEL_METHOD(IsAllowed, zorbel::kPublic)
    ZORBEL_METHOD(IsRestrictedToOne, zorbel::kPublic)
    ZORBEL_METHOD(HolderFaders, zorbel::kPublic)
    ZORBEL_METHOD(DimHolderFaders, zorbel::kPublic)
    ZORBEL_METHOD(RestartHolderFaders, zorbel::kPublic)
    ZORBEL_METHOD(SetGroupFaders, zorbel::kPublic)
    ZORBEL_METHOD(StartGroup, zorbel::kPublic)
    ZORBEL_METHOD(StopGroup, zorbel::kPublic)
    ZORBEL_METHOD(StopAllGroups, zorbel::kPublic)
    ZORBEL_METHOD(StartHiddenGroups, zorbel::kPublic)
    ZORBEL_METHOD(ShowHiddenGroupFaders, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GameServices, "", "GameServices", GameImage)
    ZORBEL_FIELD(enabledFlag, zorbel::kPublic)
    ZORBEL_FIELD(text, zorbel::kPublic)
    ZORBEL_METHOD(Get, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

// These value names are used as tags in the lookups above, so they must match the tags set on the
// objects letter for letter.
ZORBEL_ENUM_BEGIN(Game::FaderGroupTag, "", "FaderGroupTag", Game::GameImage)
    ZORBEL_ENUM_VALUE(FaderGroupA)
    ZORBEL_ENUM_VALUE(FaderGroupB)
    ZORBEL_ENUM_VALUE(FaderGroupC)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Game::ExemptFaderTag, "", "ExemptFaderTag", Game::GameImage)
    ZORBEL_ENUM_VALUE(FaderExempt)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Game::GameTag, "", "GameTag", Game::GameImage)
    ZORBEL_ENUM_VALUE(Piece)
    ZORBEL_ENUM_VALUE(Contact)
    ZORBEL_ENUM_VALUE(Connector)
ZORBEL_ENUM_END()
