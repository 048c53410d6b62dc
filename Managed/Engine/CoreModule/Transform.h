// OrvanEngine.Transform: position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

class Transform : public Component {
    ZORBEL_CLASS(Transform, Component)
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Ref<Transform> get_parent() { return GetParent(); }
    void set_parent(Ref<Transform> value) { SetParent(value, true); }
    Ref<Transform> GetParent();
    // False when the engine refused the new parent.
    bool SetParent(Ref<Transform> parent, bool worldPositionStays);

    void LookAt(Vector3 worldPosition, Vector3 worldUp) { Internal_LookAt(worldPosition, worldUp); }
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3{0.0f, 1.0f, 0.0f}); }
    void Internal_LookAt(Vector3 worldPosition, Vector3 worldUp);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 InverseTransformVector(Vector3 vector);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    int32_t get_childCount();
    void DetachChildren();
    void SetAsFirstSibling();
    int32_t GetSiblingIndex();
    Ref<Transform> Find(Ref<System::String> n) { return FindRelativeTransformWithPath(this, n, false); }
    static Ref<Transform> FindRelativeTransformWithPath(Ref<Transform> transform, Ref<System::String> path, bool isActiveOnly);
    bool IsChildOf(Ref<Transform> parent);
    Ref<Transform> GetChild(int32_t index);
};

}  // namespace Managed::OrvanEngine
