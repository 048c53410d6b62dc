/*
 * Turns the upper body towards a look-at point, then fits the limbs to their goals. Every turn is
 * applied in the global pose and converted to the local one, which leaves the nodes below stale;
 * the refresh calls between steps are therefore part of the algorithm. The look-at comes first
 * because it moves the shoulders the arm goals start from. Rotation goals get a loop of their own
 * after the position and hint goals, since those change the parent rotations that an end rotation
 * is expressed in.
 */
#include "Runtime/Animation/Stridel/HumanLookAtAndGoals.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanLimbSolvers.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace stridel
{
namespace
{
// Human bone numbers the look-at reads.
constexpr int kLookHips = 0;
constexpr int kLookSpine = 7;
constexpr int kLookChest = 8;
constexpr int kLookUpperChest = 9;
constexpr int kLookNeck = 10;
constexpr int kLookHead = 11;
constexpr int kLookLeftEye = 22;
constexpr int kLookRightEye = 23;
constexpr float kLookPi = 3.14159274f;

float4 LookCross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// q negated when its four-component dot product with the reference is negative.
float4 SameSide(const float4& reference, const float4& q)
{
    const float d = reference.x * q.x + reference.y * q.y + reference.z * q.z + reference.w * q.w;
    return d < 0.0f ? Scale(q, -1.0f) : q;
}

// Holds references to the caller's poses, so edits made through it are visible to the limb solvers
// at once.
class LookAtPass
{
public:
    LookAtPass(const Human& human, SkeletonPose& local, SkeletonPose& global)
        : m_Human(human), m_Skeleton(human.skeleton.Get()), m_Local(local), m_Global(global)
    {
    }

    int32_t Node(int bone) const { return m_Human.boneIndex[bone]; }
    float4 Pos(int32_t node) const
    {
        const float4& t = m_Global.elements[node].t;
        return {t.x, t.y, t.z, 0.0f};
    }
    // The node's global rotation carried into its axes frame, in which gaze directions and goal
    // rotations are expressed; a node without axes uses its plain rotation.
    float4 Frame(int32_t node) const
    {
        const SkeletonAxes* axes = SkeletonAxesOf(m_Skeleton, node);
        const float4& q = m_Global.elements[node].q;
        return axes != nullptr ? QuatNormalize(QuatMul(q, axes->postRotation)) : q;
    }
    void Refresh(int32_t from, int32_t to) { SkeletonPoseLocalToGlobalChain(m_Skeleton, &m_Local, &m_Global, to, from); }
    // The rotation r acts in global space, from the left. The node's parent must be current in the
    // global pose, because the local rotation is derived from it.
    void Apply(const float4& r, int32_t node)
    {
        m_Global.elements[node].q = QuatNormalize(QuatMul(r, m_Global.elements[node].q));
        SkeletonPoseGlobalToLocalRotationChain(m_Skeleton, &m_Global, &m_Local, node, node);
    }
    // The point midway between the eyes, taken from the reference pose as an offset in head space,
    // so turning the eyes does not shift it. Without both eyes or a reference pose it is the head
    // position.
    float4 LookFrom() const
    {
        const int32_t head = Node(kLookHead), left = Node(kLookLeftEye), right = Node(kLookRightEye);
        if (left < 0 || right < 0 || m_Human.skeletonPose.IsNull())
            return Pos(head);
        const xform* reference = m_Human.skeletonPose->elements.Get();
        const float4 middle = Scale(Add(reference[left].t, reference[right].t), 0.5f);
        const xform& h = m_Global.elements[head];
        return Add(Pos(head), QuatRotate(h.q, Mul(middle, h.s)));
    }

    const Human& m_Human;
    const Skeleton* m_Skeleton;
    SkeletonPose& m_Local;
    SkeletonPose& m_Global;
};

// Limits how far the target may lie from the head's forward direction, -y of its frame. The
// allowed turn is (1 - x) * 180 degrees: x = 0.5 allows 90, x = 1 none. The result keeps roughly
// the target's distance.
float4 ConeRestrictedTarget(const LookAtPass& pass, const float4& target, float x)
{
    const float4 o = pass.LookFrom();
    const float4 f = pass.Frame(pass.Node(kLookHead));
    const float4 d = Sub(float4{target.x, target.y, target.z, 0.0f}, o);
    const float4 forward = QuatRotate(f, float4{0.0f, -Length3(d), 0.0f, 0.0f});
    float4 g = LimbFromTo(forward, d);
    if (g.w < 0.0f)
        g = Scale(g, -1.0f);
    const float h = std::cos((1.0f - x) * kLookPi * 0.5f);
    if (!(h > g.w))
        return target;
    // Beyond the cone the gaze eases back towards forward instead of sticking to the edge. k is 0
    // at the edge and 1 for a target directly behind, where g becomes the identity.
    const float k = (h - g.w) / h;
    g = {g.x * (1.0f - k), g.y * (1.0f - k), g.z * (1.0f - k), h + (1.0f - h) * k};
    // The rotation formula on the unnormalised g, as it is.
    const float4 u{g.x, g.y, g.z, 0.0f};
    const float4 uf = LookCross(u, forward);
    const float4 uuf = LookCross(u, uf);
    return Add(Add(Add(o, forward), Scale(uf, 2.0f * g.w)), Scale(uuf, 2.0f));
}
}

float4 HumanAimBone(const float4& bonePosition, const float4& lookFrom, const float4& frame, const float4& axis, const float4& target, float w)
{
    const float4 to = Sub(float4{target.x, target.y, target.z, 0.0f}, lookFrom);
    const float dist = Length3(to);
    // Where the gaze ends at the target's distance, seen from the bone. Turning this onto the
    // target, rather than the gaze direction itself, accounts for the look-from point swinging
    // along with the bone.
    const float4 look = Sub(Sub(lookFrom, QuatRotate(frame, Scale(axis, dist))), bonePosition);
    const float4 want = Sub(float4{target.x, target.y, target.z, 0.0f}, bonePosition);
    const float4 r = LimbFromTo(look, want);
    return QuatNormalize(float4{w * r.x, w * r.y, w * r.z, r.w});
}

// The look-at weight carries the cone limit in x, the spine chain in y, neck and head in z and the
// eyes in w. Goals whose limb lacks a needed bone are skipped.
void HumanSolveLookAtAndGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    LookAtPass pass(human, local, global);
    const float4& lw = pose.m_LookAtWeight;
    const float x = std::clamp(lw.x, 0.0f, 1.0f), y = std::clamp(lw.y, 0.0f, 1.0f);
    const float z = std::clamp(lw.z, 0.0f, 1.0f), eyes = std::clamp(lw.w, 0.0f, 1.0f);
    const int32_t spine = pass.Node(kLookSpine), chest = pass.Node(kLookChest), upperChest = pass.Node(kLookUpperChest);
    const int32_t neck = pass.Node(kLookNeck), head = pass.Node(kLookHead);
    const float4 aimAxis{0.0f, 1.0f, 0.0f, 0.0f};
    if (spine >= 0 && head >= 0 && (y > 0.0f || z > 0.0f || eyes > 0.0f))
    {
        const float4 target = x > 0.0f ? ConeRestrictedTarget(pass, pose.m_LookAtPosition, x) : pose.m_LookAtPosition;
        if (y > 0.0f)
        {
            // The turn is shared down the spine: with all three bones and y = 1, the spine takes
            // half, the chest half of what is left and the upper chest the rest. The last bone
            // present gets the full y.
            pass.Apply(HumanAimBone(pass.Pos(spine), pass.LookFrom(), pass.Frame(head), aimAxis, target, chest >= 0 ? y * 0.5f : y), spine);
            if (chest >= 0)
            {
                // The next aim reads the head's position and frame, which the turn just applied
                // has moved.
                pass.Refresh(spine, head);
                const float weight = upperChest >= 0 ? y * 0.5f : y;
                pass.Apply(HumanAimBone(pass.Pos(chest), pass.LookFrom(), pass.Frame(head), aimAxis, target, weight), chest);
                if (upperChest >= 0)
                {
                    pass.Refresh(chest, head);
                    pass.Apply(HumanAimBone(pass.Pos(upperChest), pass.LookFrom(), pass.Frame(head), aimAxis, target, y), upperChest);
                }
            }
        }
        if (z > 0.0f)
        {
            pass.Refresh(spine, head);
            if (neck >= 0)
                pass.Apply(HumanAimBone(pass.Pos(neck), pass.LookFrom(), pass.Frame(head), aimAxis, target, z * 0.5f), neck);
            // Turning the head also moves the look-from point, so one aim does not land exactly;
            // repeating it corrects the remainder. Each pass has weight z * z, so z = 0.5 turns by
            // a factor of 0.25 each time.
            for (int i = 0; i < 3; ++i)
            {
                pass.Apply(HumanAimBone(pass.Pos(head), pass.LookFrom(), pass.Frame(head), aimAxis, target, z * z), head);
                SkeletonPoseLocalToGlobalChain(pass.m_Skeleton, &local, &global, head, head);
            }
        }
        if (eyes > 0.0f)
            for (int bone : {kLookLeftEye, kLookRightEye})
            {
                const int32_t eye = pass.Node(bone);
                if (eye < 0)
                    continue;
                pass.Refresh(spine, eye);
                // An eye looks from its own position along +x of its frame, hence the negated
                // axis, while the head's gaze runs along -y.
                pass.Apply(HumanAimBone(pass.Pos(eye), pass.Pos(eye), pass.Frame(eye), float4{-1.0f, 0.0f, 0.0f, 0.0f}, target, eyes), eye);
            }
    }

    const Skeleton* skeleton = human.skeleton.Get();
    const int32_t hips = pass.Node(kLookHips);
    for (int i = 0; i < kHumanGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        const HumanGoalChain& chain = HumanGoalChainOf(i);
        const int32_t top = pass.Node(chain.upperBone), mid = pass.Node(chain.middleBone), end = pass.Node(chain.endBone);
        if (top < 0 || mid < 0 || end < 0)
            continue;
        if (goal.m_WeightT > 0.0f)
        {
            pass.Refresh(hips, end);
            const float wT = std::clamp(goal.m_WeightT, 0.0f, 1.0f);
            const float4 at = pass.Pos(end);
            // This weighted point serves the stretch alone, so a low weight does not lengthen the
            // limb for a distant goal. The reach solve gets the full goal and applies wT itself.
            const float4 t = Add(at, Scale(Sub(float4{goal.m_X.t.x, goal.m_X.t.y, goal.m_X.t.z, 0.0f}, at), wT));
            const float stretch = wT * (i < 2 ? human.legReachStretch : human.armReachStretch);
            HumanLimbReachStretch(skeleton, top, mid, end, t, stretch, local, global);
            // The stretch changed local translations; the solver measures segment lengths in the
            // global pose.
            pass.Refresh(top, end);
            HumanLimbSolveReach(skeleton, top, mid, end, goal.m_X, local, global, wT);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            // The hint turns about the line from top to end, so it runs after the reach and keeps
            // the end position that was found.
            pass.Refresh(top, end);
            HumanLimbAimHint(skeleton, top, mid, end, goal.m_HintT, local, global, std::clamp(goal.m_HintWeightT, 0.0f, 1.0f), 0.05f);
        }
    }
    for (int j = 0; j < kHumanGoalCount; ++j)
    {
        const HumanGoal& goal = pose.m_GoalArray[j];
        const int32_t end = pass.Node(HumanGoalChainOf(j).endBone);
        if (!(goal.m_WeightR > 0.0f) || end < 0 || pass.Node(HumanGoalChainOf(j).middleBone) < 0)
            continue;
        pass.Refresh(hips, end);
        const float t = std::clamp(goal.m_WeightR, 0.0f, 1.0f);
        const float4 frame = pass.Frame(end);
        // q and -q are the same rotation; matching signs makes the linear blend take the short way
        // round.
        const float4 u = SameSide(frame, goal.m_X.q);
        const float4 g = QuatNormalize(Add(frame, Scale(Sub(u, frame), t)));
        const SkeletonAxes* axes = SkeletonAxesOf(skeleton, end);
        // Undoes the postRotation that Frame added, because the end solver expects a node
        // rotation.
        const float4 target = axes != nullptr ? QuatNormalize(QuatMul(g, QuatConj(axes->postRotation))) : g;
        HumanLimbSetEndRotation(human, target, j, local, global, scratch);
    }
}
}
