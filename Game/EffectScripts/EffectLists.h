// Lists of effect objects for the effect viewer: stepped through with wrap-around, shown one at a time, or spawned
// as copies at the pointer; and a cycler that steps a list by the scroll axis and names the current entry.
#pragma once
#include "Game/EffectScripts/ParticleControllers.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/UI/UiText.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using zorbel::Ref;

class EffectList : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EffectList, Managed::OrvanEngine::MonoBehaviour)
    using ControllerList = Managed::System::Collections::Generic::List<Ref<ParticleControllerBase>>;

    Ref<ControllerList> items;
    int32_t current;
    Ref<Managed::System::Array<Ref<ParticleControllerBase>>> extraItems;
    int32_t nameSkipCount;
    bool deactivateOnInit;
    bool initialized;

    static constexpr const char* NameSeparator = "_";
    static constexpr const char* NameBefore = "Effect ";
    static constexpr const char* NameOf = " / ";
    static constexpr const char* NameAfterCount = ": ";
    static constexpr const char* NameAfter = "";
    static constexpr const char* ShortNameWarning = "Effect name has fewer parts than the list skips; showing it whole";

    void ctor();
    void InitList();
    // The first frame's message runs the list's own start.
    void Start() { StartList(); }
    virtual void Prepare() {}
    virtual void StartList();
    virtual void IncrementIndex();
    virtual void DecrementIndex();
    // The particle count the viewers show.
    virtual int32_t GetCount() { return 0; }
    virtual void Refresh() {}
    Ref<Managed::System::String> GetEffectName(bool strip);
};

// Shows exactly one entry: the current one.
class EffectListHolder final : public EffectList {
    ZORBEL_CLASS(EffectListHolder, EffectList)
    void Prepare() override {}
    void StartList() override;
    void IncrementIndex() override;
    void DecrementIndex() override;
    int32_t GetCount() override;
    void Refresh() override {}
};

// Spawns copies of the current entry where the pointer points.
class EffectPreviewSpawner final : public EffectList {
    ZORBEL_CLASS(EffectPreviewSpawner, EffectList)
    Ref<ControllerList> spawned;
    bool spawnBlocked;

    static constexpr int32_t SpawnRayMask = -5;

    void Prepare() override {}
    void StartList() override;
    int32_t GetCount() override;
    void Refresh() override {}
    bool get_SpawnBlocked() { return spawnBlocked; }
    void set_SpawnBlocked(bool value) { spawnBlocked = value; }
    // At what the camera ray through the point hits within depth, else at the point depth in front of the camera.
    void SpawnAt(Managed::OrvanEngine::Vector2 screenPoint, float depth);
    void ClearSpawned();
    void PickRandomIndex();
};

class EffectCycler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EffectCycler, Managed::OrvanEngine::MonoBehaviour)
    Ref<EffectList> list;
    Ref<Managed::OrvanEngine::UI::UiText> countLabel;
    Ref<Managed::OrvanEngine::UI::UiText> nameLabel;
    Ref<Managed::OrvanEngine::Behaviour> cameraRig;

    static constexpr const char* CountText = "Particles: ";

    void Awake();
    void Start();
    void Update();
    void StepForward();
    void StepBack();
    void UpdateNameLabel();
    void UpdateCountLabel();
    void ToggleRig();
    void ResetRigRotation();
};

void RegisterEffectLists(zorbel::ImageBuilder& b);

}  // namespace Game
