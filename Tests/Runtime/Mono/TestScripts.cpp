/*
 * Describes native test classes as managed types in two images and gives the runtime one fill
 * function per image. Control starts in RegisterTestImages, which pairs each image with its
 * filler. FillScripts adds the classes described here, then passes the same builder to the other
 * fixture groups, so their types land in the same image. A top-level class thus takes two steps: a
 * description block and an Add call in a filler.
 */
#include "Tests/Runtime/Mono/TestScripts.h"

#include "Tests/Runtime/Mono/AnimationMessageScripts.h"
#include "Tests/Runtime/Mono/AudioFilterScripts.h"
#include "Tests/Runtime/Mono/ImageEffectScripts.h"
#include "Tests/Runtime/Mono/PipelineDoubleScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/EngineApi/EventFixtures.h"
#include "Tests/Runtime/Mono/LifeCycleScripts.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Runtime/JSONSerialize/JsonFixtures.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"

namespace TestScripts {

ZORBEL_IMAGE(ScriptsImage, "TestScripts.dll", "TestScripts")
ZORBEL_IMAGE(TestModuleImage, "OrvanEngine.TestModule.dll", "OrvanEngine.TestModule")

void Probe::Fail(Ref<String> message) { zorbel::RaiseInvalidOperation(message->ToUtf8().c_str()); }

// Pick is overloaded, so its bare name would be ambiguous; each entry gives the signature, a plain
// function pointer for the static form and a member pointer for the instance form.
ZORBEL_CLASS_BEGIN(Probe, "Tests", "Probe", ScriptsImage)
    ZORBEL_FIELD(total, zorbel::kPublic)
    ZORBEL_METHOD(Answer, zorbel::kPublic)
    ZORBEL_METHOD(Sum3, zorbel::kPublic)
    ZORBEL_METHOD(Fail, zorbel::kPublic)
    ZORBEL_METHOD(IsPositive, zorbel::kPublic)
    ZORBEL_METHOD(WriteOut, zorbel::kPublic)
    ZORBEL_METHOD(Widen, zorbel::kPublic)
    ZORBEL_METHOD(Bump, zorbel::kPublic)
    ZORBEL_METHOD(CallNative, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Pick, int32_t (*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Pick, int32_t (Self::*)(), zorbel::kPublic)
    ZORBEL_NESTED(Probe::Inner)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Probe::Inner, Probe, "Inner", ScriptsImage)
    ZORBEL_NESTED(Probe::Inner::Deep)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Probe::Inner::Deep, Probe::Inner, "Deep", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ProbeChild, "Tests", "ProbeChild", ScriptsImage)
    ZORBEL_METHOD_NAMED(Echo, "Pick", zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Counter, "Tests", "Counter", ScriptsImage)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_METHOD(Add, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ReadbackValue, "Tests", "ReadbackValue", ScriptsImage)
    ZORBEL_FIELD(node, zorbel::kPublic)
    ZORBEL_FIELD(version, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ReadbackCallback, "Tests", "ReadbackCallback", ScriptsImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ModuleOnly, "OrvanEngine", "ModuleOnly", TestModuleImage)
ZORBEL_CLASS_END()


namespace {
void FillScripts(zorbel::ImageBuilder& b) {
    // Inner and Deep have no Add call of their own: Probe's block names Inner, and Inner's block
    // names Deep.
    b.Add<Probe>();
    // Echo is described under the managed name Pick, which gives the child a form of that name
    // taking a String.
    b.Add<ProbeChild>();
    b.Add<Counter>();
    b.Add<ReadbackValue>();
    b.Add<ReadbackCallback>();
    ScriptFixtures::FillScriptFixtures(b);
    SerializationFixtures::FillSerializationFixtures(b);
    JsonFixtures::FillJsonFixtures(b);
    LifeCycleScripts::FillLifeCycleScripts(b);
    BindingScripts::FillBindingScripts(b);
    EventFixtures::FillEventFixtures(b);
    AnimationMessageScripts::FillAnimationMessageScripts(b);
    AudioFilterScripts::FillAudioFilterScripts(b);
    ImageEffectScripts::FillImageEffectScripts(b);
    PipelineDoubleScripts::FillPipelineDoubleScripts(b);
}
// Kept out of FillScripts so that ModuleOnly exists in the module image alone.
void FillTestModule(zorbel::ImageBuilder& b) { b.Add<ModuleOnly>(); }
}  // namespace

// The fillers have internal linkage, so this function is the way in for other source files.
void RegisterTestImages() {
    zorbel::RegisterImage(&ScriptsImage, &FillScripts);
    zorbel::RegisterImage(&TestModuleImage, &FillTestModule);
}

}  // namespace TestScripts
