// The binding registry: path and attribute hashes, the humanoid curve names, custom registrations,
// resolution to a GameObject's active flag and to component fields, and the value rules of bound
// reads and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Gives the tests their expected hashes from the plain text, independently of the registry's path
// helpers. The terminating zero is not hashed.
uint32_t Crc(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// A component with animatable and other serialized fields, one nested.
class BindingTargetComponent : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(BindingTargetComponent)
public:
    BindingTargetComponent(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    // The flags passed here decide what can be animated, as the component field test checks:
    // m_Flag with 0x100 resolves as a bool, m_Plain of the same type without it does not, and
    // m_Hidden with 0x800000 is refused though it is a float like m_Speed.
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override
    {
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Flag, "m_Flag", 0x100);
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Hidden, "m_Hidden", 0x800000);
        // The opened field puts its name before those inside it, so the strength is bound as
        // "m_Shadows.m_Strength" and not as "m_Strength". EndField must close it, or fields added
        // later would count as nested too.
        transfer.BeginField("m_Shadows", "ShadowSettings", &m_Shadows, 0);
        transfer.Transfer(m_Shadows.m_Strength, "m_Strength");
        transfer.EndField();
    }

    float m_Speed = 1.0f;
    int32_t m_Count = 0;
    uint8_t m_Flag = 0;
    uint8_t m_Plain = 0;
    float m_Hidden = 0.0f;
    struct
    {
        float m_Strength = 0.0f;
    } m_Shadows;
};
// Adds no fields of its own. It lets the tests ask for a derived type where only the base has a
// registration or declares the fields.
class DerivedBindingTargetComponent : public BindingTargetComponent
{
    ORVAN_DECLARE_OBJECT_CLASS(DerivedBindingTargetComponent)
public:
    using BindingTargetComponent::BindingTargetComponent;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(BindingTargetComponent, "BindingTargetComponent", 901301, GetClassType(kClassRow_Component), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(DerivedBindingTargetComponent, "DerivedBindingTargetComponent", 901302,
    BindingTargetComponent::GetClassTypeStatic(), false)

namespace
{
// A table binding that serves one float property, "m_Extra", as custom type 31.
class ExtraBinding : public IAnimationBinding
{
public:
    ExtraBinding()
    {
        m_Properties.Register("m_Extra", GetMessageParameterType(kParameterType_float), &Get, &Set);
    }
    float GetFloatValue(const ResolvedBinding& bound) const override { return m_Properties.GetFloatValue(bound); }
    void SetFloatValue(const ResolvedBinding& bound, float value) const override { m_Properties.SetFloatValue(bound, value); }
    // The table holds one float property, so the object-reference side has nothing to serve:
    // writes are dropped and reads give 0.
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        // Counted before the table is asked, so refused attributes count too. The method is const,
        // hence the mutable counter.
        ++generateCalls;
        return m_Properties.GenerateBinding(attribute, isPPtrCurve, binding);
    }
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override
    {
        return m_Properties.BindValue(target, binding, bound);
    }
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

    // The factor of ten makes a value that went through this binding differ from the raw field:
    // writing 30 stores 3, and reading gives 30 again. A direct field write would store 30.
    static float Get(Object& target) { return static_cast<BindingTargetComponent&>(target).m_Speed * 10.0f; }
    static void Set(Object& target, float value) { static_cast<BindingTargetComponent&>(target).m_Speed = value / 10.0f; }
    mutable int generateCalls = 0;

private:
    GenericPropertyBindingT<16> m_Properties;
};

// Builds Root, Child and Grandchild, with the target component on Grandchild alone. The registry
// member is fresh for each test and is not the process-wide one that clips use.
class AnimationBindingRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        // The humanoid table must be filled before any test looks up a curve name or creates an
        // Animator binding.
        HumanoidCurveTableInit();
        root = orvan::test::MakeTransformObject("Root");
        child = orvan::test::MakeTransformObject("Child", root);
        grandchild = orvan::test::MakeTransformObject("Grandchild", child);
        target = CreateObject<DerivedBindingTargetComponent>();
        grandchild->GetGameObject().AppendComponentNoAwake(*target);
    }
    // Only the root is handed over. Child, Grandchild and the component appended to it are reached
    // through the tree and are not released separately.
    void TearDown() override { orvan::test::DestroyTransformTree(root); }

    // Callers read the outcome from the binding itself: customType stays 0 when neither the muscle
    // names nor a registered binding claim the attribute.
    GenericBinding Make(const char* path, const TypeDescriptor* type, const char* attribute, bool pptr = false)
    {
        GenericBinding binding;
        registry.CreateGenericBinding(core::string(path), type, 0, core::string(attribute), pptr, binding);
        return binding;
    }

    AnimationBindingRegistry registry;
    Transform* root = nullptr;
    Transform* child = nullptr;
    Transform* grandchild = nullptr;
    DerivedBindingTargetComponent* target = nullptr;
};

TEST_F(AnimationBindingRegistryTest, PathHashesAreTheCrcOfTheSlashSeparatedNames)
{
    // A transform relative to itself has an empty path, whose CRC is 0. The start's own name never
    // enters the hash.
    EXPECT_EQ(ComputeTransformPathHash(*root, *root), 0u);
    EXPECT_EQ(ComputeTransformPathHash(*root, *child), Crc("Child"));
    EXPECT_EQ(ComputeTransformPathHash(*root, *grandchild), Crc("Child/Grandchild"));
    // The true flag adds the slash after the name, leaving a state that child names can continue.
    // The last name takes false, and PathHashOfState then finishes the CRC. A walk down the tree
    // can thus extend its parent's state instead of hashing whole paths again.
    const uint32_t level1 = PathHashCombine(CRC32Begin(), "Child", true);
    EXPECT_EQ(PathHashOfState(PathHashCombine(level1, "Grandchild", false)), Crc("Child/Grandchild"));
    EXPECT_EQ(Make("Child/Grandchild", GetClassType(kClassRow_GameObject), "m_IsActive").path, Crc("Child/Grandchild"));
    EXPECT_EQ(Make("", GetClassType(kClassRow_GameObject), "m_IsActive").path, 0u);
}

TEST_F(AnimationBindingRegistryTest, HumanoidCurveNamesAreFoundByHash)
{
    // The names sit mostly at the edges of blocks, where a missing or extra entry would shift the
    // indices. The TDOF names run in threes from 137: LeftUpperLegTDOF.z is 137 + 5 * 3 + 2 = 154,
    // and the last, 199, closes 63 entries. "Hips" is no curve name, so it gives -1.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {{"MotionT.x", 0}, {"MotionQ.w", 6}, {"RootT.x", 7}, {"LeftFootT.x", 14}, {"RightHandQ.w", 41}, {"Spine Front-Back", 42},
        {"Right Hand In-Out", 96}, {"LeftHand.Thumb.1 Stretched", 97}, {"LeftHand.Little.3 Stretched", 116},
        {"RightHand.Thumb.Spread", 118}, {"SpineTDOF.x", 137}, {"LeftUpperLegTDOF.z", 154}, {"RightHandTDOF.z", 199}, {"Hips", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HumanoidCurveIndexFromHash(Crc(c.name)), c.index);
        // Names are looked up only for found curves, since -1 is not an index into the table.
        if (c.index >= 0)
        {
            EXPECT_STREQ(HumanoidCurveName(c.index), c.name);
        }
    }
}

TEST_F(AnimationBindingRegistryTest, AnimatorMusclesThenCustomRegistrationsInOrder)
{
    ExtraBinding first, second;
    registry.RegisterCustomBinding(GetClassType(kClassRow_Animator), 31, &first);
    registry.RegisterCustomBinding(BindingTargetComponent::GetClassTypeStatic(), 32, &second);

    GenericBinding muscle = Make("", GetClassType(kClassRow_Animator), "Left Foot Up-Down");
    EXPECT_EQ(muscle.customType, kBindMuscle);
    // A muscle binding carries the small number 68 in place of the name's CRC; compare m_Extra
    // below, which keeps its hash.
    EXPECT_EQ(muscle.attribute, 68u);
    EXPECT_TRUE(IsMuscleBinding(muscle));
    // The Animator has a registered binding too, yet it was not asked: muscle names are tried
    // first.
    EXPECT_EQ(first.generateCalls, 0);
    // An unknown attribute on the Animator falls through to the registered bindings.
    GenericBinding extra = Make("", GetClassType(kClassRow_Animator), "m_Extra");
    EXPECT_EQ(extra.customType, 31);
    EXPECT_EQ(extra.attribute, Crc("m_Extra"));
    // A derived class is served by its base's registration; an object-reference curve is refused.
    EXPECT_EQ(Make("", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Extra").customType, 32);
    EXPECT_EQ(Make("", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Extra", true).customType, 0);
    // The table does not know m_Speed, so customType stays 0 and the attribute is left to be
    // resolved as a plain component field.
    EXPECT_EQ(Make("", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Speed").customType, 0);

    ResolvedBinding bound;
    // The binding's path is empty although the component sits on Grandchild: the caller passes the
    // transform it has already found, and the component is looked up on that one.
    ASSERT_EQ(registry.ResolveFloatBinding(Make("", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Extra"), *grandchild, bound),
        GetMessageParameterType(kParameterType_float));
    EXPECT_EQ(bound.kind, 32);
    EXPECT_EQ(bound.targetObject, target);
    // 30 / 10 = 3 reaches the field, and the read gives 3 * 10 = 30, so both directions went
    // through the custom binding.
    SetBoundFloatValue(bound, 30.0f);
    EXPECT_EQ(target->m_Speed, 3.0f);
    EXPECT_EQ(GetBoundFloatValue(bound), 30.0f);
    // A custom binding with an empty slot, or a class that is not on the GameObject, stays unbound.
    ResolvedBinding untouched;
    EXPECT_EQ(registry.ResolveFloatBinding(Make("", GetClassType(kClassRow_Animator), "Left Foot Up-Down"), *grandchild, untouched), nullptr);
    EXPECT_EQ(registry.ResolveFloatBinding(extra, *grandchild, untouched), nullptr);
    // A refused resolution leaves the result unbound, so the kind can be tested without keeping
    // the returned type.
    EXPECT_EQ(untouched.kind, kUnbound);
}

// A clip built while the process's registry exists binds its curves through it: a module's binding claims the
// attribute, and the Animator's muscle names still come first.
TEST_F(AnimationBindingRegistryTest, AClipsCurvesTakeTheirBindingsFromTheRegistry)
{
    // Clips bind through the process-wide registry, so it must exist, with its custom binding
    // registered, before the clip is built. The fixture's own registry plays no part here.
    CreateAnimationBindingRegistry();
    ExtraBinding extra;
    GetAnimationBindingRegistry()->RegisterCustomBinding(BindingTargetComponent::GetClassTypeStatic(), 32, &extra);
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    clip->Reset();
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 2.0f));
    // The key values do not matter; only the class and attribute do. The derived class is served
    // by the base's registration, so this curve should get custom type 32.
    clip->AddFloatCurve(curve, "Child", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Extra", 0);
    clip->AddFloatCurve(curve, "", GetClassType(kClassRow_Animator), "Left Foot Up-Down", 0);
    clip->AddFloatCurve(curve, "Child", DerivedBindingTargetComponent::GetClassTypeStatic(), "m_Speed", 0);
    clip->BuildRuntimeClip();
    std::vector<std::pair<uint32_t, int>> kinds;
    for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
        kinds.emplace_back(binding.attribute, binding.customType);
    DestroyObjectImmediately(clip);
    // The registry refers to the local binding, so it is destroyed while that object is still
    // alive, and after the clip that was built through it.
    DestroyAnimationBindingRegistry();
    // Both lists are sorted because the order of bindings inside the clip is not part of what is
    // checked, only which attribute got which custom type.
    std::sort(kinds.begin(), kinds.end());
    std::vector<std::pair<uint32_t, int>> expected{{Crc("m_Extra"), 32}, {68u, kBindMuscle}, {Crc("m_Speed"), 0}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected);
}

TEST_F(AnimationBindingRegistryTest, TheActiveFlagBindsOnAChildPathButNeverOnTheRoot)
{
    ResolvedBinding bound;
    // An empty path names the root itself. The same attribute resolves for "Child" below, so the
    // refusal here comes from the root and not from the flag.
    EXPECT_EQ(registry.ResolveFloatBinding(Make("", GetClassType(kClassRow_GameObject), "m_IsActive"), *root, bound), nullptr);
    EXPECT_EQ(bound.kind, kUnbound);
    EXPECT_EQ(registry.ResolveFloatBinding(Make("Child", GetClassType(kClassRow_GameObject), "m_Layer"), *child, bound), nullptr);
    ASSERT_EQ(registry.ResolveFloatBinding(Make("Child", GetClassType(kClassRow_GameObject), "m_IsActive"), *child, bound),
        GetMessageParameterType(kParameterType_bool));
    EXPECT_EQ(bound.kind, kBindGameObjectActive);
    EXPECT_EQ(bound.targetObject, child->GetGameObjectPtr());
    EXPECT_EQ(GetBoundFloatValue(bound), 1.0f);
    // 0.0005 lies within 0.001 of zero and counts as off. The result is false although the flag
    // flips, so for the active flag it cannot be used to detect a change.
    EXPECT_FALSE(SetBoundFloatValue(bound, 0.0005f));
    EXPECT_FALSE(child->GetGameObject().IsActive());
    // Only Child's own flag was written; Grandchild turns inactive through its parent.
    EXPECT_FALSE(grandchild->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(GetBoundFloatValue(bound), 0.0f);
    // The sign is ignored: -1 is further than 0.001 from zero and switches the object on again.
    EXPECT_FALSE(SetBoundFloatValue(bound, -1.0f));
    EXPECT_TRUE(child->GetGameObject().IsActive());
}

TEST_F(AnimationBindingRegistryTest, ComponentFieldsResolveThroughTheClassTable)
{
    const TypeDescriptor* type = DerivedBindingTargetComponent::GetClassTypeStatic();
    const TypeDescriptor* floatType = GetMessageParameterType(kParameterType_float);
    const TypeDescriptor* boolType = GetMessageParameterType(kParameterType_bool);
    const TypeDescriptor* intType = GetMessageParameterType(kParameterType_int);
    // A resolved binding must hold the address of the field inside this very component, as later
    // reads and writes go straight through it. The refused rows expect a null type, pointer and
    // object, and the unbound kind.
    const struct
    {
        const char* attribute;
        const TypeDescriptor* type;
        int32_t kind;
        const void* field;
    } cases[] = {{"m_Speed", floatType, kBindFloat, &target->m_Speed}, {"m_Count", intType, kBindInt, &target->m_Count},
        {"m_Flag", boolType, kBindBool, &target->m_Flag}, {"m_Shadows.m_Strength", floatType, kBindFloat, &target->m_Shadows.m_Strength},
        {"m_Plain", nullptr, kUnbound, nullptr}, {"m_Hidden", nullptr, kUnbound, nullptr}, {"m_Strength", nullptr, kUnbound, nullptr},
        {"m_Missing", nullptr, kUnbound, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ResolvedBinding bound;
        EXPECT_EQ(registry.ResolveFloatBinding(Make("Child/Grandchild", type, c.attribute), *grandchild, bound), c.type);
        EXPECT_EQ(bound.kind, c.kind);
        EXPECT_EQ(bound.targetPtr, c.field);
        EXPECT_EQ(bound.targetObject, c.type != nullptr ? target : nullptr);
    }
    ResolvedBinding bound;
    // An object-reference curve on a native component without a custom binding does not resolve.
    EXPECT_EQ(registry.ResolveObjectReferenceBinding(Make("", type, "m_Speed", true), *grandchild, bound), nullptr);
    // A class the GameObject does not have.
    EXPECT_EQ(registry.ResolveFloatBinding(Make("", GetClassType(kClassRow_Camera), "m_Speed"), *grandchild, bound), nullptr);

    // The table is built once: a second resolution allocates nothing.
    orvan::test::AllocationCounter counter;
    // The loop above has already resolved fields of this type. Make runs inside the counted
    // stretch as well, so creating the binding must not allocate either.
    EXPECT_EQ(registry.ResolveFloatBinding(Make("", type, "m_Count"), *grandchild, bound), intType);
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(AnimationBindingRegistryTest, WritesFollowTheKindRulesAndReportChanges)
{
    float f = 0.0f;
    uint8_t b = 0;
    int32_t i = 0;
    // These bindings are put together by hand over local variables, which tests the value rules
    // without any resolution. The int and enum bindings share one variable on purpose.
    const ResolvedBinding floatBinding{&f, kBindFloat, nullptr, target};
    const ResolvedBinding boolBinding{&b, kBindBool, nullptr, target};
    const ResolvedBinding intBinding{&i, kBindInt, nullptr, target};
    const ResolvedBinding enumBinding{&i, kBindEnum, nullptr, target};

    // A bool is set when the value's magnitude is strictly above 0.001: 0.0015 and -0.002 store 1,
    // while 0.001 and -0.001 still store 0. Reads give exactly 1 or 0, not the value written.
    const struct
    {
        float value;
        uint8_t stored;
    } bools[] = {{0.0005f, 0}, {0.0015f, 1}, {-0.002f, 1}, {0.001f, 0}, {-0.001f, 0}, {1.0f, 1}};
    for (const auto& c : bools)
    {
        SCOPED_TRACE(c.value);
        SetBoundFloatValue(boolBinding, c.value);
        EXPECT_EQ(b, c.stored);
        EXPECT_EQ(GetBoundFloatValue(boolBinding), c.stored ? 1.0f : 0.0f);
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rounding is to the nearest integer with halves going up: 2.5 gives 3, but -2.5 gives -2 and
    // -0.5 gives 0. Values too large for the type stop at its limits and NaN stores 0. 2147483520
    // is the largest float below 2^31 and must come through exactly.
    const struct
    {
        float value;
        int32_t stored;
    } ints[] = {{2.5f, 3}, {-2.5f, -2}, {-0.5f, 0}, {-1.5f, -1}, {0.49f, 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}, {nan, 0},
        {2147483520.0f, 2147483520}};
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.value);
        // No case stores 12345, so the first write always counts as a change, even where the
        // result is 0.
        i = 12345;
        EXPECT_TRUE(SetBoundFloatValue(intBinding, c.value));
        EXPECT_EQ(i, c.stored);
        // The same value again is no change; an enum field rounds the same way.
        EXPECT_FALSE(SetBoundFloatValue(enumBinding, c.value));
        EXPECT_EQ(GetBoundFloatValue(enumBinding), static_cast<float>(c.stored));
    }

    EXPECT_TRUE(SetBoundFloatValue(floatBinding, 0.25f));
    EXPECT_FALSE(SetBoundFloatValue(floatBinding, 0.25f));
    EXPECT_EQ(GetBoundFloatValue(floatBinding), 0.25f);
    // The last row of the bool table left 1 stored, which is why writing 0 is a change here.
    // Reordering that table could break this line.
    EXPECT_TRUE(SetBoundFloatValue(boolBinding, 0.0f));
    EXPECT_FALSE(SetBoundFloatValue(boolBinding, 0.0f));
    // A default binding has no target: writing reports no change and reading gives 0, so
    // unresolved curves need no special case in the caller.
    EXPECT_FALSE(SetBoundFloatValue(ResolvedBinding{}, 1.0f));
    EXPECT_EQ(GetBoundFloatValue(ResolvedBinding{}), 0.0f);
}

TEST_F(AnimationBindingRegistryTest, TransformBindingsAndTheirValueCounts)
{
    GenericBinding binding;
    CreateTransformBinding(core::string("Child"), 2, binding);
    EXPECT_EQ(binding.path, Crc("Child"));
    // The attribute of a transform binding is the plain number passed in, not a hash.
    EXPECT_EQ(binding.attribute, 2u);
    EXPECT_TRUE(IsTransformBinding(binding));
    EXPECT_FALSE(IsMuscleBinding(binding));
    // Indexed by attribute, so attribute 2 takes four values. The loop's limit of 6 must match the
    // length of this array.
    const int counts[] = {1, 3, 4, 3, 3, 1};
    for (uint32_t attribute = 0; attribute < 6; ++attribute)
        EXPECT_EQ(TransformBindingValueCount(attribute), counts[attribute]) << attribute;
}
}
