/*
 * Supplies the constructors, coroutine bodies and runtime descriptions of the script classes
 * declared in the header. The description blocks tie a C++ class to its managed namespace, name,
 * image, methods and attributes. FillScriptFixtures then adds classes to the image builder, which
 * is how the tests' image comes to contain them. A method or attribute has to be named in a block
 * here as well as declared in the header.
 */
#include "Tests/Runtime/Mono/ScriptFixtures.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace ScriptFixtures {

using TestScripts::ScriptsImage;

// The co_yield is what makes the body a coroutine; a plain function with this return type would
// have to build an Enumerator itself.
zorbel::Enumerator Spawner::Start() { co_yield nullptr; }
// A coroutine like Spawner::Start, but on a method where the returned Enumerator makes the
// signature unacceptable.
zorbel::Enumerator BadSignatures::OnEnable() { co_yield nullptr; }

// Fills the first and third type and leaves type1 untouched, so readers of the attribute meet a
// null between two valid types. For Attributed the required components come out as Mover, Spawner.
void RequiresMoverAndNull::ctor() {
    // The base constructor runs first, so the values set afterwards are the ones that stay.
    Super::ctor();
    type0 = Ref<Type>::FromObject(zorbel::TypeObjectOf(&Mover::StaticClass()));
    type2 = Ref<Type>::FromObject(zorbel::TypeObjectOf(&Spawner::StaticClass()));
}

// One type and no gap: the simple counterpart of RequiresMoverAndNull, shared by
// RequiresRightBelow and RequiresFurtherDown.
void RequiresMoverOnly::ctor() {
    Super::ctor();
    type0 = Ref<Type>::FromObject(zorbel::TypeObjectOf(&Mover::StaticClass()));
}

void RunsEarly::ctor() {
    Super::ctor();
    // Negative, so it differs from the 0 reported for a class without the attribute and sorts
    // before it.
    m_Order = -50;
}

// Methods are listed by name, and Awake stands among them with the same flags although the header
// declares it static. A lookup by name will therefore find it, and the code under test has to turn
// it down for being static.
ZORBEL_CLASS_BEGIN(Mover, "Tests", "Mover", ScriptsImage)
    ZORBEL_METHOD(Update, zorbel::kPublic)
    ZORBEL_METHOD(LateUpdate, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPublic)
    ZORBEL_METHOD(OnDestroy, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FastMover, "Tests", "FastMover", ScriptsImage)
    ZORBEL_METHOD(LateUpdate, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Spawner, "Tests", "Spawner", ScriptsImage)
    ZORBEL_METHOD(Start, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BadSignatures, "Tests", "BadSignatures", ScriptsImage)
    ZORBEL_METHOD(Update, zorbel::kPublic)
    ZORBEL_METHOD(OnEnable, zorbel::kPublic)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPublic)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPublic)
    ZORBEL_METHOD(OnDestroy, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Listener, "Tests", "Listener", ScriptsImage)
    ZORBEL_METHOD(OnBecameVisible, zorbel::kPublic)
    ZORBEL_METHOD(OnApplicationQuit, zorbel::kPublic)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPublic)
    ZORBEL_METHOD(OnApplicationFocus, zorbel::kPublic)
    ZORBEL_METHOD(OnJointBreak, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelWasLoaded, zorbel::kPublic)
    ZORBEL_METHOD(OnTransformParentChanged, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ByRefListener, "Tests", "ByRefListener", ScriptsImage)
    ZORBEL_METHOD(OnApplicationFocus, zorbel::kPublic)
    ZORBEL_OUT_PARAM(0)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AbstractScript, "Tests", "AbstractScript", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IScript, "Tests", "IScript", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Settings, "Tests", "Settings", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Plain, "Tests", "Plain", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Boss, "Game.Enemies", "Boss", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Outer, "N", "Outer", ScriptsImage)
    ZORBEL_NESTED(Outer::Inner)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Outer::Inner, Outer, "Inner", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RequiresMoverAndNull, "Tests", "RequiresMoverAndNull", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RunsEarly, "Tests", "RunsEarly", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RequiresMoverOnly, "Tests", "RequiresMoverOnly", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RequiresRightBelow, "Tests", "RequiresRightBelow", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(RequiresMoverOnly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RequiresFurtherDown, "Tests", "RequiresFurtherDown", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(RequiresMoverOnly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(InEditMode, "Tests", "InEditMode", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::ExecuteInEditMode)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Always, "Tests", "Always", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::ExecuteAlways)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AlwaysThenInEditMode, "Tests", "AlwaysThenInEditMode", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::ExecuteAlways)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::ExecuteInEditMode)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BelowAlways, "Tests", "BelowAlways", ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Attributed, "Tests", "Attributed", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(RequiresMoverAndNull)
    ZORBEL_CLASS_ATTRIBUTE(RunsEarly)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::SingleInstanceComponent)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AttributedChild, "Tests", "AttributedChild", ScriptsImage)
ZORBEL_CLASS_END()

void FillScriptFixtures(zorbel::ImageBuilder& b) {
    b.Add<Mover>();
    // Its block lists LateUpdate alone, so Update has to be found by walking up to Mover.
    b.Add<FastMover>();
    b.Add<Spawner>();
    b.Add<BadSignatures>();
    b.Add<Listener>();
    b.Add<AbstractScript>();
    // An interface goes in through the same call as a class; what sets it apart is the
    // ZORBEL_INTERFACE_BEGIN block.
    b.Add<IScript>();
    b.Add<Settings>();
    b.Add<Plain>();
    // Lives in the namespace Game.Enemies rather than Tests, so a lookup needs the full dotted
    // namespace.
    b.Add<Boss>();
    // Inner gets no Add of its own: Outer's block names it through ZORBEL_NESTED.
    b.Add<Outer>();
    // The attribute subclasses are script image classes too, and are added like the components
    // that carry them.
    b.Add<RequiresMoverAndNull>();
    b.Add<RunsEarly>();
    b.Add<RequiresMoverOnly>();
    b.Add<RequiresRightBelow>();
    b.Add<RequiresFurtherDown>();
    b.Add<InEditMode>();
    b.Add<Always>();
    // The order of the two attributes in its block matters: ExecuteAlways is listed before
    // ExecuteInEditMode, and swapping them would change the case being tested.
    b.Add<AlwaysThenInEditMode>();
    // Has no attribute in its own block; whatever it reports comes from Always.
    b.Add<BelowAlways>();
    b.Add<Attributed>();
    // Also without attributes of its own, so the cache tests can compare its answers with those of
    // Attributed.
    b.Add<AttributedChild>();
}

}  // namespace ScriptFixtures
