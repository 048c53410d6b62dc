#pragma once
// Local and world-space queries and setters of one slot of a hierarchy. They read only the slot's
// and its ancestors' local records; nothing is cached. These do not wait for the block's fence:
// Transform's methods wait first, and jobs that already hold the block call these directly.
#include <cstdint>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct TransformHierarchy;

Vector3f GetLocalPosition(const TransformHierarchy& hierarchy, uint32_t index);
Quaternionf GetLocalRotation(const TransformHierarchy& hierarchy, uint32_t index);
Vector3f GetLocalScale(const TransformHierarchy& hierarchy, uint32_t index);

Vector3f GetPosition(const TransformHierarchy& hierarchy, uint32_t index);
Quaternionf GetRotation(const TransformHierarchy& hierarchy, uint32_t index);
void GetPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t index, Vector3f& position, Quaternionf& rotation);
// World rotation removed from the world 3x3: what is left is scale (and skew).
Matrix3x3f GetWorldRotationAndScale(const TransformHierarchy& hierarchy, uint32_t index);
Vector3f GetLossyScale(const TransformHierarchy& hierarchy, uint32_t index);

Matrix4x4f GetLocalToWorldMatrix(const TransformHierarchy& hierarchy, uint32_t index);
// A zero scale component gives a zero row, not infinity.
Matrix4x4f GetWorldToLocalMatrix(const TransformHierarchy& hierarchy, uint32_t index);
Matrix4x4f GetLocalToWorldMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t index);
Matrix4x4f GetWorldToLocalMatrixNoScale(const TransformHierarchy& hierarchy, uint32_t index);

Vector3f TransformPoint(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& point);
Vector3f InverseTransformPoint(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& point);
// Rotation only, with the ancestors' mirrors; the slot's own scale is not used.
Vector3f TransformDirection(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& direction);
Vector3f InverseTransformDirection(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& direction);
Vector3f InverseTransformVector(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& vector);

// Setters: each stores the new value and, when it differs from the stored one, records the
// change kinds on the slot and its descendants. The queueing forms then offer the block to the
// change dispatch; the others leave that to the caller. Each returns whether anything changed.
bool SetLocalPosition(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position);
bool SetLocalRotation(TransformHierarchy& hierarchy, uint32_t index, const Quaternionf& rotation);
bool SetLocalScale(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& scale);
bool SetPosition(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position);
bool SetRotation(TransformHierarchy& hierarchy, uint32_t index, const Quaternionf& rotation);
bool SetPositionAndRotation(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation);
bool SetPositionWithoutQueue(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position);
bool SetRotationWithoutQueue(TransformHierarchy& hierarchy, uint32_t index, const Quaternionf& rotation);
// Animation's setters: extraSystems are recorded as well; no queueing.
bool SetLocalPositionWithKinds(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, uint64_t extraSystems);
bool SetLocalRotationWithKinds(TransformHierarchy& hierarchy, uint32_t index, const Quaternionf& rotation, uint64_t extraSystems);
bool SetLocalScaleWithKinds(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& scale, uint64_t extraSystems);
// excludedSystems are not told about this change; no queueing.
bool SetLocalPositionExcept(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, uint64_t excludedSystems);
// Left unchanged when the target is at the transform's own position.
void LookAt(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& target, const Vector3f& up);

// Restores a world pose remembered before reparenting: position, rotation, and the local scale
// that comes closest to the remembered world scale matrix (from GetWorldRotationAndScale).
// The caller queues the block.
bool SetWorldTRSWithScaleMatrix(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position,
    const Quaternionf& rotation, const Matrix3x3f& worldRotationAndScale);

// A rotation as stored: divided by its length, or the identity when n² is not above 1e-30.
Quaternionf NormalizeTransformRotation(const Quaternionf& q);
