#pragma once
// What a constraint component must offer so the constraint manager can evaluate it: the common
// operations and, per class, the fields its record is built from. The engine knows the six classes
// only through their type identities (ConstraintTypes); none is registered here, so without a
// registration nothing matches and no constraint is ever evaluated.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

class TypeDescriptor;

// A source as the component stores it: the transform's instance ID and its weight.
struct ConstraintSource
{
    int32_t transformInstanceID = 0;
    float weight = 0.0f;
};
static_assert(sizeof(ConstraintSource) == 8);

class ConstraintComponent : public Behaviour
{
public:
    ConstraintComponent(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    virtual float GetWeight() const = 0;
    virtual bool IsActive() const = 0;
    // False: offsets are not taken and every axis is driven.
    virtual bool AreSettingsApplied() const = 0;
    virtual const dynamic_array<ConstraintSource>& GetSources() const = 0;
    // 0 normal; 2 full weight; 3 offsets kept without the settings.
    virtual int32_t GetEvaluationMode() const = 0;

    // At rest and offset (for the parent kind: translation at rest and rotation at rest, Euler degrees).
    Vector3f atRest{0.0f, 0.0f, 0.0f};
    Vector3f offset{0.0f, 0.0f, 0.0f};
    // Driven axes, bit 0 x to bit 2 z; the parent kind keeps its rotation axes in bits 3 to 5.
    int32_t axes = 7;
};

class PositionConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
};

class RotationConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
};

class ScaleConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
};

class ParentConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
    // One per configured source, same index.
    dynamic_array<Vector3f> sourceTranslationOffsets{kMemDynamicArray};
    dynamic_array<Vector3f> sourceRotationOffsets{kMemDynamicArray};
};

class AimConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
    Vector3f aimVector{0.0f, 0.0f, 1.0f};
    Vector3f upVector{0.0f, 1.0f, 0.0f};
    Vector3f worldUpVector{0.0f, 1.0f, 0.0f};
    int32_t worldUpMode = 0;
    int32_t worldUpObjectInstanceID = 0;
};

class LookAtConstraint : public ConstraintComponent
{
public:
    using ConstraintComponent::ConstraintComponent;
    Vector3f upVector{0.0f, 1.0f, 0.0f};
    bool useUpObject = false;
    int32_t upObjectInstanceID = 0;
};

// The type identities the manager tests against; null ones match nothing.
struct ConstraintTypes
{
    const TypeDescriptor* component = nullptr;
    const TypeDescriptor* position = nullptr;
    const TypeDescriptor* rotation = nullptr;
    const TypeDescriptor* scale = nullptr;
    const TypeDescriptor* aim = nullptr;
    const TypeDescriptor* parent = nullptr;
    const TypeDescriptor* lookAt = nullptr;
};
