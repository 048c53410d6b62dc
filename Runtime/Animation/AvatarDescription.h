#pragma once
// The stored bytes of an avatar: its skeleton (parent, axes record, path hash and default local pose of every
// node), the axes records, and for a humanoid the skeleton node and mass of each body bone with the human scale.
// Packed little-endian, the version first; unpacking checks every count and index against the bytes and the
// skeleton before anything is built from them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

// What an avatar constant is built over; it must not move while a constant points into it.
struct AvatarDescription
{
    AvatarDescription() = default;
    AvatarDescription(const AvatarDescription&) = delete;
    AvatarDescription& operator=(const AvatarDescription&) = delete;

    std::vector<stridel::SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<stridel::SkeletonAxes> axes;
    std::vector<stridel::xform> defaultPose;
    stridel::Skeleton skeleton;
    stridel::SkeletonPose pose;
    bool human = false;
    stridel::Human humanRecord;
};

inline constexpr uint32_t kAvatarDescriptionVersion = 1;

// The bytes of a skeleton with its pose (one element per node) and, when human is given, its body bones.
std::vector<uint8_t> PackAvatarDescription(const stridel::Skeleton& skeleton, const stridel::SkeletonPose& pose, const stridel::Human* human);
// Fills the description from the bytes and points its skeleton, pose and human record at its own storage;
// false with the reason logged when the bytes are short, of another version, or name nodes or axes that are not
// there.
bool UnpackAvatarDescription(const uint8_t* bytes, size_t size, AvatarDescription& description);
// The constant over the description (its node identifiers being the skeleton's); null when it is refused.
stridel::AvatarConstant* BuildAvatarConstantFromDescription(AvatarDescription& description, RuntimeBaseAllocator& alloc);
