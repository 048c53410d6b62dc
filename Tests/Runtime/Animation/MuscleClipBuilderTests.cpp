// The muscle clip builder: which storage each curve kind goes to, the curve and binding order of the built
// clip (streamed, dense, constant), the muscle-curve indices, object-reference curves, and the clips refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Objects/ClassTable.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// Used as a key's slope, this marks a step: the value holds and then jumps.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Keys at the times with the values, the same slope everywhere.
AnimationCurveVector3 VectorCurve(const std::vector<float>& times, const std::vector<Vector3f>& values, float slope = 0.0f)
{
    // Both vectors must have the same length, as the loop is bounded by times alone. The default
    // slope of 0 makes the curve flat at each key.
    std::vector<KeyframeVector3> keys;
    for (size_t i = 0; i < times.size(); ++i)
    {
        KeyframeVector3 key(times[i], values[i]);
        key.inSlope = key.outSlope = Vector3f(slope, slope, slope);
        keys.push_back(key);
    }
    AnimationCurveVector3 curve;
    curve.Assign(keys.data(), static_cast<int>(keys.size()));
    return curve;
}

// count keys from 0 with the spacing, values rising.
AnimationCurveVector3 EvenVectorCurve(int count, float spacing)
{
    // The last key lies at (count - 1) * spacing, so it takes 61 keys at 1/30 s to reach the end
    // of a 2 s clip; 60 stop one frame short.
    std::vector<float> times;
    std::vector<Vector3f> values;
    for (int i = 0; i < count; ++i)
    {
        times.push_back(static_cast<float>(i) * spacing);
        values.push_back(Vector3f(static_cast<float>(i), 0.0f, -static_cast<float>(i)));
    }
    return VectorCurve(times, values);
}

AnimationCurve KeyedFloatCurve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    for (const auto& [time, value] : points)
        curve.AddKey(Keyframe(time, value));
    // Done after the last key is in, because a linear tangent depends on the neighbouring keys.
    curve.SetLinearTangents();
    return curve;
}

// The path is the same for every binding made here, so tests tell them apart by class and
// attribute.
GenericBinding FloatBinding(ClassRow row, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = 77;
    binding.attribute = attribute;
    binding.typeID = GetClassType(row)->persistentTypeID;
    return binding;
}

class MuscleClipBuilderTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    // Built clips live in the chain, so tests never free them one by one, and a built pointer is
    // dead after this.
    void TearDown() override { chain.Release(); }

    static MuscleClipBuilder TwoSecondsAt30()
    {
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 2.0f;
        builder.sampleRate = 30.0f;
        return builder;
    }

    memory::ChainedAllocator chain{4096, kMemAnimation};
    // Used for the sample caches, which each test has to destroy itself with this same allocator.
    memory::HeapAllocator heap{kMemAnimation};
};

TEST_F(MuscleClipBuilderTest, VectorCurvesGoToTheStorageTheirShapeAndSizeChoose)
{
    std::vector<float> spaced(60);
    for (int i = 0; i < 60; ++i)
        spaced[i] = static_cast<float>(i) / 30.0f;
    std::vector<float> crowded = spaced;
    // The gap becomes 0.03 s, just under the 1/30 s (0.0333) frame. The key still lies between its
    // neighbours, so only the spacing differs from the evenly spaced curve.
    crowded[30] = crowded[29] + 0.03f;
    std::vector<Vector3f> rising(60);
    for (int i = 0; i < 60; ++i)
        rising[i] = Vector3f(static_cast<float>(i), 1.0f, 2.0f);
    AnimationCurveVector3 steppedFirst = EvenVectorCurve(60, 1.0f / 30.0f);
    // A single infinite component on a single key is enough to keep the whole curve out of dense
    // storage.
    steppedFirst.GetKey(0).outSlope = Vector3f(kInfinity, 0.0f, 0.0f);
    AnimationCurveVector3 notANumber = VectorCurve({0.0f}, {Vector3f(0, 0, 0)});
    // A lone key would normally be constant, but NaN never compares equal, not even to itself, so
    // the curve is streamed.
    notANumber.GetKey(0).value.x = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        AnimationCurveVector3 curve;
        bool noDense;
        int group;
    };
    // Equal values alone do not make a curve constant: with a slope of 0.5 at both keys it bends
    // between them. The same sixty keys go dense or streamed depending on one flag, so barring
    // dense storage moves a curve to another group and does not refuse it.
    const Case cases[] = {
        {"two equal keys, flat", VectorCurve({0.0f, 1.0f}, {Vector3f(1, 2, 3), Vector3f(1, 2, 3)}), false, kConstantGroup},
        {"two equal keys, one slope", VectorCurve({0.0f, 1.0f}, {Vector3f(1, 2, 3), Vector3f(1, 2, 3)}, 0.5f), false, kStreamedGroup},
        {"5 keys every 0.5 s", EvenVectorCurve(5, 0.5f), false, kStreamedGroup},
        {"60 keys every 1/30 s", VectorCurve(spaced, rising), false, kDenseGroup},
        {"60 keys, two 0.03 s apart", VectorCurve(crowded, rising), false, kStreamedGroup},
        {"60 keys, no dense allowed", VectorCurve(spaced, rising), true, kStreamedGroup},
        {"60 keys, stepped first key", steppedFirst, false, kStreamedGroup},
        {"one key, not a number", notANumber, false, kStreamedGroup},
        {"no keys", AnimationCurveVector3(), false, kCurveNotStored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyVector3Curve(c.curve, 0.0f, 2.0f, 30.0f, c.noDense), c.group) << c.name;
}

TEST_F(MuscleClipBuilderTest, RotationsEqualToTheirNegationAndFlatFloatsAreConstant)
{
    std::vector<KeyframeQuaternion> keys;
    for (int i = 0; i < 4; ++i)
    {
        // A quaternion and its negation are the same rotation, so keys with alternating signs
        // describe a bone that does not move. The length is 1, since 0.36 + 0.64 = 1.
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        keys.emplace_back(static_cast<float>(i) * 0.5f, Quaternionf(0.0f, sign * 0.6f, 0.0f, sign * 0.8f));
    }
    AnimationCurveQuaternion flipping;
    flipping.Assign(keys.data(), 4);
    EXPECT_EQ(ClassifyQuaternionCurve(flipping, 0.0f, 2.0f, 30.0f, false), kConstantGroup);
    // A small change in one component of one key is enough to end the equality, and four keys are
    // then streamed.
    flipping.GetKey(2).value.x = 0.01f;
    EXPECT_EQ(ClassifyQuaternionCurve(flipping, 0.0f, 2.0f, 30.0f, false), kStreamedGroup);

    struct Case
    {
        AnimationCurve curve;
        int group;
    };
    // The tolerance lies between the two differences: about 5e-7 still counts as flat, while 1e-5
    // does not. The linear tangents give the first curve an equally tiny slope, which has to pass
    // as flat too.
    const Case cases[] = {
        {KeyedFloatCurve({{0.0f, 1.0f}, {1.0f, 1.0000005f}}), kConstantGroup},
        {KeyedFloatCurve({{0.0f, 1.0f}, {1.0f, 1.00001f}}), kStreamedGroup},
        {KeyedFloatCurve({{0.0f, 1.0f}}), kConstantGroup},
        {AnimationCurve(), kCurveNotStored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFloatCurve(c.curve, 0.0f, 2.0f, 30.0f, false), c.group) << c.curve.GetKeyCount();
}

TEST_F(MuscleClipBuilderTest, AFloatCurveOnTransformIsRefusedWithAWarning)
{
    orvan::test::LogCapture log;
    MuscleClipBuilder builder = TwoSecondsAt30();
    const AnimationCurve curve = KeyedFloatCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddFloatCurveToBuilder(builder, curve, FloatBinding(kClassRow_Transform, 5), false);
    // An empty curve gets the same warning, so the binding is checked before the keys are.
    AddFloatCurveToBuilder(builder, AnimationCurve(), FloatBinding(kClassRow_Transform, 5), false);
    // Both curves were turned away, so there is nothing to count, and a false result means there
    // is no clip to build.
    EXPECT_FALSE(CountMuscleClipCurves(builder));
    for (const MuscleClipCurveGroup& group : builder.groups)
        EXPECT_TRUE(group.bindings.empty());
    ASSERT_EQ(log.Count(), 2u);
    const auto entries = log.Entries();
    EXPECT_EQ(entries[0].message, "Cannot bind generic curve on Transform component, only position, rotation and scale curve are supported.");
    // Only this one bit of the mode is checked; others may be set as well.
    EXPECT_EQ(entries[0].mode & 0x200, 0x200);
}

TEST_F(MuscleClipBuilderTest, AMuscleCurveGetsItsIndexAcrossTheGroups)
{
    MuscleClipBuilder builder = TwoSecondsAt30();
    const AnimationCurveVector3 streamedPosition = EvenVectorCurve(5, 0.5f);
    std::vector<KeyframeQuaternion> keys = {KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)), KeyframeQuaternion(2.0f, Quaternionf(0, 1, 0, 0))};
    AnimationCurveQuaternion streamedRotation;
    streamedRotation.Assign(keys.data(), 2);
    const AnimationCurveVector3 densePosition = EvenVectorCurve(61, 1.0f / 30.0f);
    AnimationCurve denseFloat;
    // Values that change from frame to frame with one key on each of the 61 frames, so the curve
    // is neither constant nor too sparse for dense storage.
    for (int i = 0; i <= 60; ++i)
        denseFloat.AddKey(Keyframe(static_cast<float>(i) / 30.0f, std::sin(static_cast<float>(i))));

    // Streamed and dense curves are added in turn on purpose, so the order of adding differs from
    // the order in the clip.
    AddPositionCurveToBuilder(builder, streamedPosition, core::string("a"), false);
    AddPositionCurveToBuilder(builder, densePosition, core::string("b"), false);
    AddPositionCurveToBuilder(builder, streamedPosition, core::string("c"), false);
    AddRotationCurveToBuilder(builder, streamedRotation, core::string("a"), false);
    GenericBinding rootY = FloatBinding(kClassRow_Animator, 8); // "RootT.y"
    // This type makes attribute 8 a muscle number, and so the slot of the index array that is read
    // below.
    rootY.customType = kBindMuscle;
    AddFloatCurveToBuilder(builder, denseFloat, rootY, false);
    ASSERT_TRUE(CountMuscleClipCurves(builder));
    // Two positions of 3 curves and one rotation of 4 make 10 streamed; one position and one float
    // make 4 dense.
    EXPECT_EQ(builder.groups[kStreamedGroup].curveCount, 10u);
    EXPECT_EQ(builder.groups[kDenseGroup].curveCount, 4u);
    // The index counts through the groups in clip order: 10 streamed curves, then 3 of the dense
    // position, so the float is number 13. It is already known after counting, before the clip is
    // built.
    EXPECT_EQ(builder.muscleIndexArray[8], 13);
    // Keys are counted per component: 5 keys of 3 values for each streamed position, 2 of 4 for
    // the rotation, 61 of 3 for the dense position and 61 for the float, 282 in all.
    EXPECT_EQ(builder.totalKeyCount, 2 * 15u + 2 * 4 + 61 * 3 + 61);

    AnimationClipBindingConstant bindings;
    ClipMuscleConstant* constant = BuildMuscleClip(builder, bindings, chain);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_IndexArray[8], 13);
    EXPECT_EQ(constant->m_ValueArrayCount, 14u);
    // One binding for each added curve, whatever its number of components, so 5 bindings describe
    // 14 values.
    ASSERT_EQ(bindings.genericBindings.size(), 5u);
    EXPECT_EQ(bindings.genericBindings[2].attribute, 2u); // the streamed rotation after the two streamed positions
    EXPECT_TRUE(IsMuscleBinding(bindings.genericBindings[4]));
    core::string reason;
    EXPECT_TRUE(ValidateClipMuscleConstant(*constant, reason)) << reason.c_str();
}

TEST_F(MuscleClipBuilderTest, ABuiltClipSamplesLikeItsCurves)
{
    MuscleClipBuilder builder = TwoSecondsAt30();
    const AnimationCurveVector3 streamed = VectorCurve({0.0f, 0.7f, 2.0f}, {Vector3f(0, 1, 2), Vector3f(3, -1, 0), Vector3f(1, 1, 1)}, 0.25f);
    const AnimationCurveVector3 dense = EvenVectorCurve(61, 1.0f / 30.0f);
    const AnimationCurveVector3 constant = VectorCurve({0.0f, 2.0f}, {Vector3f(0, 1, 0), Vector3f(0, 1, 0)});
    const AnimationCurve floats = KeyedFloatCurve({{0.0f, 0.0f}, {1.0f, 4.0f}, {2.0f, 1.0f}});
    // Added in roughly the reverse of clip order. In the output the scale fills 0 to 2, the float
    // 3, the object reference 4, the dense position 5 to 7 and the constant one 8 to 10.
    AddPositionCurveToBuilder(builder, constant, core::string("c"), false);
    AddPositionCurveToBuilder(builder, dense, core::string("d"), false);
    AddScaleCurveToBuilder(builder, streamed, core::string("s"), false);
    AddFloatCurveToBuilder(builder, floats, FloatBinding(kClassRow_GameObject, 9), false);
    const PPtrKeyframe references[] = {{0.5f, 1001}, {1.5f, 1002}};
    AddPPtrCurveToBuilder(builder, PPtrCurveKeys{references, 2}, FloatBinding(kClassRow_GameObject, 10));
    ASSERT_TRUE(CountMuscleClipCurves(builder));
    AnimationClipBindingConstant bindings;
    ClipMuscleConstant* built = BuildMuscleClip(builder, bindings, chain);
    ASSERT_NE(built, nullptr);
    const Clip& clip = *built->m_Clip;
    EXPECT_EQ(clip.m_StreamedClip.curveCount, 5u); // scale, float, object reference
    EXPECT_EQ(clip.m_DenseClip.m_CurveCount, 3u);
    EXPECT_EQ(clip.m_ConstantClip.curveCount, 3u);
    ASSERT_EQ(bindings.genericBindings.size(), 5u);
    EXPECT_EQ(bindings.genericBindings[0].attribute, 3u);
    EXPECT_EQ(bindings.genericBindings[3].attribute, 1u);
    EXPECT_EQ(bindings.genericBindings[4].attribute, 1u);
    EXPECT_EQ(bindings.pptrCurveMapping.size(), 2u);

    ClipSampleCache* cache = CreateClipSampleCache(clip, heap);
    // One slot per curve, 5 + 3 + 3. The sampler gets a bare array, so the size must match the
    // clip's curve total.
    float out[11];
    // Every time lies on a 1/30 s frame (0.4 is frame 12, 1.6 is frame 48), so the dense curve is
    // compared at its keys and not between them. The streamed scale is also compared between keys,
    // as at 0.4.
    for (float time : {0.0f, 0.4f, 1.0f, 1.6f, 2.0f})
    {
        SampleClipCurves(clip, time, *cache, out);
        const Vector3f s = streamed.Evaluate(time);
        EXPECT_NEAR(out[0], s.x, 1e-4f) << time;
        EXPECT_NEAR(out[2], s.z, 1e-4f) << time;
        EXPECT_NEAR(out[3], floats.Evaluate(time), 1e-4f) << time;
        // References step and do not blend: index 0 holds until the key at 1.5, and also before
        // the first key at 0.5.
        EXPECT_EQ(out[4], time < 1.5f ? 0.0f : 1.0f) << time; // the object's index in the mapping
        EXPECT_NEAR(out[5], dense.Evaluate(time).x, 1e-4f) << time;
        EXPECT_EQ(out[9], 1.0f);
    }
    DestroyClipSampleCache(cache, heap);
}

TEST_F(MuscleClipBuilderTest, BindingsFollowTheCurvesStorageOrderWhateverOrderTheyWereAddedIn)
{
    MuscleClipBuilder builder = TwoSecondsAt30();
    const AnimationCurve floats = KeyedFloatCurve({{0.0f, 0.0f}, {1.0f, 4.0f}});
    const AnimationCurveVector3 position = EvenVectorCurve(5, 0.5f);
    AddFloatCurveToBuilder(builder, floats, FloatBinding(kClassRow_GameObject, 9), false);
    AddPositionCurveToBuilder(builder, position, core::string("p"), false);
    AddFloatCurveToBuilder(builder, floats, FloatBinding(kClassRow_GameObject, 10), false);
    ASSERT_TRUE(CountMuscleClipCurves(builder));
    AnimationClipBindingConstant bindings;
    ClipMuscleConstant* built = BuildMuscleClip(builder, bindings, chain);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(bindings.genericBindings.size(), 3u);
    // The position comes first although it was added second, since curves are ordered by kind
    // within a group. The two floats keep the order in which they were added.
    EXPECT_EQ(bindings.genericBindings[0].attribute, 1u);
    EXPECT_EQ(bindings.genericBindings[1].attribute, 9u);
    EXPECT_EQ(bindings.genericBindings[2].attribute, 10u);
    ClipSampleCache* cache = CreateClipSampleCache(*built->m_Clip, heap);
    float out[5];
    SampleClipCurves(*built->m_Clip, 1.0f, *cache, out);
    EXPECT_NEAR(out[0], position.Evaluate(1.0f).x, 1e-5f);
    // The position takes slots 0 to 2, so slot 3 is the first float, which has its key of value 4
    // at this time.
    EXPECT_NEAR(out[3], 4.0f, 1e-5f);
    DestroyClipSampleCache(cache, heap);
}

TEST_F(MuscleClipBuilderTest, AClipOfMoreCurvesThanAnInt16NumbersIsRefused)
{
    orvan::test::LogCapture log;
    MuscleClipBuilder builder = TwoSecondsAt30();
    std::vector<KeyframeQuaternion> keys = {KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1))};
    AnimationCurveQuaternion still;
    still.Assign(keys.data(), 1);
    // A rotation is 4 curves, so 8192 of them make 32768, one more than the largest int16 of
    // 32767. A single key each keeps them all in the constant group.
    for (int i = 0; i < 8192; ++i)
        AddRotationCurveToBuilder(builder, still, core::string("bone"), false);
    ASSERT_TRUE(CountMuscleClipCurves(builder));
    EXPECT_EQ(builder.totalCurveCount, 32768u);
    AnimationClipBindingConstant bindings;
    // Counting accepts the total and only the build refuses it, with one error and the bindings
    // left empty.
    EXPECT_EQ(BuildMuscleClip(builder, bindings, chain), nullptr);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_TRUE(bindings.genericBindings.empty());

    // One rotation fewer gives 32764 curves, which fits. Rotations and bindings run in parallel,
    // so both must shrink together.
    builder.groups[kConstantGroup].rotations.resize_uninitialized(8191);
    builder.groups[kConstantGroup].bindings.resize_uninitialized(8191);
    // The totals in the builder are still those of the first count, so it has to count again
    // before the next build.
    ASSERT_TRUE(CountMuscleClipCurves(builder));
    EXPECT_NE(BuildMuscleClip(builder, bindings, chain), nullptr);
}
}  // namespace
