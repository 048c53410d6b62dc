// The engine-object null rules, the instance ID, cloning's argument checks, the boot-config handle wrapper and how
// wrappers bind, over the engine's own bindings.
#include <gtest/gtest.h>
#include <gc/gc.h>

#include <atomic>
#include <string>
#include <thread>

#include "Managed/Engine/CoreModule/BootConfigData.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/InternalCall.h"

namespace engine_object_reference_tests
{
namespace
{
using Managed::OrvanEngine::BootConfigData;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::OrvanException;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;
using ManagedObject = Managed::OrvanEngine::Object;

// Objects a test leaves alive are passed to Track; those made by MakeDead are destroyed at once
// and are not.
class EngineObjectReferenceTest : public BindingTestWithScenes
{
protected:
    Ref<GameObject> Make(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        Track(gameObject);
        return gameObject;
    }
    // Gives back a reference whose managed object still exists while its native one is gone, the
    // state in which it compares equal to null without being a null reference.
    Ref<GameObject> MakeDead(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        ManagedObject::DestroyImmediate(gameObject);
        return gameObject;
    }
};

TEST_F(EngineObjectReferenceTest, ADestroyedReferenceCountsAsNullButTwoDeadOnesStayDistinct)
{
    Ref<GameObject> live = Make("Live");
    Ref<GameObject> dead = MakeDead("Dead");
    Ref<GameObject> otherDead = MakeDead("OtherDead");
    Ref<GameObject> none;
    // The same characters as the dead object's name, so an Equals that went by name would wrongly
    // match.
    Ref<String> text = String::FromUtf8("Dead");

    EXPECT_TRUE(live);
    EXPECT_FALSE(live == nullptr);
    EXPECT_FALSE(dead);
    EXPECT_TRUE(dead == nullptr);
    EXPECT_FALSE(dead != nullptr);
    EXPECT_FALSE(zorbel::IsNull(dead));   // still a reference
    // Null is tried on both sides, since the rule must not depend on which operand is the dead
    // one.
    EXPECT_TRUE(dead == none);
    EXPECT_TRUE(none == dead);
    // Each dead object equals null, yet they do not equal each other, so this equality is not
    // transitive: dead == none and otherDead == nullptr do not give dead == otherDead.
    EXPECT_FALSE(dead == otherDead);
    EXPECT_FALSE(live == none);
    EXPECT_TRUE(dead == dead);

    EXPECT_FALSE(live->Equals(text));
    EXPECT_FALSE(dead->Equals(text));
    // Equals follows the same null rule as the operator: false for a live object, true for a dead
    // one. Calling it on the dead object must not raise.
    EXPECT_FALSE(live->Equals(nullptr));
    EXPECT_TRUE(dead->Equals(nullptr));
    EXPECT_TRUE(dead->Equals(dead));
    EXPECT_FALSE(dead->Equals(otherDead));
    // The hash can still be read after destruction and stays the same between calls, which a
    // hashed collection holding the dead object relies on.
    EXPECT_EQ(dead->GetHashCode(), dead->GetHashCode());

    // A dead object answers 0 instead of raising. For the live one, the managed answer is checked
    // against the native object reached through its cached pointer.
    EXPECT_EQ(dead->GetInstanceID(), 0);
    EXPECT_EQ(live->GetInstanceID(), static_cast<::GameObject*>(GetCachedPtr(live.Object()))->GetInstanceID());
    EXPECT_EQ(ManagedObject::s_InstanceIDOffset, 8);
}

// The alive test and the comparison read only the managed field, so a worker may ask while the main thread
// destroys the object (the thread-sanitizer build holds both sides to atomic access).
TEST_F(EngineObjectReferenceTest, AnotherThreadSeesTheReferenceDieWhileTheMainThreadDestroysIt)
{
    // Not passed to Track, because the test destroys it itself.
    Ref<GameObject> watched = zorbel::New<GameObject>(String::FromUtf8("Watched"));
    std::atomic<bool> started{false};
    // The lambda captures locals by reference, so the thread has to be joined before this scope
    // ends.
    std::thread worker([&] {
        // The main thread waits for this flag before destroying. Without the wait the worker might
        // start late and see nothing but a dead object.
        started = true;
        // The loop goes on while both forms of the test say alive and ends once either says dead.
        // If the change never became visible, the join below would hang instead of an expectation
        // failing.
        while (watched && !(watched == nullptr))
            std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    // Runs while the worker is polling; this overlap is what the test is about.
    ManagedObject::DestroyImmediate(watched);
    worker.join();
    EXPECT_FALSE(watched);
}

TEST_F(EngineObjectReferenceTest, CloningChecksItsSourceAndFallsBackToNoParentForADeadOne)
{
    Ref<GameObject> prefab = Make("Crate");
    Ref<GameObject> parentHolder = zorbel::New<GameObject>(String::FromUtf8("Parent"));
    // The transform is fetched while its game object is alive. Destroying the holder then takes
    // the transform with it and leaves a dead reference, not a null one.
    Ref<Transform> deadParent = parentHolder->get_transform();
    ManagedObject::DestroyImmediate(parentHolder);
    // A typed null, so the calls below pick the overloads that take an engine object.
    const Ref<ManagedObject> nothing;
    EXPECT_EQ(Raised([&] { ManagedObject::Instantiate(nothing); }), std::string("ArgumentException: ") + ManagedObject::kNullSourceMessage);
    EXPECT_EQ(Raised([&] { ManagedObject::Instantiate(nothing, Vector3{}, Quaternion{0, 0, 0, 1}); }),
        std::string("ArgumentException: ") + ManagedObject::kNullSourceMessage);

    // A parent that was never given and one that has been destroyed must have the same result: a
    // live clone at the top level.
    for (Ref<Transform> parent : {Ref<Transform>(), deadParent})
    {
        // Called this way, the result comes back as the base engine object, so it is cast to reach
        // the game object's members.
        Ref<GameObject> clone = Managed::OrvanEngine::StrictCast<GameObject>(ManagedObject::Instantiate(prefab, parent, true));
        Track(clone);
        ASSERT_TRUE(clone);
        EXPECT_TRUE(clone->get_transform()->get_parent() == nullptr);
    }

    Ref<GameObject> typed = ManagedObject::Instantiate<GameObject>(prefab);
    Track(typed);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(typed == prefab);
    // The reference is widened to the base type first, so the mismatch is found at run time. The
    // message names the object's actual class, not the type of the reference.
    EXPECT_EQ(Raised([&] { Managed::OrvanEngine::StrictCast<Transform>(Ref<ManagedObject>(prefab)); }),
        "InvalidCastException: Unable to cast object of type 'OrvanEngine.GameObject' to type 'OrvanEngine.Transform'.");
}

TEST_F(EngineObjectReferenceTest, ACloneDestroyedWhileItWakesAndAPlacedAssetAreRefused)
{
    Ref<GameObject> prefab = Make("Doomed");
    prefab->AddComponent<BindingScripts::SelfDestroyer>();
    // Armed only after the prefab has its component, so that the prefab itself is not the one
    // destroyed; the clones made below are.
    BindingScripts::SelfDestroyer::armed = true;
    const std::string destroyed = std::string("OrvanException: ") + ManagedObject::kDestroyedCloneMessage;
    // Stays 0 if nothing is thrown, so a missing exception fails the comparison below.
    uint32_t result = 0;
    // Caught by hand because Raised gives back the type and message as text, and here the result
    // code is wanted.
    try
    {
        ManagedObject::Instantiate<GameObject>(prefab);
    }
    catch (const zorbel::ManagedException& e)
    {
        // The code is a signed 32-bit number that is negative for 0x80004003, so it is made
        // unsigned before the comparison.
        result = static_cast<uint32_t>(static_cast<Managed::System::Exception*>(e.Get())->get_HResult());
    }
    EXPECT_EQ(result, 0x80004003u);
    // The forms taking a base reference, with and without a placement, must refuse the destroyed
    // clone with the same message.
    EXPECT_EQ(Raised([&] { ManagedObject::Instantiate(Ref<ManagedObject>(prefab)); }), destroyed);
    EXPECT_EQ(Raised([&] { ManagedObject::Instantiate(Ref<ManagedObject>(prefab), Vector3{}, Quaternion{0, 0, 0, 1}); }), destroyed);
    // The flag is static and would go on destroying instances in later tests.
    BindingScripts::SelfDestroyer::armed = false;

    Ref<BindingScripts::Asset> asset = Managed::OrvanEngine::ScriptableObject::CreateInstance<BindingScripts::Asset>();
    Track(asset);
    // An asset has no transform to take a position, so the placing form refuses it with a message
    // of its own. The plain form below clones the same asset.
    EXPECT_EQ(Raised([&] { ManagedObject::Instantiate(Ref<ManagedObject>(asset), Vector3{}, Quaternion{0, 0, 0, 1}); }),
        std::string("ArgumentException: ") + ManagedObject::kScriptableObjectPlacementMessage);
    Ref<BindingScripts::Asset> copy = ManagedObject::Instantiate<BindingScripts::Asset>(asset);
    Track(copy);
    EXPECT_TRUE(copy);
    EXPECT_FALSE(copy == asset);
}

TEST_F(EngineObjectReferenceTest, FindingByTypeGivesTypedArraysAndNullWhenNothingIsLoaded)
{
    // Asked before this test makes anything. The single search answers null, while the array
    // search at the end answers an empty array for the same type.
    EXPECT_TRUE(ManagedObject::FindObjectOfType<BindingScripts::Asset>() == nullptr);
    Ref<GameObject> first = Make("First");
    Ref<GameObject> second = Make("Second");
    Ref<Managed::System::Array<Ref<GameObject>>> found = ManagedObject::FindObjectsOfType<GameObject>();
    ASSERT_FALSE(zorbel::IsNull(found));
    // Counts matches with the two known objects only, so other loaded game objects do not disturb
    // the result. One match for first and one for second give 2.
    int seen = 0;
    for (int32_t i = 0; i < found->Length(); ++i)
        seen += (found[i] == first) + (found[i] == second);
    EXPECT_EQ(seen, 2);
    // Which object is returned is left open; it just has to be alive.
    EXPECT_TRUE(ManagedObject::FindObjectOfType<GameObject>());
    // Length is called directly on the result, so a null array would raise here.
    EXPECT_EQ(ManagedObject::FindObjectsOfType<BindingScripts::Asset>()->Length(), 0);
}

TEST_F(EngineObjectReferenceTest, AComponentWithoutAGameObjectRaisesBeforeAnythingIsCalled)
{
    ::Transform* loose = CreateObject<::Transform>();
    // The transform was created natively with no game object around it. Its wrapper is therefore
    // alive, yet has no owner to forward to.
    Ref<Managed::OrvanEngine::Component> component =
        zorbel::As<Managed::OrvanEngine::Component>(Ref<Managed::System::Object>(WrapperForObject(loose)));
    ASSERT_TRUE(component);
    EXPECT_EQ(Raised([&] { component->get_transform(); }), "OrvanException: The component is not attached to any game object!");
    // The same missing owner is a plain null here, where get_transform raises.
    EXPECT_TRUE(component->get_gameObject() == nullptr);
    // The forwarding members stop at the missing game object (the runtime's own null-reference error); the
    // typed lookup's native stores null and raises with an empty message.
    const std::string nullReference = "NullReferenceException: ";
    // A match at position 0 checks just the start of the text, leaving the runtime's wording open.
    // The typed lookup two lines down is compared whole, because its message must be empty.
    EXPECT_EQ(Raised([&] { component->CompareTag(String::FromUtf8("Untagged")); }).rfind(nullReference, 0), 0u);
    EXPECT_EQ(Raised([&] { component->GetComponentInParent<BindingScripts::Receiver>(); }).rfind(nullReference, 0), 0u);
    EXPECT_EQ(Raised([&] { component->GetComponent<BindingScripts::Receiver>(); }), nullReference);
    // Destroys the native side while the wrapper is still held, turning the unattached component
    // into a dead one.
    DestroyObjectImmediately(loose);
    // Dead now: the instance call's receiver check speaks first.
    EXPECT_EQ(Raised([&] { component->get_gameObject(); }), "NullReferenceException: ");
}

TEST_F(EngineObjectReferenceTest, TheListFormsFillTheCallersListAndSafeLengthTakesNullAsEmpty)
{
    Ref<GameObject> holder = Make("Holder");
    holder->AddComponent<BindingScripts::Receiver>();
    auto list = zorbel::New<Managed::System::Collections::Generic::List<Ref<BindingScripts::Receiver>>>();
    // The list belongs to the caller and is passed to every search below, first from the game
    // object and then from its transform.
    holder->GetComponents<BindingScripts::Receiver>(list);
    EXPECT_EQ(list->get_Count(), 1);
    holder->get_transform()->GetComponents<BindingScripts::Receiver>(list);
    EXPECT_EQ(list->get_Count(), 1);   // the list is refilled, not appended to

    // Once the list has grown, refilling it makes no managed array (the search's scratch list is the engine's
    // temporary memory).
    const size_t managedBefore = GC_get_total_bytes();
    // Two thousand refills in all, one directly and one through the children on each pass.
    for (int i = 0; i < 1000; ++i)
    {
        holder->GetComponents<BindingScripts::Receiver>(list);
        holder->get_transform()->GetComponentsInChildren<BindingScripts::Receiver>(true, list);
    }
    EXPECT_EQ(GC_get_total_bytes() - managedBefore, 0u);
    EXPECT_EQ(list->get_Count(), 1);
    // A null array has length 0 here, where calling Length on a null reference would raise.
    EXPECT_EQ(Managed::OrvanEngine::NoAllocHelpers::SafeLength(nullptr), 0);
    EXPECT_EQ(Managed::OrvanEngine::NoAllocHelpers::SafeLength(Managed::System::Array<int32_t>::New(3)), 3);
}

TEST_F(EngineObjectReferenceTest, TheEngineExceptionCarriesItsResultCodeFromBothConstructors)
{
    Ref<OrvanException> plain = zorbel::New<OrvanException>();
    Ref<OrvanException> withMessage = zorbel::New<OrvanException>(String::FromUtf8("boom"));
    // Both constructors must set the code themselves; one that left it to the base exception would
    // carry a different value.
    EXPECT_EQ(static_cast<uint32_t>(plain->get_HResult()), 0x80004003u);
    EXPECT_EQ(static_cast<uint32_t>(withMessage->get_HResult()), 0x80004003u);
    // The default text is used just when no message was given.
    EXPECT_EQ(plain->get_Message()->ToUtf8(), OrvanException::kDefaultMessage);
    EXPECT_EQ(withMessage->get_Message()->ToUtf8(), "boom");
}

TEST_F(EngineObjectReferenceTest, BootConfigDataWrapsANonZeroHandleAndRefusesZero)
{
    EXPECT_EQ(Raised([] { BootConfigData::WrapBootConfigData(Managed::System::IntPtr{0}); }),
        std::string("ArgumentException: ") + BootConfigData::kNullHandleMessage);
    // The number is made up and leads to no real configuration, so wrapping has to store it
    // without reading through it.
    Ref<BootConfigData> wrapped = BootConfigData::WrapBootConfigData(Managed::System::IntPtr{0x1234});
    ASSERT_FALSE(zorbel::IsNull(wrapped));
    EXPECT_EQ(wrapped->m_NativeHandle.value, 0x1234);
    // Wrapping the same handle twice gives two objects: wrappers are neither shared nor compared
    // by handle.
    EXPECT_FALSE(wrapped == BootConfigData::WrapBootConfigData(Managed::System::IntPtr{0x1234}));

    // As the engine reaches it: by class and method name, with the handle as a native-sized integer.
    ScriptingMethodPtr byName =
        RequireScriptingMethod("OrvanEngine.CoreModule.dll", "OrvanEngine", "BootConfigData", "WrapBootConfigData");
    ASSERT_NE(byName, nullptr);
    // The same method is called with a good handle and then with zero, covering both ways a call
    // by name can end.
    for (const intptr_t handle : {intptr_t{0x5678}, intptr_t{0}})
    {
        ManagedCall call;
        InitManagedCall(call, byName);
        ManagedCallAddIntPtr(call, handle);
        ScriptingExceptionPtr exception = nullptr;
        // The zero handle's exception is expected and is read from the out argument, so it is not
        // logged as well.
        call.logExceptions = 0;
        ScriptingObjectRef result = InvokeManagedCall(call, &exception);
        if (handle != 0)
        {
            Ref<BootConfigData> made = zorbel::As<BootConfigData>(Ref<Managed::System::Object>(result));
            ASSERT_FALSE(zorbel::IsNull(made));
            EXPECT_EQ(made->m_NativeHandle.value, handle);
            EXPECT_EQ(exception, nullptr);
        }
        else
        {
            // A failed call returns null and hands the exception over through the pointer; it does
            // not throw into this code.
            EXPECT_EQ(result, nullptr);
            ASSERT_NE(exception, nullptr);
            EXPECT_STREQ(zorbel::ClassName(zorbel::ObjectClass(exception)), "ArgumentException");
        }
    }
}

// The engine has no meshes yet: a stand-in under the real name answers the mesh filter's accessor with the mesh
// the test hands it, and records the receiver.
struct MeshFilterFake
{
    // A registered internal call is a plain function with no object of its own, so what it answers
    // and what it saw are kept in statics.
    static inline Managed::System::Object* receiver = nullptr;
    static inline Managed::System::Object* answer = nullptr;
    static Managed::System::Object* GetMesh(Managed::System::Object* self)
    {
        receiver = self;
        return answer;
    }
};
// Initializing this constant performs the registration; the flag exists so that there is something
// to initialize and for the test to read.
const bool g_meshFilterFakeRegistered = [] {
    zorbel::AddInternalCall("OrvanEngine.MeshFilter::get_mesh", &MeshFilterFake::GetMesh);
    return true;
}();

TEST_F(EngineObjectReferenceTest, AMeshFilterHandsOverTheEnginesMeshAndCreatesNothingOfItsOwn)
{
    ASSERT_TRUE(g_meshFilterFakeRegistered);
    Ref<Managed::OrvanEngine::MeshFilter> filter = zorbel::New<Managed::OrvanEngine::MeshFilter>();
    EXPECT_EQ(filter->m_CachedPtr.value, 0);   // a component made with new has no native side
    Ref<Managed::OrvanEngine::Mesh> mesh = zorbel::New<Managed::OrvanEngine::Mesh>();
    MeshFilterFake::answer = mesh.Object();
    // Compared by object: the getter must return the engine's mesh itself, not a copy.
    EXPECT_EQ(filter->get_mesh().Object(), mesh.Object());
    EXPECT_EQ(MeshFilterFake::receiver, filter.Object());
    // A string in place of a mesh must come out as null, not as a mesh reference to an object of
    // another class.
    MeshFilterFake::answer = String::FromUtf8("not a mesh").Object();
    EXPECT_TRUE(zorbel::IsNull(filter->get_mesh()));
    // The static outlives the test, so it must not go on pointing at this test's object.
    MeshFilterFake::answer = nullptr;
}

// A wrapper whose name the engine never registered: every call fails the same way and nothing is cached.
int32_t CallUnregistered(int32_t value)
{
    // The name is resolved before the call is made, so with nothing registered the value is never
    // passed on.
    return ZORBEL_ICALL(int32_t(int32_t), "Tests.Unregistered::Twice(System.Int32)")(value);
}

TEST_F(EngineObjectReferenceTest, WrappersBindByTheNameBeforeTheParameterListAndAMissingOneFailsEveryTime)
{
    // The second pass shows that a failed lookup leaves nothing behind that would change the next
    // call.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Raised([] { CallUnregistered(1); }), "MissingMethodException: Tests.Unregistered::Twice(System.Int32)");
    // The slot is chosen by name and signature together, so spelling both as the wrapper does
    // reaches the very slot it used. Null means that no function was stored.
    EXPECT_EQ((zorbel::InternalCall<"Tests.Unregistered::Twice(System.Int32)", int32_t(int32_t)>::slot.load()), nullptr);

    // Registered as "OrvanEngine.Behaviour::set_enabled", reached as "...set_enabled(System.Boolean)".
    const void* bare = zorbel::LookupInternalCall("OrvanEngine.GameObject::SetActive", nullptr);
    ASSERT_NE(bare, nullptr);
    // The full spelling, parameter list included, must find the same function as the bare name.
    EXPECT_EQ(zorbel::LookupInternalCall("OrvanEngine.GameObject::SetActive(System.Boolean)", nullptr), bare);
    // The two Destroy overloads reach one native.
    Ref<GameObject> a = Make("A");
    Ref<GameObject> b = Make("B");
    // One call leaves the delay out and the other passes 0. Afterwards the slot for the
    // two-parameter form must hold the function that the bare name finds.
    ManagedObject::Destroy(a);
    ManagedObject::Destroy(b, 0.0f);
    EXPECT_EQ((zorbel::InternalCall<"OrvanEngine.Object::Destroy(OrvanEngine.Object,System.Single)",
                  void(Managed::System::Object*, float)>::slot.load()),
        zorbel::LookupInternalCall("OrvanEngine.Object::Destroy", nullptr));
}

TEST_F(EngineObjectReferenceTest, AGameObjectMadeWithComponentTypesAddsThemInOrderAndANullListRaisesAfterCreation)
{
    auto types = Managed::System::Array<Ref<Managed::System::Type>>::New(1);
    types[0] = Managed::OrvanEngine::TypeOfClass(BindingScripts::Receiver::StaticClass());
    Ref<GameObject> made = zorbel::New<GameObject>(String::FromUtf8("Made"), types);
    Track(made);
    EXPECT_TRUE(made->GetComponent<BindingScripts::Receiver>());
    // The list named just the receiver script, so the transform came with the game object.
    EXPECT_TRUE(made->GetComponent<Transform>() == made->get_transform());
    // This object was given no children and no parent, so both searches must include the object
    // they start from.
    EXPECT_TRUE(made->GetComponentInChildren<BindingScripts::Receiver>());
    EXPECT_TRUE(made->get_transform()->GetComponentInParent<BindingScripts::Receiver>());

    Ref<GameObject> halfMade;
    EXPECT_EQ(Raised([&] {
        // Allocation and construction are split so that halfMade is already assigned when the
        // constructor raises. With New the exception would leave it null and the object out of
        // reach.
        halfMade = zorbel::Allocate<GameObject>();
        // The null is typed, to select the constructor that takes a list of types.
        halfMade->ctor(String::FromUtf8("Half"), Ref<Managed::System::Array<Ref<Managed::System::Type>>>());
    }).rfind("NullReferenceException: ", 0),
        0u);
    // The native game object was created before the null list was read, so it is alive and has to
    // be tracked like any other.
    Track(halfMade);
    EXPECT_TRUE(halfMade);
}
}  // namespace
}  // namespace engine_object_reference_tests
