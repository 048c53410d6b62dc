#pragma once
// Evaluated values written back into the scene: bound curves, bound transforms, the root's own values and the
// avatar pose. Every write compares first; only real changes notify objects or mark transforms changed.
#include <cstdint>

#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Transform/TransformAccess.h"

class Transform;
struct GenericBindings;
struct AvatarTransformBinding;
struct TransformHierarchy;
namespace stridel
{
struct ValueArray;
}

// A changed curve's target hears AwakeAfterLoad with this mode, once per run of changed curves on it.
inline constexpr int kAnimatedPropertyAwakeMode = 16;

void GenericBindingsApplyFloats(const GenericBindings& bindings, const stridel::ValueArray& values);
void GenericBindingsApplyInts(const GenericBindings& bindings, const stridel::ValueArray& values);
void GenericBindingsApplyObjectReferences(const GenericBindings& bindings, const stridel::ValueArray& values);
// Where a job's pose writes may go. The Animators' poses are written in jobs, one per transform hierarchy, whose
// fence the main thread has already waited for: a write into any other hierarchy is left out and noted (another
// job may be writing there), and a change is only noted too, since the change dispatch's list is not for jobs. The
// main thread then queues the hierarchy and redoes a pose that left writes out. Without a scope (main thread)
// every write goes ahead and the dispatch hears at once.
struct PoseWriteScope
{
    TransformHierarchy* hierarchy = nullptr;
    bool changed = false;
    bool leftOut = false;
};

// skip (may be null) is left alone: the animator's own transform while root motion drives it.
void GenericBindingsApplyTransforms(const GenericBindings& bindings, const stridel::ValueArray& values, const Transform* skip, uint64_t extraMask,
    PoseWriteScope* scope = nullptr);
// The root's position and rotation (unless skipped; all four components compared) and scale; true when anything changed.
bool GenericBindingsApplyRoot(const GenericBindings& bindings, const stridel::ValueArray& values, TransformAccess root,
    bool skipPositionAndRotation, uint64_t extraMask);
// The pose's local positions and rotations from firstNode on into the bound transforms.
void AvatarTransformBindingApplyPose(const AvatarTransformBinding& binding, const stridel::SkeletonPose& pose, uint32_t firstNode, uint64_t extraMask,
    PoseWriteScope* scope = nullptr);

// Optimised hierarchy: each exposed transform (a child of the root) takes the position and rotation of its node in
// the pose, which is global relative to the root.
void ExposedTransformsApplyPose(const AvatarTransformBinding& binding, const stridel::SkeletonPose& rootRelativePose, uint64_t extraMask,
    PoseWriteScope* scope = nullptr);

// Change bits for a node: position, rotation and scale changes (any combination).
void MarkAnimatedTransformChanged(TransformHierarchy& hierarchy, uint32_t index, bool position, bool rotation, bool scale, uint64_t extraMask);
