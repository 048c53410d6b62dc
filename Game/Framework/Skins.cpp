/*
 * Loads the skin prefabs from one resource path, hands them out by kind or at random, and reports
 * mismatches between prefabs and LevelKind. LoadSkins has to run first, because the lookups and
 * checks read the array it fills. A skin is identified in two ways, by its object name and by the
 * value of its PrefabLoader, and the validation compares the two. SkinSelectorButton turns its
 * stored kind into one of the manager's lookups.
 */
#include "Game/Framework/Skins.h"

#include "Game/Flow/LevelKinds.h"
#include "Game/Framework/EnumNames.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Scenes.h"

namespace Game {

using Managed::OrvanEngine::Debug;

namespace {
Ref<Managed::System::String> SkinText(const char* text) { return Managed::System::String::FromUtf8(text); }

Ref<Managed::System::String> SkinJoin(Ref<Managed::System::String> a, Ref<Managed::System::String> b, Ref<Managed::System::String> c) { return Managed::System::String::Concat(Managed::System::String::Concat(a, b), c); }

Ref<Managed::System::String> KindName(int32_t kind) { return EnumNames<LevelKind>::NameOf(static_cast<LevelKind>(kind)); }

// A skin without a PrefabLoader raises here, which also ends the loop of the calling method.
Ref<PrefabLoader> SkinLoader(Ref<GameObject> skin) {
    Ref<PrefabLoader> loader = skin->GetComponentInChildren<PrefabLoader>();
    if (zorbel::IsNull(loader)) zorbel::RaiseNullReference();
    return loader;
}
}  // namespace

void SkinManager::LoadSkins() { skins = Managed::OrvanEngine::Resources::LoadAll(SkinText(ResourcePaths::BasePathC)); }

// With no skins loaded every index is out of range, so GetRandom and the fallback of GetByKind
// raise instead of returning null.
Ref<GameObject> SkinManager::SkinAt(int32_t i) {
    if (i < 0 || i >= skins->get_Length()) zorbel::RaiseIndexOutOfRange();
    return zorbel::Cast<GameObject>((*skins)[i]);
}

// The upper bound of the integer Range is exclusive: with 5 skins it gives 0 to 4.
Ref<GameObject> SkinManager::GetRandom() { return SkinAt(Managed::OrvanEngine::Random::Range(0, skins->get_Length())); }

// The first skin whose loader value matches wins. Without a match the miss is logged and the first
// skin is returned, so a caller can receive a skin of another kind.
Ref<GameObject> SkinManager::GetByKind(int32_t kind) {
    for (int32_t i = 0; i < skins->get_Length(); ++i) {
        Ref<GameObject> skin = SkinAt(i);
        if (SkinLoader(skin)->GetLoaderValue() == kind) return skin;
    }
    TimestampLogger::Log(SkinJoin(SkinText(MissingSkinPrefix), KindName(kind), SkinText(MissingSkinSuffix)));
    return SkinAt(0);
}

// Goes by the prefab's object name, unlike GetByKind, which goes by the loader value.
bool SkinManager::HasPrefabNamed(int32_t kind) {
    Ref<Managed::System::String> name = KindName(kind);
    for (int32_t i = 0; i < skins->get_Length(); ++i)
        if (SkinAt(i)->get_name() == name) return true;
    return false;
}

// The checks that need only names come first. The last two go through SkinLoader, so a skin
// without a loader raises only after the earlier reports are written.
void SkinManager::ValidateSkins() {
    LogSkinNames();
    CheckNamesParse();
    CheckKindsHavePrefabs();
    CheckDescriptorKinds();
    CheckDescriptorReferences();
}

void SkinManager::LogSkinNames() {
    TimestampLogger::Log(SkinText(SkinListHeader));
    for (int32_t i = 0; i < skins->get_Length(); ++i)
        Debug::Log(SkinJoin(SkinText(SkinNamePrefix), SkinAt(i)->get_name(), SkinText(SkinNameSuffix)));
}

void SkinManager::CheckNamesParse() {
    for (int32_t i = 0; i < skins->get_Length(); ++i) {
        Ref<Managed::System::String> name = SkinAt(i)->get_name();
        try {
            EnumNames<LevelKind>::Parse(name);
        } catch (const zorbel::ManagedException& failure) {
            auto* problem = dynamic_cast<Managed::OrvanEngine::OrvanException*>(failure.Get());
            // Only an engine exception becomes a log entry, after which the loop goes on to the
            // next skin; any other managed failure is passed on unchanged.
            if (problem == nullptr) throw;
            Debug::LogError(SkinJoin(SkinText(SkinErrorPrefix), name, Managed::System::String::Concat(SkinText(BadNameText), problem->get_Message())));
        }
    }
}

void SkinManager::CheckKindsHavePrefabs() {
    for (const zorbel::EnumValue& value : EnumValuesInOrder(zorbel::ClassOf<LevelKind>())) {
        // Kind 0 needs no prefab: PickSkin takes it to mean that no kind is fixed and picks at
        // random.
        if (value.value == 0) continue;
        const int32_t kind = static_cast<int32_t>(value.value);
        if (!HasPrefabNamed(kind)) Debug::LogError(SkinJoin(SkinText(SkinErrorPrefix), KindName(kind), SkinText(MissingPrefabText)));
    }
}

// Keeps the two ways of identifying a skin in step. If a prefab named after one kind held the
// loader value of another, HasPrefabNamed would find it under the first and GetByKind under the
// second.
void SkinManager::CheckDescriptorKinds() {
    for (int32_t i = 0; i < skins->get_Length(); ++i) {
        Ref<GameObject> skin = SkinAt(i);
        Ref<Managed::System::String> kindName = KindName(SkinLoader(skin)->GetLoaderValue());
        if (!(kindName == skin->get_name()))
            Debug::LogError(SkinJoin(SkinText(DescriptorErrorPrefix), skin->get_name(), Managed::System::String::Concat(SkinText(KindMismatchText), kindName)));
    }
}

void SkinManager::CheckDescriptorReferences() {
    for (int32_t i = 0; i < skins->get_Length(); ++i) {
        Ref<GameObject> skin = SkinAt(i);
        // The engine's null test: a destroyed object counts as missing.
        if (!SkinLoader(skin)->rootPart)
            Debug::LogError(SkinJoin(SkinText(DescriptorErrorPrefix), skin->get_name(), SkinText(MissingReferenceText)));
    }
}

// With kind 0 each call draws again, so two calls can return different skins.
Ref<GameObject> SkinSelectorButton::PickSkin() {
    Ref<SkinManager> manager = SkinManager::get_Instance();
    if (zorbel::IsNull(manager)) zorbel::RaiseNullReference();
    return skinKind != 0 ? manager->GetByKind(skinKind) : manager->GetRandom();
}

ZORBEL_CLASS_BEGIN(SkinManager, "", "SkinManager", GameImage)
    ZORBEL_FIELD(skins, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(LoadSkins, zorbel::kPublic)
    ZORBEL_METHOD(GetRandom, zorbel::kPublic)
    ZORBEL_METHOD(GetByKind, zorbel::kPublic)
    ZORBEL_METHOD(HasPrefabNamed, zorbel::kPublic)
    ZORBEL_METHOD(ValidateSkins, zorbel::kPublic)
    ZORBEL_METHOD(LogSkinNames, zorbel::kPublic)
    ZORBEL_METHOD(CheckNamesParse, zorbel::kPublic)
    ZORBEL_METHOD(CheckKindsHavePrefabs, zorbel::kPublic)
    ZORBEL_METHOD(CheckDescriptorKinds, zorbel::kPublic)
    ZORBEL_METHOD(CheckDescriptorReferences, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SkinSelectorButton, "", "SkinSelectorButton", GameImage)
    ZORBEL_FIELD(skinKind, zorbel::kPrivate)
    ZORBEL_METHOD(set_skinKind, zorbel::kPublic)
    ZORBEL_METHOD(get_skinKind, zorbel::kPublic)
    ZORBEL_METHOD(PickSkin, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSkins(zorbel::ImageBuilder& b) {
    b.Add<SkinManager>();
    b.Add<SkinSelectorButton>();
}

}  // namespace Game
