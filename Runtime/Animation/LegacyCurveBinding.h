#pragma once
// The legacy Animation's curve binding: every distinct curve of its states' clips is one key in a hash set
// that gives it a bound-curve index; each key resolves against the hierarchy below the component into a
// handle to one animated value (transform local values, the GameObject's active flag, material properties
// through the renderer, serialized fields and registered custom bindings). Unbound curves are dropped.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/OpenHashTable.h"

class Transform;
struct TypeDescriptor;

enum LegacyBindKind : int32_t
{
    kLegacyBindPosition = 1,
    kLegacyBindRotation = 2,
    kLegacyBindScale = 3,
    kLegacyBindEuler = 4,
    kLegacyBindMaterialPPtr = 12,
    kLegacyBindSpritePPtr = 13,
    kLegacyBindMaterialFloat = 14,
    kLegacyBindMaterialVectorComponent = 15,
    kLegacyBindMaterialScaleOffset = 16,
};

// The kind word of material bindings: kind in bits 0-4, the shader property ID in bits 5-28, the component in
// bits 29-31.
inline int32_t LegacyKindOf(int32_t kindWord)
{
    return kindWord & 0x1F;
}
inline int32_t LegacyMaterialPropertyOf(int32_t kindWord)
{
    return static_cast<int32_t>((static_cast<uint32_t>(kindWord) >> 5) & 0xFFFFFFu);
}
inline int32_t LegacyMaterialComponentOf(int32_t kindWord)
{
    return static_cast<int32_t>(static_cast<uint32_t>(kindWord) >> 29);
}

struct LegacyCurveKey
{
    const char* path = nullptr;
    const TypeDescriptor* classType = nullptr;
    const char* attribute = nullptr;
    const Object* script = nullptr;
    uint32_t hash = 0;
};

uint32_t LegacyCurveKeyHash(const char* path, const char* attribute);

struct LegacyCurveKeyHasher
{
    uint32_t operator()(const LegacyCurveKey& key) const { return key.hash; }
};
struct LegacyCurveKeyEqual
{
    bool operator()(const LegacyCurveKey& a, const LegacyCurveKey& b) const;
};
using LegacyCurveKeySet = OpenHashTable<LegacyCurveKey, int32_t, LegacyCurveKeyHasher, LegacyCurveKeyEqual>;
inline constexpr uint32_t kLegacyCurveKeyBuckets = 2048;

struct LegacyBoundCurve
{
    ResolvedBinding binding;
    int32_t targetInstanceID = 0;
    // Bit k: the k-th cached active state has a curve for this bound curve.
    uint32_t stateMask = 0;
};

// The bound-curve index of the key: the next index for a new key, the existing one for a known key; -1 when
// the set could not grow.
int32_t InsertLegacyCurveKey(LegacyCurveKeySet& set, const LegacyCurveKey& key);
// Resolves every key of the set below root into curves[index]; the transforms written by transform curves
// (the topmost of each animated branch) go to animatedTransforms.
void BindLegacyCurves(const LegacyCurveKeySet& set, Transform& root, dynamic_array<LegacyBoundCurve>& curves,
    dynamic_array<Transform*>& animatedTransforms);
// Drops the unbound records and renumbers the keys to the kept records' positions.
void CompactLegacyBoundCurves(LegacyCurveKeySet& set, dynamic_array<LegacyBoundCurve>& curves);
// Serialized fields not listed for float curves are looked up in the class's type tree, which the binder keeps
// per class for the run; "PPtr<Material>" and "PPtr<Sprite>" fields bind as kinds 12 and 13, which take no float.
bool BindLegacyCurveTarget(const TypeDescriptor* classType, Object& target, const char* attribute, void*& targetPtr, int32_t& kind);
// Writes one float through the record; false when nothing could be written (a material index the renderer
// does not have).
bool SetLegacyBoundValue(const LegacyBoundCurve& curve, float value);
