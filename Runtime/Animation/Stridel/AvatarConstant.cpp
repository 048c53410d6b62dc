/*
 * Assembles an avatar constant from blocks the caller made, and checks it. BuildAvatarConstant
 * tests the skeletons before it allocates anything, links the caller's blocks, creates the index
 * maps and finishes with the same ValidateAvatarConstant that serves constants from elsewhere. The
 * constant owns only itself and its index arrays; the skeletons, poses and human description are
 * linked, not copied, so they must outlive it. FreeAvatarConstant needs the allocator that built
 * the constant. Failed checks are logged, while a failed allocation just returns null.
 */
#include "Runtime/Animation/Stridel/AvatarConstant.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace stridel
{
namespace
{
int32_t* AllocateIndexArray(uint32_t count, RuntimeBaseAllocator& alloc)
{
    auto* entries = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t) * count, alignof(int32_t)));
    // -1 means no matching node, so an array that no builder fills afterwards is still a valid
    // map.
    if (entries != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = -1;
    return entries;
}

uint32_t NodeCountOf(const Skeleton* skeleton)
{
    // A missing skeleton counts as having no nodes, which lets the checks below compare sizes
    // without a null case of their own.
    return skeleton != nullptr ? skeleton->nodeCount : 0;
}

bool CheckSkeleton(const Skeleton* skeleton, const char* what)
{
    if (IsSkeletonWellFormed(skeleton))
        return true;
    ErrorString(FormatString("Avatar %s is damaged: a parent does not come before its child.", what).c_str());
    return false;
}

bool CheckPose(const SkeletonPose* pose, const Skeleton* skeleton, const char* what)
{
    // Poses are optional, and one longer than its skeleton is accepted; only a shorter one would
    // be read past its end.
    if (pose == nullptr || pose->count >= NodeCountOf(skeleton))
        return true;
    ErrorString(FormatString("Avatar %s has %u nodes, fewer than its skeleton's %u.", what, pose->count, NodeCountOf(skeleton)).c_str());
    return false;
}

bool CheckIndexMap(const OffsetPtr<int32_t>& map, uint32_t count, uint32_t expected, const Skeleton* into, const char* what)
{
    // A map that is absent altogether passes, whatever length was expected.
    if (count == 0 && map.IsNull())
        return true;
    if (map.IsNull() || count < expected)
    {
        ErrorString(FormatString("Avatar %s has %u entries where %u are needed.", what, map.IsNull() ? 0u : count, expected).c_str());
        return false;
    }
    const uint32_t nodes = NodeCountOf(into);
    // Checks the entries beyond the expected length too. For a skeleton of 5 nodes, -1 to 4 pass
    // while -2 and 5 fail. The sign is tested before the cast, because -1 would turn into
    // 4294967295 and look out of range.
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] < -1 || (map[i] >= 0 && static_cast<uint32_t>(map[i]) >= nodes))
        {
            ErrorString(FormatString("Avatar %s entry %u names node %d, outside its skeleton of %u nodes.", what, i, map[i], nodes).c_str());
            return false;
        }
    return true;
}
}

bool AvatarConstant::IsHuman() const
{
    const Human* human = m_HumanConstant.Get();
    return human != nullptr && !human->skeleton.IsNull() && human->skeleton->nodeCount > 0;
}

AvatarConstant* BuildAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose, const SkeletonPose* restPose,
    const Human* human, const Skeleton* motionChainSkeleton, int32_t motionBoneIndex, const xform& motionBoneX,
    RuntimeBaseAllocator& alloc)
{
    const Skeleton* humanSkeleton = human != nullptr ? human->skeleton.Get() : nullptr;
    if (!CheckSkeleton(skeleton, "skeleton") || !CheckSkeleton(humanSkeleton, "human skeleton") ||
        !CheckSkeleton(motionChainSkeleton, "motion chain"))
        return nullptr;

    auto* constant = static_cast<AvatarConstant*>(alloc.Allocate(sizeof(AvatarConstant), 16));
    if (constant == nullptr)
        return nullptr;
    // Runs the member initializers on the raw block, so fields not assigned below, such as the map
    // counts of an avatar without human, start at 0.
    new (constant) AvatarConstant();
    // The casts only fit the field types; nothing here writes to the linked blocks.
    constant->m_AvatarSkeleton = const_cast<Skeleton*>(skeleton);
    constant->m_AvatarSkeletonPose = const_cast<SkeletonPose*>(skeletonPose);
    constant->m_RestPose = const_cast<SkeletonPose*>(restPose);
    constant->m_HumanConstant = const_cast<Human*>(human);
    constant->m_MotionBoneIndex = motionBoneIndex;
    constant->m_MotionBoneX = motionBoneX;
    constant->m_MotionChainSkeleton = const_cast<Skeleton*>(motionChainSkeleton);

    const uint32_t avatarNodes = NodeCountOf(skeleton);
    // Tests for a human description, not IsHuman(): one without nodes still gets an
    // avatar-to-human array, full of -1. With a description present the motion chain map is not
    // built, even if a motion bone is given.
    if (human != nullptr)
    {
        const uint32_t humanNodes = NodeCountOf(humanSkeleton);
        int32_t* humanToAvatar = humanNodes != 0 ? AllocateIndexArray(humanNodes, alloc) : nullptr;
        int32_t* avatarToHuman = avatarNodes != 0 ? AllocateIndexArray(avatarNodes, alloc) : nullptr;
        // A null array is a failure only when its node count is not 0. Neither array is linked
        // into the constant yet, so FreeAvatarConstant could not reach them and they are released
        // by hand.
        if ((humanNodes != 0 && humanToAvatar == nullptr) || (avatarNodes != 0 && avatarToHuman == nullptr))
        {
            alloc.Deallocate(humanToAvatar);
            alloc.Deallocate(avatarToHuman);
            alloc.Deallocate(constant);
            return nullptr;
        }
        if (humanNodes != 0 && avatarNodes != 0)
        {
            SkeletonBuildIndexArray(humanToAvatar, humanSkeleton, skeleton);
            // Takes the human-to-avatar map as input, so that one has to be filled first.
            SkeletonBuildReverseIndexArray(avatarToHuman, humanToAvatar, humanSkeleton, skeleton);
        }
        constant->m_HumanToAvatarCount = humanNodes;
        constant->m_HumanToAvatarIndex = humanToAvatar;
        constant->m_AvatarToHumanCount = avatarNodes;
        constant->m_AvatarToHumanIndex = avatarToHuman;
    }
    else if (motionBoneIndex != -1 && motionChainSkeleton != nullptr && motionChainSkeleton->nodeCount != 0)
    {
        int32_t* chain = AllocateIndexArray(motionChainSkeleton->nodeCount, alloc);
        if (chain == nullptr)
        {
            alloc.Deallocate(constant);
            return nullptr;
        }
        // Without an avatar skeleton there is nothing to match against, and the entries stay -1.
        if (skeleton != nullptr)
            SkeletonBuildIndexArray(chain, motionChainSkeleton, skeleton);
        constant->m_MotionChainIndexCount = motionChainSkeleton->nodeCount;
        constant->m_MotionChainIndex = chain;
    }
    // Rejects what the skeleton checks at the top do not cover, such as a pose that is too short
    // or a motion bone out of range. The arrays are linked by now, so FreeAvatarConstant releases
    // them as well.
    if (!ValidateAvatarConstant(*constant))
    {
        FreeAvatarConstant(constant, alloc);
        return nullptr;
    }
    return constant;
}

AvatarConstant* BuildDefaultAvatarConstant(RuntimeBaseAllocator& alloc)
{
    return BuildAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, XformIdentity(), alloc);
}

void FreeAvatarConstant(AvatarConstant* constant, RuntimeBaseAllocator& alloc)
{
    if (constant == nullptr)
        return;
    // The arrays go before the constant, since their pointers are stored in it.
    alloc.Deallocate(constant->m_HumanToAvatarIndex.Get());
    alloc.Deallocate(constant->m_AvatarToHumanIndex.Get());
    alloc.Deallocate(constant->m_MotionChainIndex.Get());
    alloc.Deallocate(constant);
}

bool ValidateAvatarConstant(const AvatarConstant& constant)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const Skeleton* chain = constant.m_MotionChainSkeleton.Get();
    const Human* human = constant.m_HumanConstant.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->skeleton.Get() : nullptr;
    // Comes first because the later checks measure poses, maps and the motion bone against these
    // skeletons.
    if (!CheckSkeleton(avatar, "skeleton") || !CheckSkeleton(humanSkeleton, "human skeleton") || !CheckSkeleton(chain, "motion chain"))
        return false;
    if (!CheckPose(constant.m_AvatarSkeletonPose.Get(), avatar, "skeleton pose") || !CheckPose(constant.m_RestPose.Get(), avatar, "rest pose"))
        return false;
    if (constant.IsHuman() && !ValidateHuman(*human))
        return false;
    // The two maps matter only when both sides have nodes; otherwise their contents are not
    // checked.
    if (constant.IsHuman() && avatar != nullptr && avatar->nodeCount != 0)
    {
        if (!CheckIndexMap(constant.m_HumanToAvatarIndex, constant.m_HumanToAvatarCount, humanSkeleton->nodeCount, avatar, "human-to-avatar map") ||
            !CheckIndexMap(constant.m_AvatarToHumanIndex, constant.m_AvatarToHumanCount, avatar->nodeCount, humanSkeleton, "avatar-to-human map"))
            return false;
    }
    // -1 stands for no motion bone. Without an avatar skeleton the node count is 0, so -1 is the
    // only value that passes.
    if (constant.m_MotionBoneIndex < -1 || (constant.m_MotionBoneIndex >= 0 && static_cast<uint32_t>(constant.m_MotionBoneIndex) >= NodeCountOf(avatar)))
    {
        ErrorString(FormatString("Avatar motion bone %d is outside its skeleton of %u nodes.", constant.m_MotionBoneIndex, NodeCountOf(avatar)).c_str());
        return false;
    }
    // Either a count or a pointer is enough to have the map checked, so a count without an array
    // is reported instead of taken as absent.
    if (constant.m_MotionChainIndexCount != 0 || !constant.m_MotionChainIndex.IsNull())
        return CheckIndexMap(constant.m_MotionChainIndex, constant.m_MotionChainIndexCount, NodeCountOf(chain), avatar, "motion chain map");
    return true;
}

void RegisterAvatarConstantRenamedFields()
{
    // The last argument has to match the member's name in AvatarConstant; renaming the member
    // means changing it here too.
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
}
