/*
 * Script classes that report their calls through Record, which appends an entry to one journal and
 * then runs the test's hook. Stepper adds coroutines, and its Start yields whatever the test has
 * put in a static list. The journal, the hook and that list are function-local statics, so they
 * keep their contents from one test to the next until somebody clears them.
 */
#include "Tests/Runtime/Mono/LifeCycleScripts.h"

#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Object.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace LifeCycleScripts {

using TestScripts::ScriptsImage;

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::function<void(::Object*, const char*)>& Hook() {
    static std::function<void(::Object*, const char*)> hook;
    return hook;
}

// The name is read and the entry stored before the hook runs, so a hook that throws or destroys
// the host still leaves its call in the journal. A script without a native object is written as
// "?", and the hook then gets a null host.
void Record(Managed::System::Object* self, const char* method) {
    ::Object* host = GetCachedPtr(self);
    Journal().push_back(std::string(host != nullptr ? host->GetName() : "?") + "." + method);
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (Hook()) Hook()(host, method);
}

// Holds functions rather than objects, so each yielded value is made only when its step is
// reached.
std::vector<std::function<Ref<Managed::System::Object>()>>& Stepper::Yields() {
    static std::vector<std::function<Ref<Managed::System::Object>()>> yields;
    return yields;
}

// With two entries the journal gets Step0 and Step1, each before its yield, and Done after the
// resume that follows the second yield. An empty list gives Done without any yield. The size is
// read again at each step, so entries added meanwhile still run.
zorbel::Enumerator Stepper::Start() {
    for (size_t step = 0; step < Yields().size(); ++step) {
        // The temporary string lives until Record returns, so a hook must copy the method name if
        // it wants to keep it.
        Record(this, ("Step" + std::to_string(step)).c_str());
        co_yield Yields()[step]();
    }
    Record(this, "Done");
}

zorbel::Enumerator Stepper::Nested() {
    for (int step = 0; step < 2; ++step) {
        Record(this, ("Nested" + std::to_string(step)).c_str());
        co_yield nullptr;
    }
    Record(this, "NestedDone");
}

// Without co_return the body would hold no coroutine keyword and would be an ordinary function
// that returns nothing.
zorbel::Enumerator Stepper::Once() {
    Record(this, "Once");
    co_return;
}

// Leaves no closing entry, unlike Start and Nested: a count of 2 gives Routine0 and Routine1, and
// a count of zero or less gives nothing.
zorbel::Enumerator Stepper::Routine(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Record(this, ("Routine" + std::to_string(i)).c_str());
        co_yield nullptr;
    }
}

void Stepper::TakeString(Ref<Managed::System::String> value) { Record(this, ("TakeString " + value->ToUtf8()).c_str()); }

ZORBEL_CLASS_BEGIN(Recorder, "Tests", "Recorder", ScriptsImage)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(FixedUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(EarlyUpdater, "Tests", "EarlyUpdater", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(ScriptFixtures::RunsEarly)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UpdateOnly, "Tests", "UpdateOnly", ScriptsImage)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Silent, "Tests", "Silent", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RecordedAsset, "Tests", "RecordedAsset", ScriptsImage)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Stepper, "Tests", "Stepper", ScriptsImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Nested, zorbel::kPrivate)
    ZORBEL_METHOD(Once, zorbel::kPrivate)
    ZORBEL_METHOD(Ping, zorbel::kPublic)
    ZORBEL_METHOD(TakeInt, zorbel::kPublic)
    ZORBEL_METHOD(TakeFloat, zorbel::kPublic)
    ZORBEL_METHOD(TakeString, zorbel::kPublic)
    ZORBEL_METHOD(TakeTwo, zorbel::kPublic)
    ZORBEL_METHOD(Routine, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Messenger, "Tests", "Messenger", ScriptsImage)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPrivate)
    ZORBEL_METHOD(OnJointBreak, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerStay, zorbel::kPrivate)
    ZORBEL_METHOD(OnWillRenderObject, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Actor, "Tests", "Actor", ScriptsImage)
    ZORBEL_IMPLEMENTS(ScriptFixtures::IScript)
    ZORBEL_METHOD(Act, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Painter, "Tests", "Painter", ScriptsImage)
    ZORBEL_METHOD(OnRenderObject, zorbel::kPrivate)
    ZORBEL_METHOD(OnGUI, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillLifeCycleScripts(zorbel::ImageBuilder& b) {
    b.Add<Recorder>();
    b.Add<EarlyUpdater>();
    b.Add<UpdateOnly>();
    b.Add<Silent>();
    b.Add<RecordedAsset>();
    b.Add<Stepper>();
    b.Add<Messenger>();
    b.Add<Actor>();
    b.Add<Painter>();
}

}  // namespace LifeCycleScripts
