// Controller values bound to the scene: the transform path table, generic bindings with constant trimming and the
// scene's defaults, the write-back of curves, transforms and the root with its change marking, and targets that
// are destroyed while bound.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistryAccess.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
// Hashes the characters without the terminating zero. The bindings and the path table must agree
// on this hash, because a binding carries only the hash and not the text.
uint32_t PathCrc(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// A component with an animatable float and int; it counts the notices animation sends it.
class BoundValuesComponent : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(BoundValuesComponent)
public:
    BoundValuesComponent(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // FieldCurve asks for these fields by the same names, so a name changed here must be changed
    // in MakeSet too.
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override
    {
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_Steps, "m_Steps");
    }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        // Other awake modes are ignored, so creating the component or adding it to the scene
        // cannot disturb the count.
        if (mode == kAnimatedPropertyAwakeMode)
            ++notices;
    }
    float m_Level = 0.25f;
    int32_t m_Steps = 3;
    int notices = 0;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(BoundValuesComponent, "BoundValuesComponent", 901511, GetClassType(kClassRow_Component), false)

namespace
{
// A clip set made by hand: transform bindings (the animated ones first), their constants, a float and an int
// curve on "Arm", and the value layout (floats, ints, then one descriptor per transform binding).
struct HandMadeClipSet
{
    // The vectors own the storage that `bindings` points into, and `bindings` also points at this
    // object's own clipSet. Do not resize the vectors after construction, and do not copy the
    // object: a copy would point into the original and free the layout a second time.
    std::vector<ClipSetTransformBinding> transforms;
    std::vector<float> constants;
    std::vector<GenericBinding> floats;
    std::vector<GenericBinding> ints;
    stridel::ClipSet clipSet;
    ClipSetBindings bindings;
    stridel::memory::HeapAllocator heap{kMemAnimation};

    // `animated` says how many leading transform bindings are animated; those after it are
    // constant. `c` holds the constants one after another in binding order, four floats for a
    // rotation and three for a scale.
    HandMadeClipSet(std::vector<ClipSetTransformBinding> t, int64_t animated, std::vector<float> c, std::vector<GenericBinding> f,
        std::vector<GenericBinding> i)
        : transforms(std::move(t)), constants(std::move(c)), floats(std::move(f)), ints(std::move(i))
    {
        const uint32_t count = static_cast<uint32_t>(floats.size() + ints.size() + transforms.size());
        clipSet.m_ValueLayout = stridel::CreateValueArrayConstant(stridel::kUnsetType, count, heap);
        stridel::ValueConstant* layout = clipSet.m_ValueLayout->m_ValueArray.Get();
        // `at` runs over the whole layout, while `kinds` counts positions, rotations and scales
        // separately, because each type has its own value array.
        uint32_t at = 0, kinds[3] = {0, 0, 0};
        for (uint32_t k = 0; k < floats.size(); ++k)
            layout[at++] = {floats[k].attribute, stridel::kFloatType, k};
        for (uint32_t k = 0; k < ints.size(); ++k)
            layout[at++] = {ints[k].attribute, stridel::kIntType, k};
        for (const ClipSetTransformBinding& binding : transforms)
        {
            // Attribute 1 is position, 3 is scale and the rest count as rotation. With MakeSet's
            // bindings, Arm's position gets position 0, the root's scale gets scale 0, Hips'
            // rotation gets rotation 0 and Arm's scale gets scale 1. The tests below use these
            // indices directly.
            const int slot = binding.attribute == 1 ? 0 : binding.attribute == 3 ? 2 : 1;
            const uint32_t type = slot == 0 ? stridel::kPositionType : slot == 2 ? stridel::kScaleType : stridel::kQuaternionType;
            layout[at++] = {binding.path, type, kinds[slot]++};
        }
        bindings.floatBindingCount = floats.size();
        bindings.floatBindings = floats.data();
        bindings.intBindingCount = ints.size();
        bindings.intBindings = ints.data();
        bindings.animatedTransformCount = animated;
        bindings.transformBindingCount = transforms.size();
        bindings.transformBindings = transforms.data();
        bindings.constantValueCount = constants.size();
        bindings.constantValues = constants.data();
        bindings.clipSet = &clipSet;
    }
    // Only the layout came from the heap allocator; the vectors release their own storage. The
    // body runs before the members are destroyed, so `heap` is still usable here.
    ~HandMadeClipSet() { stridel::DestroyValueArrayConstant(clipSet.m_ValueLayout, heap); }
};

// The scene is Root with the children Armature, Arm and a second Arm, and with Hips below
// Armature. The twin shares Arm's path hash, so a binding that picks the wrong one shows up in the
// checks.
class GenericBindingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        CreateAnimationBindingRegistry();
        root = orvan::test::MakeTransformObject("Root");
        armature = orvan::test::MakeTransformObject("Armature", root);
        hips = orvan::test::MakeTransformObject("Hips", armature);
        arm = orvan::test::MakeTransformObject("Arm", root);
        twin = orvan::test::MakeTransformObject("Arm", root);
        target = CreateObject<BoundValuesComponent>();
        arm->GetGameObject().AppendComponentNoAwake(*target);
        // This rotation and the scale below are what the constants of MakeSet are compared with:
        // MakeSet(1, 2) matches the scene, other arguments do not.
        hips->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        arm->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    }
    void TearDown() override
    {
        // The bindings go first, while the transforms and components they refer to still exist.
        // Tests that build none, or keep theirs in a local variable, pass null here.
        GenericBindingsDestroy(bindings, heap);
        orvan::test::DestroyTransformTree(root);
        DestroyAnimationBindingRegistry();
    }

    GenericBinding FieldCurve(const char* path, const char* attribute)
    {
        GenericBinding binding;
        GetAnimationBindingRegistry()->CreateGenericBinding(core::string(path), BoundValuesComponent::GetClassTypeStatic(), 0,
            core::string(attribute), false, binding);
        return binding;
    }

    // Position of Arm and scale of the root animated; Hips' rotation and Arm's scale constant.
    HandMadeClipSet MakeSet(float hipsW, float armScale)
    {
        // The first two bindings are the animated ones. The seven constants are Hips' rotation (0,
        // 0, 0, hipsW) followed by Arm's scale, three times armScale, so their order must follow
        // that of the last two bindings.
        return HandMadeClipSet({{PathCrc("Arm"), 1}, {0, 3}, {PathCrc("Armature/Hips"), 2}, {PathCrc("Arm"), 3}}, 2,
            {0.0f, 0.0f, 0.0f, hipsW, armScale, armScale, armScale}, {FieldCurve("Arm", "m_Level")}, {FieldCurve("Arm", "m_Steps")});
    }

    // Makes every change kind visible to the test: one system per kind, interested everywhere.
    static void WatchAllKinds(TransformHierarchy& h)
    {
        // Each kind has its own bit: 1 for a local change, 2 for position, 4 for rotation and 8
        // for scale. A test can then read from the sum which kinds were marked.
        h.localChangeSystems = 1, h.translationSystems = 2, h.rotationSystems = 4, h.scaleSystems = 8;
        // Runs over the capacity and not just the transforms in use, and also clears marks left by
        // setting up the scene, so that later checks see only what the apply calls did.
        for (uint32_t i = 0; i < h.transformCapacity; ++i)
            h.systemInterested[i] = ~uint64_t(0), h.systemChanged[i] = 0;
        h.combinedSystemChanged = 0;
    }
    // Clears the marks but leaves the interest set by WatchAllKinds, so the next apply is measured
    // from zero.
    static void ClearChanges(TransformHierarchy& h)
    {
        for (uint32_t i = 0; i < h.transformCapacity; ++i)
            h.systemChanged[i] = 0;
        h.combinedSystemChanged = 0;
    }

    stridel::memory::HeapAllocator heap{kMemAnimation};
    GenericBindings* bindings = nullptr;
    Transform* root = nullptr;
    Transform* armature = nullptr;
    Transform* hips = nullptr;
    Transform* arm = nullptr;
    Transform* twin = nullptr;
    BoundValuesComponent* target = nullptr;
};

TEST_F(GenericBindingsTest, ThePathTableHashesPathsFromTheRootInPreOrderAndTheFirstTwinWins)
{
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(*root, 0xFFFFFFFFu, table, nullptr, true);
    ASSERT_EQ(table.size(), 5u);
    const struct
    {
        Transform* transform;
        uint32_t hash;
    } expected[] = {{root, 0u}, {armature, PathCrc("Armature")}, {hips, PathCrc("Armature/Hips")}, {arm, PathCrc("Arm")}, {twin, PathCrc("Arm")}};
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].transform, expected[i].transform);
        EXPECT_EQ(table[i].pathHash, expected[i].hash);
        EXPECT_EQ(table[i].skeletonNode, -1);
    }
    // Entries 3 and 4 both carry this hash and the lower index is returned. Hips is not found by
    // its bare name, because its path from the root is Armature/Hips.
    EXPECT_EQ(TransformPathTableFind(table, PathCrc("Arm")), 3);
    EXPECT_EQ(TransformPathTableFind(table, PathCrc("Hips")), -1);
}

// A deep chain walks without recursion and keeps the order.
TEST_F(GenericBindingsTest, ADeepChainIsCollectedInOrder)
{
    Transform* last = hips;
    std::vector<Transform*> chain;
    // Each new transform becomes the parent of the next, which gives a chain 400 levels deep below
    // Hips.
    for (int i = 0; i < 400; ++i)
        chain.push_back(last = orvan::test::MakeTransformObject("Link", last));
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(*hips, 0xFFFFFFFFu, table, nullptr, true);
    ASSERT_EQ(table.size(), chain.size() + 1);
    // Paths are relative to the transform the walk starts at. Hips is entry 0, its child Link is
    // entry 1, and the next level is therefore Link/Link without Armature or Hips in it.
    EXPECT_EQ(table[2].pathHash, PathCrc("Link/Link"));
    // An assertion, so a shifted table stops at the first wrong entry and does not report
    // hundreds.
    for (size_t i = 0; i < chain.size(); ++i)
        ASSERT_EQ(table[i + 1].transform, chain[i]) << i;
}

TEST_F(GenericBindingsTest, TrimmingDropsTrailingConstantsTheSceneAlreadyHolds)
{
    const struct
    {
        const char* name;
        float hipsW;
        float armScale;
        bool trim;
        // The two animated bindings always stay; constants are dropped from the end until one
        // differs from the scene. With an arm scale of 3 against 2 the last constant stays, and so
        // does Hips before it although it matches: 4. With hipsW 0.5 only Arm's scale is dropped:
        // 3.
        uint64_t kept;
        // Set only when no constant is left after trimming.
        uint8_t allDropped;
    } cases[] = {
        {"scene holds both constants", 1.0f, 2.0f, true, 2, 1},
        {"last constant differs", 1.0f, 3.0f, true, 4, 0},
        {"first constant differs", 0.5f, 2.0f, true, 3, 0},
        {"within tolerance", 1.000004f, 2.000004f, true, 2, 1},
        {"no trimming", 1.0f, 2.0f, false, 4, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HandMadeClipSet set = MakeSet(c.hipsW, c.armScale);
        // Kept in a local variable and destroyed in each pass, so TearDown does not see it.
        GenericBindings* made = GenericBindingsCreate(set.bindings, *root, nullptr, c.trim, heap);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->transformCount, c.kept);
        EXPECT_EQ(made->allConstantsDropped, c.allDropped);
        // The 2 stands for the float and the int curve, which trimming never touches. Dropped
        // transforms leave the value layout as well: 4 values with both constants dropped, 6 with
        // none.
        EXPECT_EQ(made->valueSet->values->m_Count, 2 + c.kept);
        // The root's scale is the first scale binding.
        EXPECT_EQ(made->rootPositionIndex, -1);
        // An index of -1 means the root has no binding of that kind; in this set only its scale is
        // bound.
        EXPECT_EQ(made->rootRotationIndex, -1);
        EXPECT_EQ(made->rootScaleIndex, 0);
        GenericBindingsDestroy(made, heap);
    }
}

TEST_F(GenericBindingsTest, DefaultsComeFromTheSceneAndOnlyChangedValuesAreWrittenBack)
{
    arm->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The arm scale of 3 differs from the scene's 2, so nothing is trimmed and all four transform
    // bindings can be checked.
    HandMadeClipSet set = MakeSet(1.0f, 3.0f);
    bindings = GenericBindingsCreate(set.bindings, *root, nullptr, true, heap);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->transformCount, 4u);
    // The first of the two transforms named Arm is bound, not the twin.
    EXPECT_EQ(bindings->transformBindings[0].transform, arm);
    EXPECT_EQ(bindings->transformBindings[2].transform, hips);
    stridel::ValueArray& values = *bindings->valueSet->valueArray;
    EXPECT_EQ(values.m_PositionValues[0].y, 2.0f);
    // Index 1 is Arm's scale. The default is the 2 found in the scene, not the 3 the clip set
    // gives as the constant.
    EXPECT_EQ(values.m_ScaleValues[1].x, 2.0f);
    EXPECT_EQ(values.m_FloatValues[0], 0.25f);
    EXPECT_EQ(values.m_IntValues[0], 3);

    // Writing the defaults back changes nothing and tells nobody.
    TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    // Must come before the apply calls: without interested systems, a wrong write could leave no
    // mark and go unnoticed.
    WatchAllKinds(h);
    GenericBindingsApplyFloats(*bindings, values);
    GenericBindingsApplyInts(*bindings, values);
    GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
    EXPECT_EQ(target->notices, 0);
    EXPECT_EQ(h.combinedSystemChanged, 0u);

    // A float and an int on one object: one notice; the same values again: none.
    values.m_FloatValues[0] = 0.75f;
    values.m_IntValues[0] = 4;
    GenericBindingsApplyFloats(*bindings, values);
    GenericBindingsApplyInts(*bindings, values);
    EXPECT_EQ(target->m_Level, 0.75f);
    EXPECT_EQ(target->m_Steps, 4);
    // Each of the two apply calls changed one value on the component and sent one notice, which
    // makes two. Applying the same values again adds none.
    EXPECT_EQ(target->notices, 2);
    GenericBindingsApplyFloats(*bindings, values);
    GenericBindingsApplyInts(*bindings, values);
    EXPECT_EQ(target->notices, 2);

    // Arm's scale changes: Arm is marked for scale, its (absent) descendants would follow; a zero rotation on
    // Hips becomes the identity, which it already is.
    values.m_ScaleValues[1] = stridel::float4{1.15f, 1.15f, 1.15f, 0.0f};
    values.m_QuaternionValues[0] = stridel::float4{0.0f, 0.0f, 0.0f, 0.0f};
    GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
    const uint32_t armIndex = arm->GetIndexUnsynced();
    // A local change and a scale change, 1 + 8. The position bit stays clear, since Arm's position
    // still equals its default.
    EXPECT_EQ(h.systemChanged[armIndex], 1u | 8u);
    EXPECT_EQ(h.systemChanged[hips->GetIndexUnsynced()], 0u);
    EXPECT_EQ(arm->GetLocalScale().x, 1.15f);
    EXPECT_EQ(hips->GetLocalRotation().w, 1.0f);
    // The marks are cleared first, so a zero afterwards proves that the second apply compared with
    // the stored values and found no difference.
    ClearChanges(h);
    GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
    EXPECT_EQ(h.combinedSystemChanged, 0u);

    // The skipped transform keeps its value.
    values.m_PositionValues[0] = stridel::float4{5.0f, 0.0f, 0.0f, 0.0f};
    // The third argument names the transform to leave out: Arm keeps x = 1 although the value
    // array now says 5.
    GenericBindingsApplyTransforms(*bindings, values, arm, 0);
    EXPECT_EQ(arm->GetLocalPosition().x, 1.0f);
}

TEST_F(GenericBindingsTest, ABoundPositionComparesOnlyXYZAsFloatsCompare)
{
    // x is zero so that the negative zero case below compares two zeros of different sign.
    arm->SetLocalPosition(Vector3f(0.0f, 2.0f, 3.0f));
    HandMadeClipSet set = MakeSet(1.0f, 3.0f);
    bindings = GenericBindingsCreate(set.bindings, *root, nullptr, true, heap);
    ASSERT_NE(bindings, nullptr);
    stridel::ValueArray& values = *bindings->valueSet->valueArray;
    TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    WatchAllKinds(h);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        stridel::float4 written;
        bool marked;
    } cases[] = {{"only the fourth component", {0.0f, 2.0f, 3.0f, 7.0f}, false},
        {"a negative zero equals zero", {-0.0f, 2.0f, 3.0f, 0.0f}, false},
        {"only z", {0.0f, 2.0f, 4.0f, 0.0f}, true},
        {"a NaN never equals what is stored", {0.0f, nan, 3.0f, 0.0f}, true},
        {"the NaN again", {0.0f, nan, 3.0f, 0.0f}, true}};
    // The cases share one scene, so their order counts. The first two leave (0, 2, 3) in place,
    // the third stores z = 4, and the fourth stores the NaN. The fifth writes the same values
    // again and is still marked, because a NaN is unequal even to itself.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearChanges(h);
        values.m_PositionValues[0] = c.written;
        // The other values still hold the scene's defaults, so only the position can mark Arm.
        GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
        EXPECT_EQ(h.systemChanged[arm->GetIndexUnsynced()] != 0, c.marked);
    }
}

TEST_F(GenericBindingsTest, ARotationChangeMarksDescendantsForPositionAndRotation)
{
    HandMadeClipSet set({{PathCrc("Armature"), 2}}, 1, {}, {}, {});
    bindings = GenericBindingsCreate(set.bindings, *root, nullptr, true, heap);
    ASSERT_NE(bindings, nullptr);
    TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    WatchAllKinds(h);
    // The rotation is not of unit length on purpose. It is normalized on writing, so a z of 2 is
    // stored as 1.
    bindings->valueSet->valueArray->m_QuaternionValues[0] = stridel::float4{0.0f, 0.0f, 2.0f, 0.0f};
    // The last argument holds extra system bits. They are added to the marks of the changed
    // transform and of its descendants, here as 64.
    GenericBindingsApplyTransforms(*bindings, *bindings->valueSet->valueArray, nullptr, 64);
    // Armature changed locally and in rotation, 1 + 4 + 64. Hips keeps its local values, but its
    // parent's rotation moves and turns it in the world, hence 2 + 4 + 64. Arm is a sibling and
    // stays unmarked.
    EXPECT_EQ(h.systemChanged[armature->GetIndexUnsynced()], 1u | 4u | 64u);
    EXPECT_EQ(h.systemChanged[hips->GetIndexUnsynced()], 2u | 4u | 64u);
    EXPECT_EQ(h.systemChanged[arm->GetIndexUnsynced()], 0u);
    EXPECT_EQ(armature->GetLocalRotation().z, 1.0f);
}

TEST_F(GenericBindingsTest, TheRootComparesAllFourComponentsAndItsSkipFlagLeavesOnlyTheScale)
{
    // Path hash 0 is the root itself, here bound for position, rotation and scale, so each of the
    // three root indices is 0.
    HandMadeClipSet set({{0, 1}, {0, 2}, {0, 3}}, 3, {}, {}, {});
    bindings = GenericBindingsCreate(set.bindings, *root, nullptr, true, heap);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->rootPositionIndex, 0);
    EXPECT_EQ(bindings->rootRotationIndex, 0);
    EXPECT_EQ(bindings->rootScaleIndex, 0);
    stridel::ValueArray& values = *bindings->valueSet->valueArray;
    const TransformAccess access = root->GetTransformAccess();
    WatchAllKinds(*access.hierarchy);

    // The result tells whether anything was written. The values still equal the scene, so the
    // first call returns false.
    EXPECT_FALSE(GenericBindingsApplyRoot(*bindings, values, access, false, 0));
    values.m_PositionValues[0] = stridel::float4{1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(GenericBindingsApplyRoot(*bindings, values, access, false, 0));
    EXPECT_FALSE(GenericBindingsApplyRoot(*bindings, values, access, false, 0));
    // Only the fourth component: a change for the root.
    values.m_PositionValues[0].w = 1.0f;
    // The root differs from the other transforms here: for those, a change in the fourth component
    // alone counts as none.
    EXPECT_TRUE(GenericBindingsApplyRoot(*bindings, values, access, false, 0));

    values.m_PositionValues[0] = stridel::float4{9.0f, 0.0f, 0.0f, 0.0f};
    values.m_ScaleValues[0] = stridel::float4{3.0f, 3.0f, 3.0f, 0.0f};
    // With the skip flag set only the scale is written. The true result comes from the scale going
    // from 1 to 3, while x stays at 1 although the values say 9.
    EXPECT_TRUE(GenericBindingsApplyRoot(*bindings, values, access, true, 0));
    EXPECT_EQ(root->GetLocalPosition().x, 1.0f);
    EXPECT_EQ(root->GetLocalScale().y, 3.0f);
    // The position still differs from the scene, but a skipped value does not count as a change.
    EXPECT_FALSE(GenericBindingsApplyRoot(*bindings, values, access, true, 0));
}

TEST_F(GenericBindingsTest, ADestroyedTargetIsUnboundAndLaterWritesSkipIt)
{
    HandMadeClipSet set = MakeSet(1.0f, 3.0f);
    // Trimming is off, so all four entries exist in the order of MakeSet: Arm's position, the
    // root's scale, Hips' rotation, Arm's scale.
    bindings = GenericBindingsCreate(set.bindings, *root, nullptr, false, heap);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->floatCurves[0].targetObject, target);
    // One callback per object, however many entries point at it.
    int callbacks = 0;
    // Arm is bound twice, by entries 0 and 3, and must still be registered just once.
    for (ObjectEventNode* node = ObjectRegistryAccess::EventList(*arm); node != nullptr; node = node->next)
        ++callbacks;
    EXPECT_EQ(callbacks, 1);

    // Destroys Arm together with its component while both are bound. The pointer is cleared
    // because the object is gone; TearDown destroys the rest of the tree from the root.
    orvan::test::DestroyTransformTree(arm);
    arm = nullptr;
    EXPECT_EQ(bindings->transformBindings[0].transform, nullptr);
    EXPECT_EQ(bindings->transformBindings[3].transform, nullptr);
    EXPECT_EQ(bindings->floatCurves[0].kind, kUnbound);
    EXPECT_EQ(bindings->intCurves[0].kind, kUnbound);
    // Bindings to objects that still exist are left alone.
    EXPECT_EQ(bindings->transformBindings[2].transform, hips);
    bindings->valueSet->valueArray->m_FloatValues[0] = 0.5f;
    // Nothing is compared after these calls. They must simply run without touching the destroyed
    // component or transform, even though the float value has changed.
    GenericBindingsApplyFloats(*bindings, *bindings->valueSet->valueArray);
    GenericBindingsApplyTransforms(*bindings, *bindings->valueSet->valueArray, nullptr, 0);
}
}  // namespace
