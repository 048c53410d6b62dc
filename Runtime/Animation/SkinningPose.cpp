/*
 * Keeps the callback in an atomic whose release store and acquire load publish earlier writes
 * along with the pointer.
 */
#include "Runtime/Animation/SkinningPose.h"

#include <atomic>

namespace
{
std::atomic<SkinningPoseCallback> gSkinningPoseCallback{nullptr};
}

SkinningPoseCallback GetSkinningPoseCallback()
{
    return gSkinningPoseCallback.load(std::memory_order_acquire);
}

void SetSkinningPoseCallback(SkinningPoseCallback callback)
{
    gSkinningPoseCallback.store(callback, std::memory_order_release);
}
