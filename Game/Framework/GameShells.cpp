#include "Game/Framework/GameShells.h"

#include "Game/Framework/EnumNames.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::ReportUnsupportedEntryPoint;

void MenuEventBinder::Close() { ReportUnsupportedEntryPoint("MenuEventBinder.Close"); }

void ProgressManager::ctor() {
    index = -1;
    SingletonBehaviour<ProgressManager>::ctor();
}

Ref<Managed::System::String> ProgressManager::CurrentPageName() {
    if (index == -1) return EnumNames<LevelCategory>::NameOf(static_cast<LevelCategory>(0));
    return EnumNames<LevelCategory>::NameOf(pages[index]->kind);
}

void ProgressManager::SelectAndShow(Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("ProgressManager.SelectAndShow");
}

void ProgressManager::SelectAndHide(Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("ProgressManager.SelectAndHide");
}

void ProgressManager::ResetIdle() { ReportUnsupportedEntryPoint("ProgressManager.ResetIdle"); }

void TapBehaviourBase::SwitchPairReversed(Ref<Managed::System::String>, Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("TapBehaviourBase.SwitchPairReversed");
}

void TapBehaviourBase::SendSwitchOff(Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("TapBehaviourBase.SendSwitchOff");
}

void TapBehaviourBase::BlockTapsOn(Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("TapBehaviourBase.BlockTapsOn");
}

void TapBehaviourBase::AllowTapsOn(Ref<Managed::System::String>) {
    ReportUnsupportedEntryPoint("TapBehaviourBase.AllowTapsOn");
}

void ActivationToggleF::ShowBoth() { ReportUnsupportedEntryPoint("ActivationToggleF.ShowBoth"); }
void ActivationToggleF::HideBoth() { ReportUnsupportedEntryPoint("ActivationToggleF.HideBoth"); }
void MenuEventBinder::ShowMessage(Ref<Managed::System::String>, int32_t) {
    ReportUnsupportedEntryPoint("MenuEventBinder.ShowMessage");
}

ZORBEL_CLASS_BEGIN(MenuEventBinder, "", "MenuEventBinder", GameImage)
    ZORBEL_METHOD(Close, zorbel::kPublic)
    ZORBEL_METHOD(ShowMessage, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ProgressRecord, "", "ProgressRecord", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(isObjectPage, zorbel::kPublic)
    ZORBEL_FIELD(sprite, zorbel::kPublic)
    ZORBEL_FIELD(pageObject, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ProgressManager, "", "ProgressManager", GameImage)
    ZORBEL_FIELD(pages, zorbel::kPublic)
    ZORBEL_FIELD(index, zorbel::kPrivate)
    ZORBEL_METHOD(CurrentPageName, zorbel::kPublic)
    ZORBEL_METHOD(SelectAndShow, zorbel::kPublic)
    ZORBEL_METHOD(SelectAndHide, zorbel::kPublic)
    ZORBEL_METHOD(ResetIdle, zorbel::kPublic)
ZORBEL_CLASS_END()

Ref<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>> ListenerRegistry::Shared() {
    if (zorbel::IsNull(shared)) shared = zorbel::New<Managed::System::Collections::Generic::List<Ref<Managed::OrvanEngine::Component>>>();
    return shared;
}

ZORBEL_CLASS_BEGIN(ListenerRegistry, "", "ListenerRegistry", GameImage)
    ZORBEL_METHOD(IsEmpty, zorbel::kPublic)
    ZORBEL_METHOD(Register, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapBehaviourBase, "", "TapBehaviourBase", GameImage)
    ZORBEL_STATIC_FIELD(inputDisabled, zorbel::kPrivate)
    ZORBEL_METHOD(DisableInput, zorbel::kPublic)
    ZORBEL_METHOD(EnableInput, zorbel::kPublic)
    ZORBEL_METHOD(SwitchPairReversed, zorbel::kPublic)
    ZORBEL_METHOD(SendSwitchOff, zorbel::kPublic)
    ZORBEL_METHOD(BlockTapsOn, zorbel::kPublic)
    ZORBEL_METHOD(AllowTapsOn, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NamedObjectSwitch, "", "NamedObjectSwitch", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationToggleF, "", "ActivationToggleF", GameImage)
    ZORBEL_FIELD(first, zorbel::kPublic)
    ZORBEL_FIELD(second, zorbel::kPublic)
    ZORBEL_METHOD(ShowBoth, zorbel::kPublic)
    ZORBEL_METHOD(HideBoth, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
