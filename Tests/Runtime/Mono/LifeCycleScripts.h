// Scripts for the life-cycle, coroutine and messaging tests, in "TestScripts.dll". Each call is written to a journal
// as "<game object or host name>.<Method>", and a test hook may act inside any call (destroy, disable, throw).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

class Object;

namespace LifeCycleScripts {

using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::ScriptableObject;
using zorbel::Ref;

void FillLifeCycleScripts(zorbel::ImageBuilder& b);

std::vector<std::string>& Journal();
// Called after each journal entry with the host object and the method name.
std::function<void(::Object* host, const char* method)>& Hook();
// Appends "<name>.<method>", then runs the hook.
void Record(Managed::System::Object* self, const char* method);

class Recorder : public MonoBehaviour {
    ZORBEL_CLASS(Recorder, MonoBehaviour)
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void Start() { Record(this, "Start"); }
    void Update() { Record(this, "Update"); }
    void LateUpdate() { Record(this, "LateUpdate"); }
    void FixedUpdate() { Record(this, "FixedUpdate"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
};

// Runs before the default order.
class EarlyUpdater final : public MonoBehaviour {
    ZORBEL_CLASS(EarlyUpdater, MonoBehaviour)
    void Update() { Record(this, "EarlyUpdate"); }
};

class UpdateOnly final : public MonoBehaviour {
    ZORBEL_CLASS(UpdateOnly, MonoBehaviour)
    void Update() { Record(this, "Update"); }
};

class Silent final : public MonoBehaviour {
    ZORBEL_CLASS(Silent, MonoBehaviour)
};

class RecordedAsset final : public ScriptableObject {
    ZORBEL_CLASS(RecordedAsset, ScriptableObject)
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
};

// A coroutine Start: each step records "Step<n>", then yields what the test's yield list gives for that step;
// the coroutine ends after the list.
class Stepper final : public MonoBehaviour {
    ZORBEL_CLASS(Stepper, MonoBehaviour)
    zorbel::Enumerator Start();
    // Records "Nested<n>" per step and yields null twice.
    zorbel::Enumerator Nested();
    // Records "Once" and ends without yielding.
    zorbel::Enumerator Once();
    // By-name targets: a parameterless method, one that takes an int, one that takes a float, one that takes two.
    void Ping() { Record(this, "Ping"); }
    void TakeInt(int32_t value) { Record(this, ("TakeInt " + std::to_string(value)).c_str()); }
    void TakeFloat(float value) { Record(this, ("TakeFloat " + std::to_string(value)).c_str()); }
    void TakeString(Ref<Managed::System::String> value);
    void TakeTwo(int32_t, int32_t) { Record(this, "TakeTwo"); }
    zorbel::Enumerator Routine(int32_t count);

    static std::vector<std::function<Ref<Managed::System::Object>()>>& Yields();
};

// Engine-message handlers.
class Messenger final : public MonoBehaviour {
    ZORBEL_CLASS(Messenger, MonoBehaviour)
    void OnApplicationPause(bool paused) { Record(this, paused ? "Pause true" : "Pause false"); }
    void OnJointBreak(float force) { Record(this, ("JointBreak " + std::to_string(force)).c_str()); }
    void OnTriggerStay() { Record(this, "TriggerStay"); }
    void OnWillRenderObject() { Record(this, "WillRender"); }
};

// Implements the fixtures' interface.
class Actor final : public MonoBehaviour, public ScriptFixtures::IScript {
    ZORBEL_CLASS(Actor, MonoBehaviour)
    void Act() override {}
};

// Render and GUI hooks.
class Painter final : public MonoBehaviour {
    ZORBEL_CLASS(Painter, MonoBehaviour)
    void OnRenderObject() { Record(this, "OnRenderObject"); }
    void OnGUI() { Record(this, "OnGUI"); }
    void Start() { Record(this, "Start"); }
};

}  // namespace LifeCycleScripts
