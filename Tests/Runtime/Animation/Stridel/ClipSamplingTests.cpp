// Run-time clips: the default constant, the checks a stored clip passes before it is sampled, and sampling of
// the three storages (key stream through the per-clip cache, dense frames, constants) against the curves they
// were built from.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

Keyframe SampledKey(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Clamping at both ends makes Evaluate hold the first value before the keys and the last value
// after them, as the sampled stream does, so the curve can serve as the reference at times outside
// its keys.
AnimationCurve CurveOf(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    std::vector<Keyframe> list(keys);
    curve.Assign(list.data(), static_cast<int>(list.size()));
    curve.SetPreInfinity(kWrapClamp);
    curve.SetPostInfinity(kWrapClamp);
    return curve;
}

// Copying the bytes reads the word's bits as a float without converting the number and without
// breaking the aliasing rules.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Clips and their data come from the chain and go together in TearDown, while sample caches and
// buffers come from the heap and each test destroys its own.
class ClipSamplingTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override { chain.Release(); }

    // A clip with the float curves streamed, in curve order.
    Clip* StreamedClipOf(const std::vector<const AnimationCurve*>& curves)
    {
        Clip* clip = CreateClip(chain);
        StreamedClipBuilder builder(static_cast<uint32_t>(curves.size()), 16);
        for (size_t i = 0; i < curves.size(); ++i)
            builder.AddFloatCurve(static_cast<uint32_t>(i), *curves[i]);
        // EXPECT_TRUE is used because ASSERT_TRUE does not compile in a function that returns a
        // value. On failure the test is marked failed but still gets the clip.
        EXPECT_TRUE(builder.Finish(clip->m_StreamedClip, chain));
        return clip;
    }

    // count curves of 40 keys each at uneven spacings, streamed.
    Clip* RandomStreamedClip(uint32_t count, std::mt19937& random)
    {
        // The generator is passed by reference, so successive clips in a test get different keys
        // while the fixed seed repeats the same sequence on each run.
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<AnimationCurve> curves(count);
        for (AnimationCurve& curve : curves)
        {
            std::vector<Keyframe> keys;
            float time = unit(random);
            // Each step is at least 0.05, so key times strictly rise. The first key lies between 0
            // and 1, and 39 steps of up to 0.35 put the last one below about 14.7.
            for (int k = 0; k < 40; ++k, time += 0.05f + unit(random) * 0.3f)
                keys.push_back(SampledKey(time, unit(random) * 4.0f - 2.0f, unit(random) - 0.5f, unit(random) - 0.5f));
            curve.Assign(keys.data(), static_cast<int>(keys.size()));
            curve.SetPreInfinity(kWrapClamp);
            curve.SetPostInfinity(kWrapClamp);
        }
        std::vector<const AnimationCurve*> pointers;
        for (const AnimationCurve& curve : curves)
            pointers.push_back(&curve);
        return StreamedClipOf(pointers);
    }

    // Repeats, small steps, steps back, jumps, times past every key and times that are not numbers.
    static std::vector<float> SamplingTimes(std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The order matters, because one cache takes these times in turn and each sample starts
        // from the state the one before it left. The second 0.5 is a repeat, 0.2 a step back from
        // 30, and 3.0 checks that the cache still works after a NaN.
        std::vector<float> times = {0.5f, 0.5f, 0.51f, 30.0f, 0.2f, -1.0f, 1e30f, std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), 3.0f};
        for (int i = 0; i < 60; ++i)
            times.push_back(unit(random) * 14.0f - 1.0f);
        // These small forward steps run from 2 towards 3, after random jumps anywhere between -1
        // and 13.
        for (float step = 0.0f; step < 1.0f; step += 0.017f)
            times.push_back(2.0f + step);
        return times;
    }

    memory::ChainedAllocator chain{4096, kMemAnimation};
    memory::HeapAllocator heap{kMemAnimation};
};

TEST_F(ClipSamplingTest, TheDefaultConstantAndTheConstantAroundABuiltClip)
{
    alignas(16) unsigned char memory[sizeof(ClipMuscleConstant)];
    // The memory is filled with a pattern first, so a field that creation leaves unset shows up as
    // a wrong value instead of passing as a zero.
    std::memset(memory, 0x7f, sizeof(memory));
    const ClipMuscleConstant* constant = CreateDefaultClipMuscleConstant(memory);
    EXPECT_EQ(constant->m_StopTime, 1.0f);
    EXPECT_EQ(constant->m_StartX.q.w, 1.0f);
    EXPECT_EQ(constant->m_RightFootStartX.s.z, 1.0f);
    EXPECT_EQ(constant->m_DeltaPose.m_RootX.q.w, 1.0f);
    EXPECT_EQ(constant->m_DeltaPose.m_DoFArray[54], 0.0f);
    EXPECT_TRUE(constant->m_Clip.IsNull());
    EXPECT_EQ(constant->m_IndexArray[0], -1);
    EXPECT_EQ(constant->m_IndexArray[199], -1);
    EXPECT_TRUE(constant->m_StartAtOrigin && constant->m_KeepOriginalPositionY);
    EXPECT_FALSE(constant->m_LoopTime || constant->m_KeepOriginalPositionXZ || constant->m_HeightFromFeet);

    Clip* clip = CreateClip(chain);
    // Only the counts are set, without data. The constant takes its number of values from their
    // sum, 2 + 3 + 4 = 9, so the last delta has index 8.
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_CurveCount = 3;
    clip->m_ConstantClip.curveCount = 4;
    ClipMuscleConstant* built = ClipMuscleConstantCreate(clip, chain);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(built) % 16, 0u);
    EXPECT_EQ(built->m_Clip.Get(), clip);
    EXPECT_EQ(built->m_ValueArrayCount, 9u);
    EXPECT_EQ(built->m_ValueArrayDelta[8].m_Stop, 0.0f);
    EXPECT_EQ(built->m_ValueArrayReferencePoseCount, 0u);
    EXPECT_FALSE(ClipHasHumanCurves(*built));
    // All positions start at -1, meaning no curve. Giving one goal position any slot, even slot 0,
    // makes the clip count as having human curves.
    built->m_IndexArray[14] = 0;
    EXPECT_TRUE(ClipHasHumanCurves(*built));
}

TEST_F(ClipSamplingTest, StreamedCurvesMatchTheirCurvesBeforeInsideAndAfterTheKeys)
{
    const AnimationCurve rising = CurveOf({SampledKey(0.0f, 0.0f, 0.0f, 2.0f), SampledKey(1.0f, 1.0f, -1.0f, 0.5f), SampledKey(3.0f, -2.0f, 0.0f, 0.0f)});
    const AnimationCurve late = CurveOf({SampledKey(0.5f, 4.0f, 0.0f, 1.0f), SampledKey(2.5f, 5.0f, 1.0f, 0.0f)});
    // The same two curves are repeated in a mixed order, so keys of several curves fall at the
    // same times and every slot must still get its own curve. Five curves also put the last one
    // past a group of four.
    const Clip* clip = StreamedClipOf({&rising, &late, &rising, &late, &late});
    core::string reason;
    ASSERT_TRUE(ValidateClip(*clip, reason)) << reason.c_str();
    ClipSampleCache* cache = CreateClipSampleCache(*clip, heap);
    float out[5];
    // At -1 the first values are expected, 0 and 4, and at 10 the last ones, -2 and 5. The times
    // only rise, so the cache is read forward throughout.
    for (float time : {-1.0f, 0.0f, 0.25f, 0.5f, 0.9f, 1.0f, 2.0f, 2.75f, 3.0f, 10.0f})
    {
        SampleClipCurves(*clip, time, *cache, out);
        EXPECT_NEAR(out[0], rising.Evaluate(time), 1e-5f) << time;
        EXPECT_NEAR(out[1], late.Evaluate(time), 1e-5f) << time;
        EXPECT_NEAR(out[4], late.Evaluate(time), 1e-5f) << time;
    }
    DestroyClipSampleCache(cache, heap);
}

TEST_F(ClipSamplingTest, TheCacheSkipsARepeatedTimeAndRestartsOnAStepBack)
{
    const AnimationCurve curve = CurveOf({SampledKey(0.0f, 0.0f, 0.0f, 1.0f), SampledKey(1.0f, 3.0f, 0.0f, 0.0f), SampledKey(2.0f, 1.0f, 2.0f, 0.0f)});
    const Clip* clip = StreamedClipOf({&curve});
    ClipSampleCache* cache = CreateClipSampleCache(*clip, heap);
    float first = 0.0f, again = 0.0f;
    SampleClipCurves(*clip, 1.5f, *cache, &first);
    // The position is saved because the next step overwrites it with a bad one. It must be put
    // back before the time changes, since a new time may read on from it.
    const int32_t position = cache->readPosition;
    cache->readPosition = -12345; // a repeated time must not read the stream at all
    SampleClipCurves(*clip, 1.5f, *cache, &again);
    EXPECT_EQ(first, again);
    cache->readPosition = position;

    float back = 0.0f, fresh = 0.0f;
    // Going from 1.5 back to 0.5 crosses the key at 1, whose coefficients the cache has already
    // loaded. The result and the read position must be those of a cache that never went further.
    SampleClipCurves(*clip, 0.5f, *cache, &back);
    ClipSampleCache* freshCache = CreateClipSampleCache(*clip, heap);
    SampleClipCurves(*clip, 0.5f, *freshCache, &fresh);
    EXPECT_EQ(back, fresh);
    EXPECT_EQ(cache->readPosition, freshCache->readPosition);
    DestroyClipSampleCache(freshCache, heap);
    DestroyClipSampleCache(cache, heap);
}

TEST_F(ClipSamplingTest, JumpsToAnyTimeGiveTheCurvesValues)
{
    // Curves keyed at their own irregular times, one of them only at its ends: many frames, few keys per frame.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<AnimationCurve> curves(7);
    // The loop leaves out the last curve, which gets its two keys below.
    for (size_t c = 0; c + 1 < curves.size(); ++c)
    {
        std::vector<Keyframe> keys;
        float time = unit(random);
        for (int k = 0; k < 60; ++k, time += 0.05f + unit(random) * 0.3f)
            keys.push_back(SampledKey(time, unit(random) * 4.0f - 2.0f, unit(random) - 0.5f, unit(random) - 0.5f));
        curves[c].Assign(keys.data(), static_cast<int>(keys.size()));
        curves[c].SetPreInfinity(kWrapClamp);
        curves[c].SetPostInfinity(kWrapClamp);
    }
    // This curve has no key between 0 and 20, so after a jump into the middle its coefficients
    // cannot come from nearby frames. A seek that restored only recently keyed curves would give a
    // wrong value for it.
    curves.back() = CurveOf({SampledKey(0.0f, 1.0f, 0.0f, 0.5f), SampledKey(20.0f, 2.0f, 0.0f, 0.0f)});
    std::vector<const AnimationCurve*> pointers;
    for (const AnimationCurve& curve : curves)
        pointers.push_back(&curve);
    const Clip* clip = StreamedClipOf(pointers);
    ClipSampleCache* jumping = CreateClipSampleCache(*clip, heap);
    // Without enough checkpoints the jumps below would not exercise seeking, so the test stops if
    // the stream turns out too short.
    ASSERT_GT(jumping->checkpointCount, 10u);
    std::uniform_real_distribution<float> anyTime(-1.0f, 25.0f);
    std::vector<float> times;
    for (int i = 0; i < 200; ++i)
        times.push_back(anyTime(random));
    for (float step = 0.0f; step < 3.0f; step += 0.01f)
        times.push_back(10.0f + step); // small forward steps after the jumps
    // One cache serves all the times, so each jump starts wherever the previous one ended. The
    // curve's own Evaluate is the reference, within a tolerance, because the stream evaluates
    // stored coefficients instead.
    for (float time : times)
    {
        float jumped[7];
        SampleClipCurves(*clip, time, *jumping, jumped);
        for (int c = 0; c < 7; ++c)
            ASSERT_NEAR(jumped[c], curves[c].Evaluate(time), 1e-4f) << "curve " << c << " at " << time;
    }
    DestroyClipSampleCache(jumping, heap);
}

TEST_F(ClipSamplingTest, JumpsIntoBurstsOfKeysMatchReadingFromTheStart)
{
    // Keys in tight bursts with long gaps between: most equal time slices hold no checkpoint and a burst's
    // checkpoints share one slice, so a seek must still land on the exact frame (compared bit for bit with a
    // cache that reads the stream from its start).
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<AnimationCurve> curves(3);
    for (AnimationCurve& curve : curves)
    {
        std::vector<Keyframe> keys;
        // Thirty keys 0.0004 apart, plus at most 0.0001 of noise, make each burst about 0.012
        // long, against gaps of up to hundreds of seconds.
        for (float burst : {-3.0f, 0.0f, 0.001f, 40.0f, 41.5f, 400.0f})
            for (int k = 0; k < 30; ++k)
                keys.push_back(SampledKey(burst + static_cast<float>(k) * 0.0004f + unit(random) * 0.0001f, unit(random) * 2.0f - 1.0f,
                                          unit(random) - 0.5f, unit(random) - 0.5f));
        curve.Assign(keys.data(), static_cast<int>(keys.size()));
        curve.SetPreInfinity(kWrapClamp);
        curve.SetPostInfinity(kWrapClamp);
    }
    const Clip* clip = StreamedClipOf({&curves[0], &curves[1], &curves[2]});
    ClipSampleCache* jumping = CreateClipSampleCache(*clip, heap);
    ASSERT_GT(jumping->checkpointCount, 10u);
    std::vector<float> times = {-1e30f, -3.0f, 0.0f, 0.001f, 40.0f, 400.0f, 400.02f, 1e30f, std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 300; ++i)
    {
        const float burst = std::array<float, 6>{-3.0f, 0.0f, 0.001f, 40.0f, 41.5f, 400.0f}[i % 6];
        // Every fifth time falls anywhere from -10 to 490, mostly in the gaps. The others lie
        // within 0.013 of a burst's start, which covers the burst and a little past its end.
        times.push_back(i % 5 == 0 ? unit(random) * 500.0f - 10.0f : burst + unit(random) * 0.013f);
    }
    for (float time : times)
    {
        float jumped[3], read[3];
        SampleClipCurves(*clip, time, *jumping, jumped);
        // A new cache for every time has no earlier position to go on from, so its result does not
        // depend on the order of the times.
        ClipSampleCache* fromStart = CreateClipSampleCache(*clip, heap);
        SampleClipCurves(*clip, time, *fromStart, read);
        ASSERT_EQ(std::memcmp(jumped, read, sizeof(jumped)), 0) << "at " << time;
        // The position is compared as well as the values: a seek that stopped on another frame
        // could still give equal values now and go wrong on the next step forward.
        ASSERT_EQ(jumping->readPosition, fromStart->readPosition) << "at " << time;
        DestroyClipSampleCache(fromStart, heap);
    }
    DestroyClipSampleCache(jumping, heap);
}

// The targeted sampling walks a cache by curve four curves at a time and evaluates a cache kept by fields four
// curves a vector step, the last ones over its padding: through jumps, steps back, small steps and times past
// every key, from either it stores the bits plain sampling gives, at every target and (for curves without one)
// in the output.
TEST_F(ClipSamplingTest, TargetedSamplingFromEitherLayoutStoresThePlainSamplingsBits)
{
    std::mt19937 random(11);
    // The counts cover vector steps of four with each remainder: 1 and 3 have no full group, 4 is
    // exactly one, 6 leaves two over and 9 leaves one.
    for (uint32_t count : {1u, 3u, 4u, 6u, 9u})
    {
        const Clip* clip = RandomStreamedClip(count, random);
        // Each way of sampling has its own cache, and all four see the same times in the same
        // order, so they go through the same repeats, jumps and steps back.
        ClipSampleCache* byCurve = CreateClipSampleCache(*clip, heap);
        ClipSampleCache* targetedByCurve = CreateClipSampleCache(*clip, heap);
        ClipSampleCache* byField = CreateClipSampleCache(*clip, count, heap, ClipSampleKeyLayout::kByField);
        ClipSampleCache* someByField = CreateClipSampleCache(*clip, count, heap, ClipSampleKeyLayout::kByField);
        ASSERT_EQ(byField->keys, nullptr);
        ASSERT_GT(byField->checkpointCount, 1u);
        // Every curve to the mirrored slot; then every other curve kept in the output.
        std::vector<int32_t> all(count), some(count);
        // For six curves, all becomes 5, 4, 3, 2, 1, 0 and some becomes 5, -1, 3, -1, 1, -1. A
        // target of -1 means the curve has none and its sample goes to the output.
        for (uint32_t c = 0; c < count; ++c)
        {
            all[c] = static_cast<int32_t>(count - 1 - c);
            some[c] = c % 2 == 0 ? all[c] : -1;
        }
        for (float time : SamplingTimes(random))
        {
            // The marker -7 lies outside what these curves can reach, with key values between -2
            // and 2 and small slopes, so a slot still holding it was not written.
            std::vector<float> expected(count), floats(count, -7.0f), output(count, -7.0f), someFloats(count, -7.0f), someOutput(count, -7.0f);
            std::vector<float> curveFloats(count, -7.0f);
            SampleClipCurves(*clip, time, *byCurve, expected.data());
            // The last argument is true with a list in which every curve has a target and false
            // with the list that contains -1. This call and the next share output, which both must
            // leave untouched.
            SampleClipCurves(*clip, time, *targetedByCurve, output.data(), curveFloats.data(), all.data(), true);
            SampleClipCurves(*clip, time, *byField, output.data(), floats.data(), all.data(), true);
            SampleClipCurves(*clip, time, *someByField, someOutput.data(), someFloats.data(), some.data(), false);
            for (uint32_t c = 0; c < count; ++c)
            {
                const float sample = expected[c];
                // The bytes are compared because == would take 0 and -0 as equal and would fail
                // for two identical NaNs.
                ASSERT_EQ(std::memcmp(&curveFloats[all[c]], &sample, sizeof(float)), 0) << count << " curves, curve " << c << " at " << time;
                ASSERT_EQ(std::memcmp(&floats[all[c]], &sample, sizeof(float)), 0) << count << " curves, curve " << c << " at " << time;
                // A curve with a target is looked up at that target and one without at its own
                // index in the output.
                const float kept = some[c] >= 0 ? someFloats[some[c]] : someOutput[c];
                ASSERT_EQ(std::memcmp(&kept, &sample, sizeof(float)), 0) << count << " curves, curve " << c << " at " << time;
                ASSERT_EQ(output[c], -7.0f) << "a targeted curve's output slot is left alone";
            }
        }
        DestroyClipSampleCache(someByField, heap);
        DestroyClipSampleCache(byField, heap);
        DestroyClipSampleCache(targetedByCurve, heap);
        DestroyClipSampleCache(byCurve, heap);
    }
}

// A cache kept by fields is made for the targeted sampling, but the plain sampling given one must still sample
// its streamed curves: over streamed curves with vector tails of one to three,
// dense frames and constants, it gives the bits it gives from a cache by curve.
TEST_F(ClipSamplingTest, PlainSamplingFromACacheByFieldsGivesTheBitsOfACacheByCurve)
{
    std::mt19937 random(12);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr uint32_t kDense = 2, kConstants = 2;
    for (uint32_t count : {1u, 3u, 4u, 6u, 9u})
    {
        Clip* clip = RandomStreamedClip(count, random);
        // Two seconds at 10 frames a second give 22 frames, so the two dense curves need 44
        // samples, which the loop below fills.
        ASSERT_TRUE(InitDenseClip(clip->m_DenseClip, kDense, chain, 0.0f, 2.0f, 10.0f));
        float* frames = clip->m_DenseClip.m_SampleArray.Get();
        for (int32_t i = 0; i < clip->m_DenseClip.m_FrameCount * static_cast<int32_t>(kDense); ++i)
            frames[i] = unit(random) * 2.0f - 1.0f;
        // The constants are allocated from the chain, so they live as long as the clip that points
        // at them.
        float* constants = static_cast<float*>(chain.Allocate(kConstants * sizeof(float), 4));
        constants[0] = 0.25f, constants[1] = -3.5f;
        clip->m_ConstantClip.curveCount = kConstants;
        clip->m_ConstantClip.data.Set(constants);
        // The cache is made for the values of all three storages together; with one streamed curve
        // that is 1 + 2 + 2 = 5.
        const uint32_t total = count + kDense + kConstants;
        ClipSampleCache* byCurve = CreateClipSampleCache(*clip, total, heap);
        ClipSampleCache* byField = CreateClipSampleCache(*clip, total, heap, ClipSampleKeyLayout::kByField);
        ASSERT_EQ(byField->keys, nullptr);
        for (float time : SamplingTimes(random))
        {
            std::vector<float> expected(total, -7.0f), sampled(total, -7.0f);
            SampleClipCurves(*clip, time, *byCurve, expected.data());
            SampleClipCurves(*clip, time, *byField, sampled.data());
            ASSERT_EQ(std::memcmp(sampled.data(), expected.data(), sizeof(float) * total), 0) << count << " curves at " << time;
        }
        DestroyClipSampleCache(byField, heap);
        DestroyClipSampleCache(byCurve, heap);
    }
}

TEST_F(ClipSamplingTest, SamplingAtInfinityNeverReadsPastTheStream)
{
    const AnimationCurve curve = CurveOf({SampledKey(0.0f, 1.0f, 0.0f, 0.0f), SampledKey(1.0f, 2.0f, 0.0f, 0.0f)});
    const Clip* clip = StreamedClipOf({&curve});
    ClipSampleCache* cache = CreateClipSampleCache(*clip, heap);
    float out = 0.0f;
    SampleClipCurves(*clip, std::numeric_limits<float>::infinity(), *cache, &out);
    // The read position counts bytes, hence dataSize * 4, and the end frame takes 8 bytes. The
    // reader may stand at the start of that frame but not beyond it, even though its time,
    // infinity, is not later than the time asked for.
    EXPECT_LE(static_cast<uint32_t>(cache->readPosition) + 8, clip->m_StreamedClip.dataSize * 4);
    // What a NaN yields is not checked, only that the cache gives the right value at the ordinary
    // time that follows.
    SampleClipCurves(*clip, std::numeric_limits<float>::quiet_NaN(), *cache, &out);
    SampleClipCurves(*clip, 0.5f, *cache, &out);
    EXPECT_NEAR(out, curve.Evaluate(0.5f), 1e-6f);
    DestroyClipSampleCache(cache, heap);
}

TEST_F(ClipSamplingTest, SamplingAllocatesNothing)
{
    const AnimationCurve curve = CurveOf({SampledKey(0.0f, 1.0f, 0.0f, 0.0f), SampledKey(1.0f, 2.0f, 0.0f, 0.0f)});
    Clip* clip = StreamedClipOf({&curve, &curve});
    ASSERT_TRUE(InitDenseClip(clip->m_DenseClip, 1, chain, 0.0f, 1.0f, 10.0f));
    ClipSampleCache* cache = CreateClipSampleCache(*clip, heap);
    ClipSampleBuffer* buffer = CreateClipSampleBuffer(*clip, heap);
    // The counter starts after the clip, the cache and the buffer exist, so only the sampling
    // calls are measured.
    orvan::test::AllocationCounter counter;
    // The times run from -0.5 to 1.45 and so cover sampling before, between and after the keys.
    for (int frame = 0; frame < 40; ++frame)
        SampleClipCurves(*clip, frame * 0.05f - 0.5f, *cache, *buffer);
    EXPECT_EQ(counter.Allocations(), 0);
    DestroyClipSampleBuffer(buffer, heap);
    DestroyClipSampleCache(cache, heap);
}

TEST_F(ClipSamplingTest, DenseFramesInterpolateExtrapolateBeforeAndHoldAfter)
{
    Clip* clip = CreateClip(chain);
    ASSERT_TRUE(InitDenseClip(clip->m_DenseClip, 2, chain, 1.0f, 1.2f, 10.0f));
    DenseClip& dense = clip->m_DenseClip;
    // The four frames stand at 1.0, 1.1, 1.2 and 1.3. Stopping on any other count keeps the copy
    // of eight floats below within the sample array.
    ASSERT_EQ(dense.m_FrameCount, 4);
    const float frames[4][2] = {{1.0f, 10.0f}, {3.0f, 20.0f}, {4.0f, 25.0f}, {8.0f, -5.0f}};
    std::memcpy(dense.m_SampleArray.Get(), frames, sizeof(frames));
    ClipSampleCache* cache = CreateClipSampleCache(*clip, heap);
    struct Case
    {
        float time;
        float first;
        float second;
    };
    // Time 1.15 is frame position 1.5, halfway between rows two and three: 3.5 and 22.5. Half a
    // frame before the start the first step is extended backwards, 1 - 0.5 * 2 = 0 and 10 - 0.5 *
    // 10 = 5. A time very far before the start, or a NaN, gives the first frame instead.
    const Case cases[] = {
        {1.0f, 1.0f, 10.0f},
        {1.0f - 0.5f / 10.0f, 0.0f, 5.0f}, // s0 − 0.5 (s1 − s0)
        {1.15f, 3.5f, 22.5f},
        {1.3f, 8.0f, -5.0f},
        {1e30f, 8.0f, -5.0f},
        {-1e30f, 1.0f, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        float out[2];
        SampleClipCurves(*clip, c.time, *cache, out);
        EXPECT_NEAR(out[0], c.first, 1e-4f) << c.time;
        EXPECT_NEAR(out[1], c.second, 1e-4f) << c.time;
    }
    DestroyClipSampleCache(cache, heap);
}

TEST_F(ClipSamplingTest, ConstantsAreCopiedUpToTheCachesCount)
{
    Clip* clip = CreateClip(chain);
    float* data = static_cast<float*>(chain.Allocate(3 * sizeof(float), 4));
    data[0] = 1.0f, data[1] = 2.0f, data[2] = 3.0f;
    clip->m_ConstantClip.curveCount = 3;
    clip->m_ConstantClip.data.Set(data);
    // Even a stream without curves has to be finished, since that writes the end frame which stops
    // the reader.
    ASSERT_TRUE(StreamedClipBuilder(0, 0).Finish(clip->m_StreamedClip, chain));

    struct Case
    {
        uint32_t total;
        uint32_t copied;
    };
    // The smaller of the two counts decides: a cache for 2 values copies two of the three
    // constants, and a cache for 7 copies three because there are no more.
    for (const Case& c : {Case{3, 3}, Case{2, 2}, Case{0, 0}, Case{7, 3}})
    {
        ClipSampleCache* cache = CreateClipSampleCache(*clip, c.total, heap);
        EXPECT_EQ(cache->constantCount, c.copied);
        // No constant is -1, so a slot that still holds it was left alone.
        float out[3] = {-1.0f, -1.0f, -1.0f};
        SampleClipCurves(*clip, 0.0f, *cache, out);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], i < c.copied ? data[i] : -1.0f) << c.total;
        DestroyClipSampleCache(cache, heap);
    }
}

TEST_F(ClipSamplingTest, TheKeyStreamsFramesForOneKeyTwoCurvesAndSteps)
{
    // One key: a lead-in frame at the lowest float, the key's frame, then the end frame: 16 words.
    const AnimationCurve single = CurveOf({SampledKey(0.25f, 7.0f, 0.0f, 0.0f)});
    const Clip* one = StreamedClipOf({&single});
    // A frame is a time word and a key count, then five words for each key: the curve index and
    // four coefficients, the value last. The two frames with one key take 7 words each and the end
    // frame 2, which makes 16.
    const uint32_t* words = one->m_StreamedClip.data.Get();
    ASSERT_EQ(one->m_StreamedClip.dataSize, 16u);
    EXPECT_EQ(WordAsFloat(words[0]), kStreamedClipStartTime);
    EXPECT_EQ(words[1], 1u);
    // The lead-in frame already carries the first key's value, so times before 0.25 sample as 7.
    EXPECT_EQ(WordAsFloat(words[6]), 7.0f);
    EXPECT_EQ(WordAsFloat(words[7]), 0.25f);
    EXPECT_EQ(WordAsFloat(words[9]), 0.0f); // a
    EXPECT_EQ(WordAsFloat(words[13]), 7.0f); // d
    EXPECT_EQ(WordAsFloat(words[14]), std::numeric_limits<float>::infinity());
    EXPECT_EQ(words[15], 0u);

    // Two curves keyed at the same times share frames, the lower curve first.
    const AnimationCurve a = CurveOf({SampledKey(0.0f, 1.0f, 0.0f, 0.0f)});
    const AnimationCurve b = CurveOf({SampledKey(0.0f, 2.0f, 0.0f, 0.0f)});
    // Curve numbers follow the order of the list, so b is curve 0 and its value 2 comes first in
    // the frame.
    const Clip* two = StreamedClipOf({&b, &a});
    const uint32_t* shared = two->m_StreamedClip.data.Get();
    // The lead-in and the key's frame hold two keys each, 2 + 2 * 5 = 12 words, and the end frame
    // adds 2: 26 in all.
    ASSERT_EQ(two->m_StreamedClip.dataSize, 2u + 2 * (2 + 2 * 5));
    EXPECT_EQ(shared[1], 2u);
    EXPECT_EQ(shared[2], 0u);
    EXPECT_EQ(WordAsFloat(shared[6]), 2.0f);
    EXPECT_EQ(shared[7], 1u);

    // An infinite out-slope holds the value until the next key.
    const AnimationCurve stepped = CurveOf({SampledKey(0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()), SampledKey(1.0f, 5.0f, 0.0f, 0.0f)});
    Clip* steps = StreamedClipOf({&stepped});
    ClipSampleCache* cache = CreateClipSampleCache(*steps, heap);
    float out = 0.0f;
    SampleClipCurves(*steps, 0.99f, *cache, &out);
    EXPECT_EQ(out, 1.0f);
    // At exactly the second key's time its own frame is in force, so the value jumps from 1 to 5
    // with nothing in between.
    SampleClipCurves(*steps, 1.0f, *cache, &out);
    EXPECT_EQ(out, 5.0f);
    DestroyClipSampleCache(cache, heap);

    // Nothing keyed: only the end frame.
    Clip* none = CreateClip(chain);
    ASSERT_TRUE(StreamedClipBuilder(0, 0).Finish(none->m_StreamedClip, chain));
    EXPECT_EQ(none->m_StreamedClip.dataSize, 2u);
}

TEST_F(ClipSamplingTest, DenseFrameCountsFollowTheRangeAndTheClampedRate)
{
    struct Case
    {
        float begin, stop, rate;
        int32_t frames;
        float storedRate;
    };
    // The expected count is the whole part of length times rate, plus 2: one second at 30 gives
    // 32, half a second at 1 gives 2. A range that runs backwards counts as empty. The rate is
    // held between 1 and 1000 first, so 0.001 s at 1e6 becomes one step and 3 frames.
    const Case cases[] = {
        {0.0f, 0.0f, 30.0f, 2, 30.0f},
        {0.0f, 1.0f, 30.0f, 32, 30.0f},
        {0.0f, 0.5f, 1.0f, 2, 1.0f},
        {2.0f, 1.0f, 30.0f, 2, 30.0f},
        {0.0f, 1.0f, 0.0f, 3, 1.0f},
        {0.0f, 0.001f, 1e6f, 3, 1000.0f},
    };
    for (const Case& c : cases)
    {
        DenseClip dense;
        ASSERT_TRUE(InitDenseClip(dense, 3, chain, c.begin, c.stop, c.rate));
        EXPECT_EQ(dense.m_FrameCount, c.frames) << c.stop << " at " << c.rate;
        EXPECT_EQ(dense.m_SampleRate, c.storedRate);
        EXPECT_EQ(dense.m_SampleArraySize, static_cast<uint32_t>(c.frames) * 3);
    }
    DenseClip open;
    // An infinite range has no finite frame count, so initialising must fail rather than convert
    // it to an integer.
    EXPECT_FALSE(InitDenseClip(open, 1, chain, 0.0f, std::numeric_limits<float>::infinity(), 30.0f));
}

// Words of a hand-made key stream.
struct StreamWords
{
    std::vector<uint32_t> words;
    // This writes only the frame's header. For a well-formed stream the caller adds exactly that
    // many keys after it, and some cases below break this on purpose.
    void Frame(float time, uint32_t keys)
    {
        uint32_t bits;
        std::memcpy(&bits, &time, 4);
        words.push_back(bits);
        words.push_back(keys);
    }
    void Key(uint32_t curve)
    {
        // The coefficients stay zero because the cases are about the stream's structure, not its
        // values.
        words.push_back(curve);
        for (int i = 0; i < 4; ++i)
            words.push_back(0);
    }
};

TEST_F(ClipSamplingTest, AStoredClipThatWouldReadOutsideItsDataIsRefused)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*make)(StreamWords&);
        uint32_t curves;
        bool valid;
    };
    // In "keys past the end" three keys need 15 words but only 7 follow the header. In "a huge key
    // count" the count times the size of a key does not fit in 32 bits, so the check must not rely
    // on a product that wraps.
    const Case cases[] = {
        {"good", [](StreamWords& s) { s.Frame(0.0f, 1), s.Key(0), s.Frame(kInf, 0); }, 1, true},
        {"no end frame", [](StreamWords& s) { s.Frame(0.0f, 1), s.Key(0); }, 1, false},
        {"keys past the end", [](StreamWords& s) { s.Frame(0.0f, 3), s.Key(0), s.Frame(kInf, 0); }, 1, false},
        {"curve out of range", [](StreamWords& s) { s.Frame(0.0f, 1), s.Key(1), s.Frame(kInf, 0); }, 1, false},
        {"time going back", [](StreamWords& s) { s.Frame(1.0f, 0), s.Frame(0.0f, 0), s.Frame(kInf, 0); }, 0, false},
        {"words after the end", [](StreamWords& s) { s.Frame(kInf, 0), s.Frame(kInf, 0); }, 0, false},
        {"a huge key count", [](StreamWords& s) { s.Frame(0.0f, 0xffffffffu), s.Frame(kInf, 0); }, 0, false},
    };
    for (const Case& c : cases)
    {
        StreamWords stream;
        c.make(stream);
        Clip* clip = CreateClip(chain);
        auto* data = static_cast<uint32_t*>(chain.Allocate(stream.words.size() * 4, 4));
        std::memcpy(data, stream.words.data(), stream.words.size() * 4);
        clip->m_StreamedClip.data.Set(data);
        // The size is given in words, not bytes, unlike the allocation above.
        clip->m_StreamedClip.dataSize = static_cast<uint32_t>(stream.words.size());
        clip->m_StreamedClip.curveCount = c.curves;
        core::string reason;
        EXPECT_EQ(ValidateClip(*clip, reason), c.valid) << c.name;
        // A reason must be given exactly when the clip is refused.
        EXPECT_EQ(reason.empty(), c.valid) << c.name;
    }

    // Dense sizes that disagree, and constants without values.
    struct DenseCase
    {
        int32_t frames;
        uint32_t curves;
        uint32_t size;
        float rate;
        bool valid;
    };
    // The sample array must hold frames times curves, 2 * 3 = 6, so 5 disagrees. The NaN rate has
    // its own case because every ordered comparison with it is false, so a plain test for a rate
    // of zero or less would let it through.
    for (const DenseCase& c : {DenseCase{2, 3, 6, 30.0f, true}, DenseCase{2, 3, 5, 30.0f, false}, DenseCase{0, 3, 0, 30.0f, false},
             DenseCase{-1, 3, 0, 30.0f, false}, DenseCase{2, 3, 6, 0.0f, false}, DenseCase{2, 3, 6, std::numeric_limits<float>::quiet_NaN(), false}})
    {
        Clip* clip = CreateClip(chain);
        // The stream is made valid so that the dense part alone decides the result.
        ASSERT_TRUE(StreamedClipBuilder(0, 0).Finish(clip->m_StreamedClip, chain));
        clip->m_DenseClip.m_FrameCount = c.frames;
        clip->m_DenseClip.m_CurveCount = c.curves;
        clip->m_DenseClip.m_SampleArraySize = c.size;
        clip->m_DenseClip.m_SampleRate = c.rate;
        // Eight floats are enough for each case, so a refusal comes from the numbers and not from
        // absent samples.
        clip->m_DenseClip.m_SampleArray.Set(static_cast<float*>(chain.Allocate(8 * sizeof(float), 4)));
        core::string reason;
        EXPECT_EQ(ValidateClip(*clip, reason), c.valid) << c.frames << " " << c.size << " " << c.rate;
    }
    Clip* constants = CreateClip(chain);
    ASSERT_TRUE(StreamedClipBuilder(0, 0).Finish(constants->m_StreamedClip, chain));
    // Two constants are declared while no data has been set for them.
    constants->m_ConstantClip.curveCount = 2;
    core::string reason;
    EXPECT_FALSE(ValidateClip(*constants, reason));
}

TEST_F(ClipSamplingTest, AConstantMustAgreeWithItsClip)
{
    Clip* clip = CreateClip(chain);
    ASSERT_TRUE(StreamedClipBuilder(0, 0).Finish(clip->m_StreamedClip, chain));
    clip->m_ConstantClip.curveCount = 2;
    clip->m_ConstantClip.data.Set(static_cast<float*>(chain.Allocate(2 * sizeof(float), 4)));
    ClipMuscleConstant* constant = ClipMuscleConstantCreate(clip, chain);
    core::string reason;
    EXPECT_TRUE(ValidateClipMuscleConstant(*constant, reason)) << reason.c_str();
    // The clip has two values, so the slots are 0 and 1 and a 2 would read one past the end. Each
    // change below is undone before the next, so every refusal has a single cause.
    constant->m_IndexArray[20] = 2;
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant, reason));
    constant->m_IndexArray[20] = 1;
    // The constant's number of values must match the clip's sum, which is still 2.
    constant->m_ValueArrayCount = 3;
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant, reason));
    constant->m_ValueArrayCount = 2;
    // The constant was created without reference pose values, so a count of 2 has nothing behind
    // it.
    constant->m_ValueArrayReferencePoseCount = 2;
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant, reason));
    constant->m_ValueArrayReferencePoseCount = 0;
    // A constant without a clip is refused too, although the curve count query accepts one.
    constant->m_Clip.Set(nullptr);
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant, reason));
}
}  // namespace
