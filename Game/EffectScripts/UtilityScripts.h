// The small sample behaviours: a trigger that acts once on a target, timed activations, a delayed self-destruction,
// objects switched by a mode, a cycler that names the shown object, a start-up shader swap, two data holders and the
// main-thread dispatcher's settings asset.
#pragma once
#include "Game/Framework/MainThreadDispatcher.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Game {

using zorbel::Ref;

class TriggerActionRelay final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TriggerActionRelay, Managed::OrvanEngine::MonoBehaviour)
    int32_t actionKind;
    // May be a behaviour or a game object; empty means the relay's own game object.
    Ref<Managed::OrvanEngine::Object> subject;
    Ref<Managed::OrvanEngine::GameObject> replacementPrefab;
    // Counts down to the one use that acts, so 3 means that the third entry acts, not that three
    // do.
    int32_t usesLeft;
    bool unlimited;

    // Receivers need a method with exactly this name.
    static constexpr const char* TriggerMessage = "OnRelayTriggered";
    // The actionKind field stores these numbers, so renumbering them would change what saved
    // scenes do.
    enum Action : int32_t { Broadcast = 0, Replace = 1, Activate = 2, Enable = 3, Animate = 4, Deactivate = 5 };

    void ctor();
    void OnTriggerEnter(Ref<Managed::OrvanEngine::Collider> other);
    void Act();
};

class TimedActionEntry final : public Managed::System::Object {
    ZORBEL_CLASS(TimedActionEntry, Managed::System::Object)
    Ref<Managed::OrvanEngine::GameObject> target;
    int32_t stepKind;
    // Seconds from the list's Start, not from the previous entry.
    float wait;

    // ReloadStep uses only the wait; the other steps need a target.
    enum Step : int32_t { ActivateStep = 0, DeactivateStep = 1, DestroyStep = 2, ReloadStep = 3 };
};

// TimedActionList reaches its array through this extra object, so both levels have to exist before
// Start.
class TimedActionEntries final : public Managed::System::Object {
    ZORBEL_CLASS(TimedActionEntries, Managed::System::Object)
    Ref<Managed::System::Array<Ref<TimedActionEntry>>> entries;
};

class TimedActionList final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TimedActionList, Managed::OrvanEngine::MonoBehaviour)
    Ref<TimedActionEntries> entries;

    void ctor();
    void Start();
    // Both coroutines wait first and then act once; they have to be passed to StartCoroutine,
    // which drives them past the wait.
    zorbel::Enumerator SetActiveAfter(Ref<TimedActionEntry> entry, bool active);
    zorbel::Enumerator ReloadAfter(Ref<TimedActionEntry> entry);
};

class DelayedSelfDestroy final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(DelayedSelfDestroy, Managed::OrvanEngine::MonoBehaviour)
    float lifetime;
    // When set, the children outlive the object.
    bool releaseChildren;

    // Has to match the name of the method below, because Invoke looks it up as text.
    static constexpr const char* SelfDestroyMethod = "DestroyNow";

    void ctor();
    void Start();
    void DestroyNow();
};

class PlatformActivationList final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PlatformActivationList, Managed::OrvanEngine::MonoBehaviour)
    int32_t mode;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> objects;
    // Adds the direct children of this object to those switched, under the same mode.
    bool includeChildren;

    void ctor();
    void Start();
};

// Both methods need a label and at least one object; Next also relies on the index that Start sets
// to 0.
class ObjectCyclerLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ObjectCyclerLabel, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::GUIText> label;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> objects;
    // Stays between 0 and the array's length minus 1; with a single object it stays 0.
    int32_t currentIndex;

    void Start();
    void Next();
};

// A material whose shader is the source gets a copy that uses the replacement; the original
// material keeps its shader.
class ShaderSwapPair final : public Managed::System::Object {
    ZORBEL_CLASS(ShaderSwapPair, Managed::System::Object)
    Ref<Managed::OrvanEngine::Shader> sourceShader;
    Ref<Managed::OrvanEngine::Shader> replacementShader;
};

class ShaderSwapList final : public Managed::System::Object {
    ZORBEL_CLASS(ShaderSwapList, Managed::System::Object)
    Ref<Managed::System::Array<Ref<ShaderSwapPair>>> pairs;

    void ctor();
};

// Materials shared by several renderers are copied once and the copy is shared the same way.
class ShaderSwapAtStart final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ShaderSwapAtStart, Managed::OrvanEngine::MonoBehaviour)
    Ref<ShaderSwapList> swapList;

    static constexpr const char* RendererCountFormat = "Shader swap: {0} renderers";
    // The number in {1} is the slot index, counted from 0.
    static constexpr const char* SlotFormat = "Shader swap: {0} slot {1} -> {2}";
    // Counts filled slots first and new materials second, so the first number is at least as large
    // as the second.
    static constexpr const char* TotalsFormat = "Shader swap: {0} replacements, {1} copies";
    static constexpr const char* CopyFormat = "Shader swap: {0} ({1}) -> {2} ({3})";

    void Start();
};

class SampleSettingsHolder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SampleSettingsHolder, Managed::OrvanEngine::MonoBehaviour)
    float settingA;
    float settingB;
    float settingC;
    float settingD;

    void ctor();
};

class EmptySampleBehaviour final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EmptySampleBehaviour, Managed::OrvanEngine::MonoBehaviour)
};

// The nested part of the settings asset, which supplies options A, B and E.
class DispatcherSettingsGroup final : public Managed::System::Object {
    ZORBEL_CLASS(DispatcherSettingsGroup, Managed::System::Object)
    Ref<Managed::System::String> textA;
    Ref<Managed::System::String> textB;
    bool flag;

    void ctor();
};

class DispatcherSettingsAsset final : public Managed::OrvanEngine::ScriptableObject {
    ZORBEL_CLASS(DispatcherSettingsAsset, Managed::OrvanEngine::ScriptableObject)
    Ref<Managed::System::String> textA;
    Ref<Managed::System::String> textB;
    Ref<Managed::System::String> textC;
    Ref<DispatcherSettingsGroup> group;

    void ctor();
    // Builds a new object on each call from the current field values.
    Ref<DispatcherOptions> ToOptions();
};

void RegisterUtilityScripts(zorbel::ImageBuilder& b);

}  // namespace Game
