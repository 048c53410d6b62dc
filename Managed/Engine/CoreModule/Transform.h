// OrvanEngine.Transform: position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Managed::OrvanEngine {

// Which axes a relative move or rotation follows.
enum class Space : int32_t { World = 0, Self = 1 };

class Transform : public Component {
    ZORBEL_CLASS(Transform, Component)
    // Walks the children by index; the count is read anew on every step, so children added or removed during
    // the walk move its end.
    class Enumerator final : public System::Object, public System::Collections::IEnumerator {
        ZORBEL_CLASS(Enumerator, System::Object)
        void ctor(Ref<Transform> outer)
        {
            System::Object::ctor();
            this->outer = outer;
            currentIndex = -1;
        }
        bool MoveNext() override { return ++currentIndex < outer->get_childCount(); }
        Ref<System::Object> get_Current() override { return outer->GetChild(currentIndex); }
        void Reset() override { currentIndex = -1; }

        Ref<Transform> outer;
        int32_t currentIndex;
    };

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

    Vector3 get_eulerAngles() { return get_rotation().get_eulerDegrees(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::FromEulerDegrees(value)); }
    Vector3 get_localEulerAngles() { return get_localRotation().get_eulerDegrees(); }
    void set_localEulerAngles(Vector3 value) { set_localRotation(Quaternion::FromEulerDegrees(value)); }
    Vector3 get_up() { return Quaternion::RotatePoint(get_rotation(), Vector3::get_up()); }
    Vector3 get_forward() { return Quaternion::RotatePoint(get_rotation(), Vector3::get_forward()); }
    void set_forward(Vector3 value) { set_rotation(Quaternion::LookRotation(value, Vector3::get_up())); }

    Ref<Transform> get_parent() { return GetParent(); }
    // Rect transforms are told to use SetParent, whose flag says whether the world placement stays.
    void set_parent(Ref<Transform> value);
    // The parent without the warning, for the engine's own managed code.
    Ref<Transform> get_parentInternal() { return GetParent(); }
    void set_parentInternal(Ref<Transform> value) { SetParent(value, true); }
    Ref<Transform> GetParent();
    void SetParent(Ref<Transform> parent) { SetParent(parent, true); }
    // False when the engine refused the new parent.
    bool SetParent(Ref<Transform> parent, bool worldPositionStays);

    void Translate(Vector3 translation, Space relativeTo);
    void Rotate(Vector3 eulers, Space relativeTo);
    // A destroyed or null target turns nothing.
    void LookAt(Ref<Transform> target);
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
    Ref<Transform> Find(Ref<System::String> n);
    static Ref<Transform> FindRelativeTransformWithPath(Ref<Transform> transform, Ref<System::String> path, bool isActiveOnly);
    bool IsChildOf(Ref<Transform> parent);
    Ref<Transform> GetChild(int32_t index);
    Ref<System::Collections::IEnumerator> GetEnumerator();

    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr const char* kRectTransformParentWarning =
        "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with "
        "the worldPositionStays argument set to false. This will retain local orientation and scale rather than world "
        "orientation and scale, which can prevent common UI scaling issues.";
    static constexpr const char* kFindNameParameter = "n";
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::Space)
