// The level kinds' skins: the board prefabs in one resource folder, each named after its kind and carrying a
// prefab loader of that kind. The manager loads, picks and checks them; the selector button asks it for one.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class SkinManager final : public SingletonBehaviour<SkinManager> {
    ZORBEL_CLASS(SkinManager, SingletonBehaviour<SkinManager>)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Object>>> skins;

    static constexpr const char* MissingSkinPrefix = "No skin for the level kind ";
    static constexpr const char* MissingSkinSuffix = "; the first skin is used.";
    static constexpr const char* SkinListHeader = "Skins loaded:";
    static constexpr const char* SkinNamePrefix = "Skin \"";
    static constexpr const char* SkinNameSuffix = "\"";
    static constexpr const char* SkinErrorPrefix = "Skin ";
    static constexpr const char* BadNameText = " is not named after a level kind: ";
    static constexpr const char* MissingPrefabText = " has no prefab in the skin folder.";
    static constexpr const char* DescriptorErrorPrefix = "The prefab loader of skin ";
    static constexpr const char* KindMismatchText = " names another level kind: ";
    static constexpr const char* MissingReferenceText = " has no object set.";

    // Loaded and checked once, as the level starts.
    void Awake() {
        LoadSkins();
        ValidateSkins();
    }
    void LoadSkins();
    Ref<GameObject> GetRandom();
    // The first skin whose loader has that kind; else the first skin, logged.
    Ref<GameObject> GetByKind(int32_t kind);
    bool HasPrefabNamed(int32_t kind);
    void ValidateSkins();
    void LogSkinNames();
    void CheckNamesParse();
    void CheckKindsHavePrefabs();
    void CheckDescriptorKinds();
    void CheckDescriptorReferences();

private:
    // Skin i as a game object; anything else raises the invalid cast.
    Ref<GameObject> SkinAt(int32_t i);
};

class SkinSelectorButton final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SkinSelectorButton, Managed::OrvanEngine::MonoBehaviour)
    // A level-kind value; 0 picks at random.
    int32_t skinKind;

    void set_skinKind(int32_t kind) { skinKind = kind; }
    int32_t get_skinKind() { return skinKind; }
    Ref<GameObject> PickSkin();
};

void RegisterSkins(zorbel::ImageBuilder& b);

}  // namespace Game
