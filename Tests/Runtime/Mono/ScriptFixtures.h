// Script classes for the script-asset and method-cache tests, in "TestScripts.dll": component and scriptable
// scripts, base and derived scripts, abstract, interface, plain and wrong-signature cases, and scripts carrying
// the engine's script attributes.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

namespace ScriptFixtures {

using Managed::System::Array;
using Managed::System::Type;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::ScriptableObject;
using zorbel::Ref;

void FillScriptFixtures(zorbel::ImageBuilder& b);

// Update, LateUpdate, a plain Start, OnDestroy; a static Awake that the cache must not take.
class Mover : public MonoBehaviour {
    ZORBEL_CLASS(Mover, MonoBehaviour)
    void Update() {}
    void LateUpdate() {}
    void Start() {}
    void OnDestroy() {}
    static void Awake() {}
};

// Declares only LateUpdate: Update comes from Mover.
class FastMover final : public Mover {
    ZORBEL_CLASS(FastMover, Mover)
    void LateUpdate() {}
};

// Start is a coroutine.
class Spawner final : public MonoBehaviour {
    ZORBEL_CLASS(Spawner, MonoBehaviour)
    zorbel::Enumerator Start();
};

// Every fixed-slot refusal.
class BadSignatures final : public MonoBehaviour {
    ZORBEL_CLASS(BadSignatures, MonoBehaviour)
    void Update(int32_t) {}
    zorbel::Enumerator OnEnable();
    void OnRenderImage(int32_t) {}
    void OnAudioFilterRead(Ref<Array<double>>, int32_t) {}
    void OnDestroy() {}
};

// Message handlers: accepted and refused forms.
class Listener final : public MonoBehaviour {
    ZORBEL_CLASS(Listener, MonoBehaviour)
    void OnBecameVisible(int32_t) {}
    void OnApplicationQuit(int32_t, int32_t) {}
    void OnApplicationPause(bool) {}
    void OnApplicationFocus(bool&) {}
    void OnJointBreak(Ref<Managed::System::Object>) {}
    void OnLevelWasLoaded(int32_t) {}
    void OnTransformParentChanged() {}
};

// Message handlers whose by-reference parameter is marked out, and one left ref.
class ByRefListener final : public MonoBehaviour {
    ZORBEL_CLASS(ByRefListener, MonoBehaviour)
    void OnApplicationFocus(bool& focused) { focused = true; }
    void OnApplicationPause(bool&) {}
};

class AbstractScript : public MonoBehaviour {
    ZORBEL_CLASS(AbstractScript, MonoBehaviour)
    virtual void Act() = 0;
};

class IScript {
    ZORBEL_INTERFACE(IScript)
    virtual void Act() = 0;
};

class Settings final : public ScriptableObject {
    ZORBEL_CLASS(Settings, ScriptableObject)
};

class Plain final : public Managed::System::Object {
    ZORBEL_CLASS(Plain, Managed::System::Object)
};

// Namespaced and nested: found as Game.Enemies.Boss and stored as Outer/Inner.
class Boss final : public MonoBehaviour {
    ZORBEL_CLASS(Boss, MonoBehaviour)
};
class Outer final : public MonoBehaviour {
    ZORBEL_CLASS(Outer, MonoBehaviour)
    class Inner final : public MonoBehaviour {
        ZORBEL_CLASS(Inner, MonoBehaviour)
    };
};

// Attributes take no arguments here: each use is a subclass whose ctor() sets the values.
class RequiresMoverAndNull final : public Managed::OrvanEngine::RequiredComponents {
    ZORBEL_CLASS(RequiresMoverAndNull, Managed::OrvanEngine::RequiredComponents)
    void ctor();
};
class RunsEarly final : public Managed::OrvanEngine::DefaultExecutionOrder {
    ZORBEL_CLASS(RunsEarly, Managed::OrvanEngine::DefaultExecutionOrder)
    void ctor();
};
class RequiresMoverOnly final : public Managed::OrvanEngine::RequiredComponents {
    ZORBEL_CLASS(RequiresMoverOnly, Managed::OrvanEngine::RequiredComponents)
    void ctor();
};
// The same requirement right below MonoBehaviour and one level further down.
class RequiresRightBelow final : public MonoBehaviour {
    ZORBEL_CLASS(RequiresRightBelow, MonoBehaviour)
};
class RequiresFurtherDown final : public Mover {
    ZORBEL_CLASS(RequiresFurtherDown, Mover)
};
// Edit-mode markers: each alone, both (declaration order decides) and inherited only.
class InEditMode : public MonoBehaviour {
    ZORBEL_CLASS(InEditMode, MonoBehaviour)
};
class Always : public MonoBehaviour {
    ZORBEL_CLASS(Always, MonoBehaviour)
};
class AlwaysThenInEditMode final : public MonoBehaviour {
    ZORBEL_CLASS(AlwaysThenInEditMode, MonoBehaviour)
};
class BelowAlways final : public Always {
    ZORBEL_CLASS(BelowAlways, Always)
};
class Attributed : public MonoBehaviour {
    ZORBEL_CLASS(Attributed, MonoBehaviour)
};
class AttributedChild final : public Attributed {
    ZORBEL_CLASS(AttributedChild, Attributed)
};

}  // namespace ScriptFixtures
