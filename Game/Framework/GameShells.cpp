#include "Game/Framework/GameShells.h"

#include "Game/Framework/EnumNames.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::ReportUnsupportedEntryPoint;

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

ZORBEL_CLASS_BEGIN(ParticleEmissionHelper, "", "ParticleEmissionHelper", GameImage)
    ZORBEL_FIELD(emission, zorbel::kPrivate)
    ZORBEL_METHOD(EnableEmission, zorbel::kPublic)
    ZORBEL_METHOD(DisableEmission, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
