/*
 * Builds small animation graphs for the node tests and reads back what a pass wrote. Setup starts
 * the object system, then the director, then one graph; tests add clips and nodes to it and
 * evaluate them through a rig created at first use. Clips and bindings hash the same path and
 * attribute text, which is how a value is found again by name. Teardown runs the other way: graph,
 * rig, other objects, clips.
 */
#pragma once
// A fresh director and graph per test, and clips made through the engine's clip builder: a float ramp on a
// child's property and a moving position, so sampled values show the clip time they came from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Tests/Support/AnimationPlayables/AnimationPassRig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace animgraph_test
{
// The terminating zero is left out of the hash, and the text must not be null because strlen reads
// it.
inline uint32_t PathHash(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

struct RampSpec
{
    const char* attribute;
    float from;
    float to;
};

class AnimationGraphTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetDirectorManager();
        graph = CreateGraph("AnimationGraphTest");
    }
    void TearDown() override
    {
        // The nodes give their buffers back before the bindings and clips they point into go.
        DestroyDirectorManager();
        // The rig was made from the clips, so it goes while they still exist.
        rig.reset();
        for (Object* object : others)
            DeleteObject(object);
        for (AnimationClip* clip : clips)
            DeleteObject(clip);
    }

    // A one-second clip of float ramps on "child" (SpriteRenderer properties), looping when asked.
    AnimationClip* RampClip(std::vector<RampSpec> ramps, bool loop = false, bool withEvent = false)
    {
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        std::vector<AnimationCurve> curves;
        curves.reserve(ramps.size());
        for (const RampSpec& ramp : ramps)
        {
            AnimationCurve curve;
            curve.AddKey(Keyframe(0.0f, ramp.from));
            curve.AddKey(Keyframe(1.0f, ramp.to));
            curve.SetLinearTangents();
            curves.push_back(curve);
        }
        for (size_t i = 0; i < ramps.size(); ++i)
            AddFloatCurveToBuilder(builder, curves[i], FloatBinding(ramps[i].attribute), false);
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        CountMuscleClipCurves(builder);
        EXPECT_TRUE(clip->BuildRuntimeClipFrom(builder));
        // The loop flag belongs to the runtime clip, so it can be set only after the build has
        // made one.
        clip->GetRuntimeClip()->m_LoopTime = loop;
        if (withEvent)
        {
            AnimationEvent event;
            event.time = 0.0f;
            event.functionName = "OnStart";
            clip->GetEvents().push_back(event);
        }
        return clip;
    }

    static GenericBinding FloatBinding(const char* attribute)
    {
        GenericBinding binding;
        binding.path = PathHash("child");
        binding.attribute = PathHash(attribute);
        binding.typeID = GetClassType(kClassRow_GameObject)->persistentTypeID;
        return binding;
    }

    // The first call fixes the moment the rig is built, so a test makes its clips before it calls
    // this, Value or Written. Later calls return the same rig.
    orvan::test::AnimationPassRig& Rig()
    {
        if (!rig)
            rig = std::make_unique<orvan::test::AnimationPassRig>(clips);
        return *rig;
    }

    // An attribute without a binding fails the test and gives -1, which a ramp from 0 to 1 cannot
    // produce.
    float Value(const char* attribute)
    {
        const int32_t index = Rig().FloatIndex(PathHash("child"), PathHash(attribute));
        EXPECT_GE(index, 0) << attribute;
        return index >= 0 ? Rig().destination->m_Values->m_FloatValues[index] : -1.0f;
    }
    // Unlike Value, an unknown attribute is not a failure here: false means either no such binding
    // or a mask entry that is still clear.
    bool Written(const char* attribute)
    {
        const int32_t index = Rig().FloatIndex(PathHash("child"), PathHash(attribute));
        return index >= 0 && Rig().destination->m_ValueMask->m_FloatValues[index] != 0;
    }

    // The time is set on the node itself, so a 0 to 1 ramp sampled at 0.5 should read 0.5. A null
    // clip is allowed and gives a node with nothing to play.
    AnimationClipPlayable* ClipNode(AnimationClip* clip, double time = 0.0)
    {
        AnimationClipPlayable* node = CreateAnimationPlayable<AnimationClipPlayable>(*graph, clip);
        node->SetTime(time);
        return node;
    }
    AnimationMixerPlayable* Mixer(int32_t inputs)
    {
        AnimationMixerPlayable* node = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
        node->SetInputCount(inputs);
        return node;
    }

    // Not deleted by the fixture directly: it goes with the director manager and must not be used
    // after that.
    PlayableGraph* graph = nullptr;
    // Owned here and deleted last, in TearDown.
    std::vector<AnimationClip*> clips;
    // Freed after the graph, whose outputs leave them at destruction.
    std::vector<Object*> others;
    std::unique_ptr<orvan::test::AnimationPassRig> rig;
    orvan::test::LogCapture log;
};
}
