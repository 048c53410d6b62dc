// The human pose kernels in the running player (a child process on the level stage): the test figure's avatar
// records are evaluated by the avatar steps an Animator runs (retarget, IK step, human to skeleton) on a pose
// without muscles. Every bone comes out at its zero-muscle rotation and the hips where the body frame puts the
// pose's root, with nothing reported as unsupported; a hand goal out of reach straightens the arm towards it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/Stridel/AvatarSteps.h"
#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/LogCapture.h"

namespace human_pose_run
{
using namespace stridel;
// Used both as the tick on which the trace is taken and as the frame count given to the stage run,
// so the two move together.
constexpr int kFrames = 3;

class HumanPoseTrace final : public host::framesink::FrameConsumer
{
public:
    explicit HumanPoseTrace(std::string path) : m_Path(std::move(path)) {}

    // Serves as a per-frame hook: the work happens while the sink asks, and the answer false
    // declines the pixels, which is why Receive is empty.
    bool WantsFrame(int, uint64_t tick) const override
    {
        if (tick == kFrames)
            Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    // Writes its lines in the fixed order the test compares. Everything is built here on a private
    // figure, so the level's own objects are not touched.
    void Record() const
    {
        std::ofstream out(m_Path, std::ios::app);
        orvan::test::TestHumanFigure figure;
        memory::HeapAllocator heap{kMemAnimation};
        AvatarConstant* constant =
            BuildAvatarConstant(&figure.skeleton, &figure.reference, &figure.reference, &figure.human, nullptr, -1, XformIdentity(), heap);
        // Nothing but the figure and the heap exists yet, so returning here leaves nothing to
        // destroy; the single line then shows up in the test's failed comparison.
        if (constant == nullptr)
        {
            out << "no avatar\n";
            return;
        }
        AvatarEvalInput* input = CreateAvatarEvalInput(heap);
        AvatarEvalBuffers* buffers = CreateAvatarEvalBuffers(*constant, false, heap);
        AvatarState* state = CreateAvatarState(heap);
        AvatarResult* result = CreateAvatarResult(*constant, heap);
        const AvatarStepRecords records{*constant, *input, *buffers, *state, *result};
        HumanPoseInit(*buffers->m_BlendedPose);
        // Set after HumanPoseInit so the init cannot overwrite it. The height of 1 is what the
        // body frame check below expects to get back.
        buffers->m_BlendedPose->m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};

        size_t restLogs = 0;
        {
            // Captures the messages of these three steps alone; the count has to be read before
            // the scope closes.
            orvan::test::LogCapture log;
            AvatarRetargetStep(records, true);
            AvatarIKStep(records, true);
            AvatarHumanToSkeletonStep(records);
            restLogs = log.Count();
        }
        out << "rest logs=" << restLogs << "\n";

        // A reference into the buffers, so the passes below read their new results through it
        // without fetching it again.
        const SkeletonPose& pose = *buffers->m_SkeletonPose;
        int restBones = 0;
        for (int bone = 1; bone < kHumanBodyBoneCount; ++bone)
        {
            const SkeletonAxes& axes = figure.axes[static_cast<size_t>(bone)];
            // With no muscle turn between them, only the pre-rotation and the inverse of the
            // post-rotation remain.
            const float4 rest = QuatNormalize(QuatMul(axes.preRotation, QuatConj(axes.postRotation)));
            const float4& q = pose.elements[static_cast<size_t>(orvan::test::TestHumanFigure::NodeOf(bone))].q;
            // The absolute value is needed because q and -q are the same rotation. A dot product
            // above 1 - 1e-5 allows about half a degree of difference.
            restBones += std::fabs(q.x * rest.x + q.y * rest.y + q.z * rest.z + q.w * rest.w) > 1.0f - 1e-5f ? 1 : 0;
        }
        out << "bones at their zero-muscle rotation=" << restBones << "\n";

        orvan::test::TestPoseBuffer global(orvan::test::TestHumanFigure::kNodeCount);
        SkeletonPoseLocalToGlobal(&figure.skeleton, &pose, &global.pose);
        const xform body = HumanComputeBodyX(figure.human, global.pose);
        const bool placed = std::fabs(body.t.x) < 1e-4f && std::fabs(body.t.y - 1.0f) < 1e-4f && std::fabs(body.t.z) < 1e-4f;
        out << "body frame at the root=" << placed << "\n";

        // Both passes share the same state and buffers, so the second checks that the result holds
        // when evaluated again. The goal is written anew each time, between the retarget and IK
        // steps.
        for (int pass = 0; pass < 2; ++pass)
        {
            orvan::test::LogCapture log;
            AvatarRetargetStep(records, false);
            // A hand goal out of reach up and to the left: the arm straightens and points at it.
            HumanGoal& hand = buffers->m_ResultPose->m_GoalArray[kLeftHandGoal];
            hand.m_X.t = {-3.0f, 3.0f, 1.0f, 0.0f};
            hand.m_WeightT = 1.0f;
            AvatarIKStep(records, false);
            AvatarHumanToSkeletonStep(records);
            SkeletonPoseLocalToGlobal(&figure.skeleton, &pose, &global.pose);
            const float4 shoulder = global[static_cast<size_t>(orvan::test::TestHumanFigure::NodeOf(14))].t;
            const float4 reached = Sub(global[static_cast<size_t>(orvan::test::TestHumanFigure::NodeOf(18))].t, shoulder);
            const float4 wanted = Sub(float4{-3.0f, 3.0f, 1.0f, 0.0f}, shoulder);
            // Cosine of the angle between the reached and wanted directions, independent of
            // distance since the goal cannot be reached. The threshold allows roughly a quarter of
            // a degree.
            const float aim = Dot3(reached, wanted) / (Length3(reached) * Length3(wanted));
            out << "goal weight logs=" << log.Count() << " hand aimed=" << (aim > 1.0f - 1e-5f) << "\n";
        }

        // Released in reverse order of creation through the heap that made them, with the constant
        // last because the buffers and result were created from it.
        DestroyAvatarResult(result, heap);
        DestroyAvatarState(state, heap);
        DestroyAvatarEvalBuffers(buffers, heap);
        DestroyAvatarEvalInput(input, heap);
        FreeAvatarConstant(constant, heap);
    }

    std::string m_Path;
};
}

TEST(PlayerHumanPoseRun, TheTestFigureEvaluatesToItsRestPoseInTheRunningPlayer)
{
    const std::vector<std::string> lines = RunStageWithTrace<human_pose_run::HumanPoseTrace>("level", human_pose_run::kFrames);
    // The 24 counts every bone the loop visits, since bone 0 is skipped there.
    EXPECT_EQ(lines, (std::vector<std::string>{"rest logs=0", "bones at their zero-muscle rotation=24", "body frame at the root=1",
                         "goal weight logs=0 hand aimed=1", "goal weight logs=0 hand aimed=1"}));
}
