#pragma once
// The bindings of every clip a controller or animator can play, merged once: one entry per animated property
// (a rotation stored as a quaternion in one clip and as Euler angles in another is one entry), transforms that
// hold the same constant in every clip that has them set apart, the evaluation value layout, and per clip the
// int16 maps from the layout's values to the clip's curves. Built once per binding, never per frame.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Stridel/ClipValues.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

class AnimationClip;

struct ClipSetTransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

struct ClipSetBindings
{
    uint64_t floatBindingCount = 0;
    GenericBinding* floatBindings = nullptr;
    uint64_t intBindingCount = 0;
    GenericBinding* intBindings = nullptr;
    uint64_t objectReferenceBindingCount = 0;
    GenericBinding* objectReferenceBindings = nullptr;
    // The leading transform bindings that are not constant over the set.
    int64_t animatedTransformCount = 0;
    uint64_t transformBindingCount = 0;
    ClipSetTransformBinding* transformBindings = nullptr;
    // The constant transforms' values in order: 4 floats for a rotation, 3 for a position, scale or Euler rotation.
    uint64_t constantValueCount = 0;
    float* constantValues = nullptr;
    stridel::ClipSet* clipSet = nullptr;
};

// Set key equality and order of bindings (Euler rotations count as rotations).
bool ClipSetBindingKeyEquals(const GenericBinding& a, const GenericBinding& b);
uint32_t ClipSetBindingKeyHash(const GenericBinding& binding);
bool ClipSetBindingOrder(const GenericBinding& a, const GenericBinding& b);

// Null entries are missing clips: they keep a record without maps, as do clips without a run-time clip.
ClipSetBindings* BuildClipSetBindings(AnimationClip* const* clips, size_t count, RuntimeBaseAllocator& alloc);
// The same for clips named by instance ID: an ID that names no clip is a missing clip.
ClipSetBindings* CreateClipSetBindingsFromIDs(const int32_t* clipIDs, size_t count, RuntimeBaseAllocator& alloc);
void DestroyClipSetBindings(ClipSetBindings* bindings, RuntimeBaseAllocator& alloc);

// The curve maps of one clip of the set as its samples are scattered into value arrays with.
stridel::ClipValueBinding GetClipValueBinding(const stridel::ClipSetClipRecord& record);
