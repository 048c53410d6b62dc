// Clip set bindings: one entry per property across clips, transforms constant over the set set apart, the value
// layout, the per-clip curve maps (checked by scattering real samples through them), and the gravity weight.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// Hashes the characters without the terminating zero. Used for both attribute names and paths, so
// expected values can be compared with the hashes stored in bindings.
uint32_t Hash(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// Two equal keys at the start and stop time MakeClip uses, so the curve is constant over the whole
// clip.
AnimationCurveVector3 Flat(const Vector3f& value)
{
    AnimationCurveVector3 curve;
    curve.AddKey(KeyframeVector3(0.0f, value));
    curve.AddKey(KeyframeVector3(1.0f, value));
    return curve;
}

AnimationCurveVector3 Moving(const Vector3f& from, const Vector3f& to)
{
    // The keys are one second apart, so the difference is also the slope. With it on both keys the
    // curve is a straight line: from 0 to 90 it passes 45 at half a second.
    const Vector3f slope(to.x - from.x, to.y - from.y, to.z - from.z);
    KeyframeVector3 keys[2] = {KeyframeVector3(0.0f, from), KeyframeVector3(1.0f, to)};
    for (KeyframeVector3& key : keys)
        key.inSlope = key.outSlope = slope;
    AnimationCurveVector3 curve;
    curve.Assign(keys, 2);
    return curve;
}

AnimationCurve Ramp(float from, float to)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, from));
    curve.AddKey(Keyframe(1.0f, to));
    // Linear tangents make the value at any time easy to predict: from 0 to 10 it is 7.5 at time
    // 0.75.
    curve.SetLinearTangents();
    return curve;
}

// The path is always the same, so two such bindings can differ only in class, attribute, curve
// kind and, when a test sets it, script.
GenericBinding FloatOn(ClassRow row, const char* attribute, bool isInt = false, bool isPPtr = false)
{
    GenericBinding binding;
    binding.path = Hash("child");
    binding.attribute = Hash(attribute);
    binding.typeID = GetClassType(row)->persistentTypeID;
    binding.isIntCurve = isInt;
    binding.isPPtrCurve = isPPtr;
    return binding;
}

// Builds clips from lists of curves; the curves live as long as the fixture.
class ClipSetBindingsTest : public testing::Test
{
protected:
    // No binding registry is created here. The tests work without one, and only the script test at
    // the end sets one up.
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override
    {
        // The bindings hold pointers to the clips in their records, so they are released before
        // the clips are deleted.
        DestroyClipSetBindings(bindings, heap);
        for (AnimationClip* clip : clips)
            DeleteObject(clip);
    }

    // The empty initializers let a test name only the lists it needs and leave the others out.
    struct ClipCurves
    {
        std::vector<std::pair<const char*, AnimationCurveVector3>> positions{};
        std::vector<std::pair<const char*, AnimationCurveQuaternion>> rotations{};
        std::vector<std::pair<const char*, AnimationCurveVector3>> eulers{};
        std::vector<std::pair<GenericBinding, AnimationCurve>> floats{};
        std::vector<std::pair<GenericBinding, std::vector<PPtrKeyframe>>> references{};
    };

    AnimationClip* MakeClip(ClipCurves curves)
    {
        // The curves are moved into `kept` before the builder sees them. Each set sits behind its
        // own pointer, so its address stays the same when the vector grows for later clips.
        kept.push_back(std::make_unique<ClipCurves>(std::move(curves)));
        ClipCurves& c = *kept.back();
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        for (auto& [path, curve] : c.positions)
            AddPositionCurveToBuilder(builder, curve, core::string(path), false);
        for (auto& [path, curve] : c.rotations)
            AddRotationCurveToBuilder(builder, curve, core::string(path), false);
        for (auto& [path, curve] : c.eulers)
            AddEulerCurveToBuilder(builder, curve, core::string(path), false);
        for (auto& [binding, curve] : c.floats)
            AddFloatCurveToBuilder(builder, curve, binding, false);
        // The key list is passed as a pointer and a count into the kept storage, not as a copy
        // made here.
        for (auto& [binding, keys] : c.references)
            AddPPtrCurveToBuilder(builder, PPtrCurveKeys{keys.data(), static_cast<int32_t>(keys.size())}, binding);
        clips.push_back(CreateObject<AnimationClip>(kMemAnimation));
        // Counting needs the complete list of curves, so it comes after the last one is added and
        // before the runtime clip is built.
        CountMuscleClipCurves(builder);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(clips.back()->BuildRuntimeClipFrom(builder));
        return clips.back();
    }

    memory::HeapAllocator heap{kMemAnimation};
    std::vector<std::unique_ptr<ClipCurves>> kept;
    std::vector<AnimationClip*> clips;
    ClipSetBindings* bindings = nullptr;
};

TEST_F(ClipSetBindingsTest, AQuaternionAndAnEulerRotationOfOneTransformAreOneEntry)
{
    AnimationCurveQuaternion quaternion;
    quaternion.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)));
    // A half turn about y, so the two keys differ and the rotation counts as animated.
    quaternion.AddKey(KeyframeQuaternion(1.0f, Quaternionf(0, 1, 0, 0)));
    AnimationCurveVector3 euler = Moving(Vector3f(0, 0, 0), Vector3f(90, 0, 0));
    // The order is set to a chosen value so that it can be recognized in the Euler order map and
    // in the expected quaternion below.
    euler.SetRotationOrder(3);
    AnimationClip* a = MakeClip({.rotations = {{"arm", quaternion}}});
    AnimationClip* b = MakeClip({.positions = {{"arm", Moving(Vector3f(0, 0, 0), Vector3f(1, 0, 0))}}, .eulers = {{"arm", euler}}});
    AnimationClip* set[] = {a, b};
    bindings = BuildClipSetBindings(set, 2, heap);
    ASSERT_NE(bindings, nullptr);
    // Three curves give two entries: the position of arm, and one rotation shared by the
    // quaternion curve of the first clip and the Euler curve of the second.
    ASSERT_EQ(bindings->transformBindingCount, 2u);
    EXPECT_EQ(bindings->transformBindings[0].attribute, 1u); // position before rotation
    EXPECT_EQ(bindings->animatedTransformCount, 2);
    const ClipSetClipRecord& first = bindings->clipSet->m_Clips[0];
    const ClipSetClipRecord& second = bindings->clipSet->m_Clips[1];
    // A map gives, for each binding of its kind, the place of its first sample in that clip, or -1
    // if the clip has no such curve. In the second clip the position takes samples 0 to 2, so the
    // Euler angles begin at 3.
    EXPECT_EQ(first.m_RotationMap[0], 0);
    EXPECT_EQ(first.m_EulerMap[0], -1);
    EXPECT_EQ(first.m_PositionMap[0], -1);
    EXPECT_EQ(second.m_RotationMap[0], -1);
    EXPECT_EQ(second.m_EulerMap[0], 3);
    EXPECT_EQ(second.m_EulerOrderMap[0], 3u);
    EXPECT_EQ(second.m_PositionMap[0], 0);

    // The maps scatter the second clip's samples: position and Euler rotation at the end of the clip.
    const ValueArrayConstant* layout = bindings->clipSet->m_ValueLayout;
    ASSERT_EQ(layout->m_Count, 2u);
    // The shared rotation is stored as a quaternion, also for the clip that animates it with Euler
    // angles.
    EXPECT_EQ(layout->m_ValueArray[1].m_Type, static_cast<uint32_t>(kQuaternionType));
    ValueArray* values = CreateValueArray(layout, heap);
    ValueArray* defaults = CreateValueArray(layout, heap);
    ValueArrayMask* mask = CreateValueArrayMask(layout, heap);
    ClipSampleCache* cache = CreateClipSampleCache(*b->GetRuntimeClip()->m_Clip, heap);
    // Three samples for the position and three for the Euler angles.
    float samples[6];
    SampleClipCurves(*b->GetRuntimeClip()->m_Clip, 1.0f, *cache, samples);
    ValuesFromClip(*defaults, GetClipValueBinding(second), samples, *values, *mask, false);
    EXPECT_FLOAT_EQ(values->m_PositionValues[0].x, 1.0f);
    // At time 1 the Euler curve has reached its last key, 90 degrees about x. The expected
    // quaternion is made with the same order, 3, that was set on the curve.
    const float4 expected = EulerToQuaternion(90.0f, 0.0f, 0.0f, 3);
    EXPECT_FLOAT_EQ(values->m_QuaternionValues[0].x, expected.x);
    EXPECT_FLOAT_EQ(values->m_QuaternionValues[0].w, expected.w);
    DestroyClipSampleCache(cache, heap);
    DestroyValueArrayMask(mask, heap);
    DestroyValueArray(defaults, heap);
    DestroyValueArray(values, heap);
}

TEST_F(ClipSetBindingsTest, ATransformConstantInEveryClipIsSetApartUnlessItDiffers)
{
    struct Case
    {
        const char* name;
        // The height of the hand in the second clip; the first clip holds it at 1. The difference
        // of 0.0000005 is within the tolerance, while 0.001 makes the transform animated.
        float secondY;
        bool secondMoves;
        // Expected result: whether the hand is set apart as constant over the whole set.
        bool constant;
    };
    const Case cases[] = {
        {"the same", 1.0f, false, true},
        {"within 1e-6", 1.0000005f, false, true},
        {"1e-3 apart", 1.001f, false, false},
        {"moving in one clip", 1.0f, true, false},
    };
    for (const Case& c : cases)
    {
        clips.clear();
        // The result of the previous case is released before the next one is built. In the first
        // pass the pointer is still null.
        DestroyClipSetBindings(bindings, heap);
        // The foot moves in this clip, so one animated transform remains in each case, whatever
        // happens to the hand.
        AnimationClip* a = MakeClip({.positions = {{"hand", Flat(Vector3f(0, 1, 0))}, {"foot", Moving(Vector3f(0, 0, 0), Vector3f(0, 0, 1))}}});
        AnimationClip* b = MakeClip({.positions = {{"hand", c.secondMoves ? Moving(Vector3f(0, 1, 0), Vector3f(0, 2, 0)) : Flat(Vector3f(0, c.secondY, 0))}}});
        // The null in the middle must keep its place, so that b stays at index 2.
        AnimationClip* set[] = {a, nullptr, b};
        bindings = BuildClipSetBindings(set, 3, heap);
        ASSERT_NE(bindings, nullptr) << c.name;
        ASSERT_EQ(bindings->transformBindingCount, 2u) << c.name;
        EXPECT_EQ(bindings->animatedTransformCount, c.constant ? 1 : 2) << c.name;
        // One constant position takes three floats, and the check of constantValues[1] below reads
        // its y.
        EXPECT_EQ(bindings->constantValueCount, c.constant ? 3u : 0u) << c.name;
        if (c.constant)
        {
            // Constant transforms come after the animated ones, so the hand is at index 1 behind
            // the foot.
            EXPECT_EQ(bindings->transformBindings[1].path, Hash("hand")) << c.name;
            EXPECT_EQ(bindings->constantValues[1], 1.0f) << c.name;
        }
        // The missing clip keeps a record without maps; the first clip samples only up to its animated curves.
        EXPECT_EQ(bindings->clipSet->m_Clips[1].m_Clip, nullptr);
        EXPECT_EQ(bindings->clipSet->m_Clips[1].m_PositionMap, nullptr);
        // With the hand constant, only the three curves of the foot need sampling. Once the hand
        // is animated, all six do.
        EXPECT_EQ(bindings->clipSet->m_Clips[0].m_CurvesToSample, c.constant ? 3 : 6) << c.name;
    }
}

TEST_F(ClipSetBindingsTest, IntsComeBeforeObjectReferencesInTheMapsAndTheLayoutAlike)
{
    // The object reference sorts before the int (its class comes first), yet the layout lists ints first.
    const GenericBinding reference = FloatOn(kClassRow_GameObject, "m_Sprite", false, true);
    const GenericBinding count = FloatOn(kClassRow_Camera, "m_Count", true);
    const GenericBinding gravity = FloatOn(kClassRow_Animator, "GravityWeight");
    const GenericBinding speed = FloatOn(kClassRow_Camera, "m_Speed");
    // A precondition of the test: if the reference did not sort first, the order checked below
    // would prove nothing.
    ASSERT_TRUE(ClipSetBindingOrder(reference, count));
    AnimationClip* clip = MakeClip({.floats = {{count, Ramp(0.0f, 10.0f)}, {speed, Ramp(1.0f, 2.0f)}, {gravity, Ramp(0.0f, 1.0f)}},
        .references = {{reference, {{0.0f, 501}, {0.5f, 502}}}}});
    AnimationClip* set[] = {clip};
    bindings = BuildClipSetBindings(set, 1, heap);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->intBindingCount, 1u);
    EXPECT_EQ(bindings->objectReferenceBindingCount, 1u);
    ASSERT_EQ(bindings->floatBindingCount, 2u);
    // The gravity weight's index is its place among the floats.
    const int32_t gravityIndex = bindings->clipSet->m_GravityWeightIndex;
    // An assertion, because the index is used as a subscript next and -1 would read outside the
    // array.
    ASSERT_GE(gravityIndex, 0);
    EXPECT_EQ(bindings->floatBindings[gravityIndex].attribute, Hash("GravityWeight"));

    const ValueArrayConstant* layout = bindings->clipSet->m_ValueLayout;
    ValueArray* values = CreateValueArray(layout, heap);
    ValueArray* defaults = CreateValueArray(layout, heap);
    ValueArrayMask* mask = CreateValueArrayMask(layout, heap);
    ClipSampleCache* cache = CreateClipSampleCache(*clip->GetRuntimeClip()->m_Clip, heap);
    // One sample for each of the four curves of the clip: two floats, one int and one object
    // reference.
    float samples[4];
    SampleClipCurves(*clip->GetRuntimeClip()->m_Clip, 0.75f, *cache, samples);
    ValuesFromClip(*defaults, GetClipValueBinding(bindings->clipSet->m_Clips[0]), samples, *values, *mask, false);
    // The layout is searched by attribute hash, and m_Index then gives the place within the type's
    // own array. Ints and object references share the int array, so the int is at 0 and the
    // reference follows at 1.
    const int32_t intIndex = layout->m_ValueArray[FindValueIndex(layout, Hash("m_Count"))].m_Index;
    const int32_t referenceIndex = layout->m_ValueArray[FindValueIndex(layout, Hash("m_Sprite"))].m_Index;
    EXPECT_EQ(intIndex, 0);
    EXPECT_EQ(referenceIndex, 1);
    // At 0.75 the curve from 0 to 10 gives 7.5, and the int keeps 7: the fraction is dropped.
    EXPECT_EQ(values->m_IntValues[intIndex], 7);
    // A reference is not blended. The last key at or before 0.75 is the one at 0.5, so its
    // instance ID 502 is taken.
    EXPECT_EQ(values->m_IntValues[referenceIndex], 502);
    DestroyClipSampleCache(cache, heap);
    DestroyValueArrayMask(mask, heap);
    DestroyValueArray(defaults, heap);
    DestroyValueArray(values, heap);

    // `bindings` is about to be reused, and TearDown releases only what it points to at the end.
    DestroyClipSetBindings(bindings, heap);
    AnimationClip* withoutGravity = MakeClip({.floats = {{speed, Ramp(1.0f, 2.0f)}}});
    AnimationClip* other[] = {withoutGravity};
    bindings = BuildClipSetBindings(other, 1, heap);
    // Without a gravity curve in the set the index is -1, not 0, which would be a valid float.
    EXPECT_EQ(bindings->clipSet->m_GravityWeightIndex, -1);
}

TEST_F(ClipSetBindingsTest, ClipsNamedByInstanceIDMissingOnesStayNull)
{
    const GenericBinding speed = FloatOn(kClassRow_Camera, "m_Speed");
    const GenericBinding size = FloatOn(kClassRow_Camera, "m_Size");
    AnimationClip* first = MakeClip({.floats = {{speed, Ramp(1.0f, 2.0f)}}});
    AnimationClip* second = MakeClip({.floats = {{size, Ramp(3.0f, 4.0f)}}});
    // A real object of another class, so that its ID is found but does not lead to a clip.
    Object* notAClip = CreateObject<AnimatorController>(kMemAnimation);
    // The second ID belongs to no object and the third to an object that is no clip. Both must end
    // as null records in place, so the last clip keeps index 3.
    const int32_t ids[] = {first->GetInstanceID(), 987654321, notAClip->GetInstanceID(), second->GetInstanceID()};
    bindings = CreateClipSetBindingsFromIDs(ids, 4, heap);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->clipSet->m_ClipCount, 4u);
    EXPECT_EQ(bindings->clipSet->m_Clips[0].m_Clip, first);
    EXPECT_EQ(bindings->clipSet->m_Clips[1].m_Clip, nullptr);
    EXPECT_EQ(bindings->clipSet->m_Clips[2].m_Clip, nullptr);
    EXPECT_EQ(bindings->clipSet->m_Clips[3].m_Clip, second);
    EXPECT_EQ(bindings->floatBindingCount, 2u);
    // Deleted by hand, because TearDown only knows the clips made by MakeClip.
    DeleteObject(notAClip);
}

// Answers script questions from a table of script asset -> class.
class ClipSetTestScriptClasses final : public IAnimationScriptBindings
{
public:
    // This answer and the four after it are fixed and do nothing; only IsSameScriptClass below is
    // meant to influence the tests.
    bool IsEnumField(int32_t, const core::string&) const override { return false; }
    Object* FindScriptBehaviour(GameObject&, int32_t) const override { return nullptr; }
    const TypeDescriptor* ResolveScriptField(Object&, const GenericBinding&, ResolvedBinding&) override { return nullptr; }
    int32_t GetReferencedInstanceID(const ResolvedBinding&) const override { return 0; }
    bool SetReferencedInstanceID(const ResolvedBinding&, int32_t) override { return false; }
    void ScriptTablesCleared() override {}
    bool IsSameScriptClass(int32_t a, int32_t b) const override
    {
        // Scripts 11 and 12 belong to class 1 and 13 to class 2. Other assets give 0, meaning that
        // no class is known.
        auto classOf = [](int32_t script) { return script == 11 || script == 12 ? 1 : script == 13 ? 2 : 0; };
        // The test for 0 comes first, so two assets without a known class never count as the same
        // class, although their zeros are equal.
        return classOf(a) != 0 && classOf(a) == classOf(b);
    }
};

TEST_F(ClipSetBindingsTest, TwoScriptAssetsOfOneClassAnimateOneField)
{
    // Path, class and attribute are the same each time, so the script asset alone decides whether
    // two bindings match.
    auto onScript = [](int32_t script) {
        GenericBinding binding = FloatOn(kClassRow_MonoBehaviour, "health");
        binding.script = script;
        return binding;
    };
    AnimationClip* a = MakeClip({.floats = {{onScript(11), Ramp(0.0f, 1.0f)}}});
    AnimationClip* b = MakeClip({.floats = {{onScript(12), Ramp(1.0f, 2.0f)}}});
    AnimationClip* c = MakeClip({.floats = {{onScript(13), Ramp(2.0f, 3.0f)}}});
    // Script 14 is not in the table, which makes it the asset whose class is unknown.
    AnimationClip* unloaded = MakeClip({.floats = {{onScript(14), Ramp(2.0f, 3.0f)}}});
    AnimationClip* set[] = {a, b, c, unloaded};

    // Without the scripting layer only equal script assets match.
    bindings = BuildClipSetBindings(set, 4, heap);
    EXPECT_EQ(bindings->floatBindingCount, 4u);
    // The same clips are bound a second time below, once the script answers are available.
    DestroyClipSetBindings(bindings, heap);

    CreateAnimationBindingRegistry();
    ClipSetTestScriptClasses scripts;
    GetAnimationBindingRegistry()->SetScriptBindings(&scripts);
    EXPECT_TRUE(ClipSetBindingKeyEquals(onScript(11), onScript(12)));
    EXPECT_FALSE(ClipSetBindingKeyEquals(onScript(11), onScript(13)));
    // Both assets map to 0 in the table, and still they must not be merged.
    EXPECT_FALSE(ClipSetBindingKeyEquals(onScript(14), onScript(0)));
    bindings = BuildClipSetBindings(set, 4, heap);
    // Scripts 11 and 12 now share one float, while 13 and 14 keep their own, so four bindings
    // become three.
    ASSERT_EQ(bindings->floatBindingCount, 3u);
    // Both clips of the shared class drive the same float.
    int shared = -1;
    // Each clip has a single curve, whose sample is at 0. The float whose map entry is 0 in the
    // first clip is therefore the one it drives; the search avoids relying on the sort order.
    for (uint32_t i = 0; i < 3; ++i)
        if (bindings->clipSet->m_Clips[0].m_FloatMap[i] == 0)
            shared = static_cast<int>(i);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(bindings->clipSet->m_Clips[1].m_FloatMap[shared], 0);
    // The third clip uses another class, so it has no curve for the shared float.
    EXPECT_EQ(bindings->clipSet->m_Clips[2].m_FloatMap[shared], -1);
    // The registry holds a pointer to a local object, so it is cleared before that object goes out
    // of scope.
    GetAnimationBindingRegistry()->SetScriptBindings(nullptr);
    DestroyAnimationBindingRegistry();
}
}  // namespace
