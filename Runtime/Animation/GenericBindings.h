#pragma once
// A controller's animated values connected to the scene below an animator's root: bound transforms for the
// transform curves, bound curves for float, integer and object-reference curves, the value set the controller
// is evaluated into, and the scene's current values as its defaults. Built once per bind; the header and its
// arrays live in one block. A destroyed target is unbound through an object-event callback.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/TransformPathTable.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

class Transform;
struct ClipSetBindings;
struct AvatarTransformBinding;
namespace stridel
{
struct AvatarConstant;
struct ValueArray;
struct ValueArrayConstant;
}

// Transform binding kinds, as the clip set stores them.
enum GenericTransformKind : int32_t
{
    kGenericPositionBinding = 1,
    kGenericRotationBinding = 2,
    kGenericScaleBinding = 3,
    kGenericEulerBinding = 4,
};

struct GenericTransformBinding
{
    int32_t type = 0;
    Transform* transform = nullptr;
};

struct ControllerValueSet
{
    stridel::ValueArrayConstant* values = nullptr;
    stridel::ValueArray* valueArray = nullptr;
    // Per avatar-skeleton node: position, rotation and scale ordinals (-1 none); null without a skeleton.
    uint64_t nodeCount = 0;
    int32_t* nodeValueIndices = nullptr;
    const ClipSetBindings* source = nullptr;
};

struct GenericBindings
{
    uint64_t transformCount = 0;
    GenericTransformBinding* transformBindings = nullptr;
    uint64_t floatCount = 0;
    ResolvedBinding* floatCurves = nullptr;
    uint64_t intCount = 0;
    ResolvedBinding* intCurves = nullptr;
    uint64_t pptrCount = 0;
    ResolvedBinding* pptrCurves = nullptr;
    uint8_t* exposedScaleFlags = nullptr;
    ControllerValueSet* valueSet = nullptr;
    uint8_t allConstantsDropped = 0;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

inline constexpr const char* kGenericBindingsBlockFailed = "The animated values could not be bound: their binding block could not be allocated";

// Full hierarchy mode. Null (logged once) when the block cannot be allocated.
GenericBindings* GenericBindingsCreate(const ClipSetBindings& set, Transform& root, const stridel::AvatarConstant* avatar, bool trim,
    RuntimeBaseAllocator& alloc);
// Optimised hierarchy mode: only the exposed transforms exist (children of the root), the avatar skeleton stands for
// the rest. No transform binding is stored; transform values reach the skeleton through the node value indices, and
// curves bind on the transform standing for their path's skeleton node. Null (logged once) when the block cannot be
// allocated or the avatar has no skeleton.
GenericBindings* GenericBindingsCreateOptimized(const ClipSetBindings& set, Transform& root, const stridel::AvatarConstant& avatar,
    const AvatarTransformBinding& exposed, bool trim, RuntimeBaseAllocator& alloc);
// Null is ignored.
void GenericBindingsDestroy(GenericBindings* bindings, RuntimeBaseAllocator& alloc);

// How many transform bindings to keep: every binding up to the last constant one whose scene value differs.
uint64_t GenericBindingsTrimConstantTransforms(const ClipSetBindings& set, const TransformPathTable& table, const int32_t* tableIndex,
    const stridel::AvatarConstant* avatar, bool scene);

ControllerValueSet* ControllerValueSetCreate(const ClipSetBindings& source, const stridel::ValueArrayConstant& descriptors, uint32_t count,
    const stridel::AvatarConstant* avatar, RuntimeBaseAllocator& alloc);
void ControllerValueSetDestroy(ControllerValueSet* set, RuntimeBaseAllocator& alloc);

// The scene's current values (transforms, curves) into the value set's array.
void GenericBindingsReadDefaultValues(GenericBindings& bindings, const stridel::AvatarConstant* avatar, bool scene);

// Float components per transform binding kind.
int32_t GenericTransformComponentCount(int32_t kind);
