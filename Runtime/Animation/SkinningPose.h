#pragma once
// The pose a skinned renderer without bone transforms asks of the animation module: the module
// that registers its interface also sets the callback, which writes the bone matrices from the
// animator's skeleton. Process-wide; null while no animation module has registered.
#include <cstdint>

class Animator;
class Transform;
struct Matrix4x4f;
struct SharedMeshData;

struct SkinnedPoseRequest
{
    Animator* animator = nullptr;
    // The skeleton's transform index of each bone, and the index of the skeleton root.
    const int32_t* boneTransformIndices = nullptr;
    int32_t boneTransformCount = 0;
    int32_t skeletonRootIndex = 0;
    // Matrices to write; 16-byte aligned.
    int32_t count = 0;
    Matrix4x4f* skinMatrices = nullptr;
    // Held (one reference) when asked for; released with the request.
    SharedMeshData* sharedMesh = nullptr;
    Transform* animatorTransform = nullptr;
};

using SkinningPoseCallback = bool (*)(SkinnedPoseRequest& request);

SkinningPoseCallback GetSkinningPoseCallback();
void SetSkinningPoseCallback(SkinningPoseCallback callback);
