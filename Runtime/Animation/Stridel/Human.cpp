/*
 * Sets up a human with no bones mapped and checks one before the pose code indexes through it. The
 * checks run from the skeleton outward, to axes, required bones, masses, reference pose and hands,
 * so later ones can rely on a usable node count. The first failure is logged and ends the check.
 */
#include "Runtime/Animation/Stridel/Human.h"

#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace stridel
{
// Index 0 is a valid node, so a missing bone has to be -1 and the arrays need this explicit fill.
Human::Human()
{
    for (int b = 0; b < kHumanBodyBoneCount; ++b)
    {
        boneIndex[b] = -1;
        boneMass[b] = 0.0f;
    }
}

bool ValidateHuman(const Human& human)
{
    const Skeleton* skeleton = human.skeleton.Get();
    if (skeleton == nullptr || skeleton->nodeCount == 0)
        return true;
    if (!IsSkeletonWellFormed(skeleton))
    {
        ErrorString("Avatar human skeleton does not list every parent before its children.");
        return false;
    }
    for (uint32_t n = 0; n < skeleton->nodeCount; ++n)
    {
        const int32_t axes = skeleton->nodes[n].axesIndex;
        // An index of -1 means the node has no axes. With an axesCount of 4, indices 0 to 3 pass
        // and 4 fails; a null axes array matters just when a node names an entry.
        if (axes < -1 || (axes >= 0 && static_cast<uint32_t>(axes) >= skeleton->axesCount) || (axes >= 0 && skeleton->axes.IsNull()))
        {
            ErrorString(FormatString("Avatar human skeleton node %u names axes %d of %u.", n, axes, skeleton->axesCount).c_str());
            return false;
        }
    }
    // The body frame, the mass centres and the goal chains read these bones without asking whether they exist.
    for (int required : {0, 1, 2, 3, 4, 5, 6, 7, 11, 14, 15, 16, 17, 18, 19})
        if (human.boneIndex[required] == -1)
        {
            ErrorString(FormatString("Avatar human lacks the bone %d, which every humanoid has.", required).c_str());
            return false;
        }
    float totalMass = 0.0f;
    for (int b = 0; b < kHumanBodyBoneCount; ++b)
    {
        const int32_t node = human.boneIndex[b];
        if (node < -1 || (node >= 0 && static_cast<uint32_t>(node) >= skeleton->nodeCount))
        {
            ErrorString(FormatString("Avatar human bone %d names node %d of a skeleton of %u nodes.", b, node, skeleton->nodeCount).c_str());
            return false;
        }
        // The mass of a missing bone is left out, as in HumanComputeBodyX, which divides by this
        // same sum.
        if (node >= 0)
            totalMass += human.boneMass[b];
    }
    // Written as a negated comparison so that a NaN sum is rejected along with zero and negative
    // ones.
    if (!(totalMass > 0.0f))
    {
        ErrorString("Avatar human bones have no mass: the body's centre cannot be placed.");
        return false;
    }
    const SkeletonPose* reference = human.skeletonPose.Get();
    if (reference == nullptr || reference->count < skeleton->nodeCount)
    {
        ErrorString("Avatar human reference pose is shorter than its skeleton.");
        return false;
    }
    // A hand whose flag is off is replaced by null and skipped, so its indices go unchecked; the
    // flag has to be set before validation for them to count.
    for (const HumanHand* hand : {human.hasLeftHand ? human.leftHand.Get() : nullptr, human.hasRightHand ? human.rightHand.Get() : nullptr})
        if (hand != nullptr)
            for (int32_t node : hand->handBoneIndex)
                if (node < -1 || (node >= 0 && static_cast<uint32_t>(node) >= skeleton->nodeCount))
                {
                    ErrorString(FormatString("Avatar hand bone names node %d of a skeleton of %u nodes.", node, skeleton->nodeCount).c_str());
                    return false;
                }
    return true;
}
}
