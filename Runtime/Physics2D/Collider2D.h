#pragma once
// The base of the 2D colliders: turns the outline each kind makes into fixtures on the body of the
// nearest usable Rigidbody2D up the hierarchy, or on the scene's ground body in world coordinates,
// and keeps them in step with enabling, activity and the bodies around it. Main thread only.
#include <cstdint>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

class Rigidbody2D;
class PhysicsContacts2D;
struct PhysicsScene2D;
namespace orvan::physics2d
{
class Body;
class Fixture;
class World;
}

// One shape of a collider's outline, before it becomes a fixture.
struct ColliderShape2D
{
    bool isCircle = false;
    b2CircleShape circle;
    b2PolygonShape polygon;

    const b2Shape& Get() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
};
using ColliderShapeList2D = dynamic_array<ColliderShape2D>;

class Collider2D : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Collider2D)
public:
    enum DestroyMode : int32_t
    {
        kRecreate = 0,
        kRemove = 1,
        kDisable = 2,
        kBodyChange = 3,
    };

    static constexpr float kMaxDensity = 1000000.0f;
    // Friction and bounciness when no material resolves.
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;
    // Offset changes at most this long (squared) are ignored.
    static constexpr float kChangeThreshold = 9.9999994e-11f;

    Collider2D(MemLabelId label, ObjectCreationMode mode);
    // The physics state goes on the main thread as the object is unregistered: the destructor
    // may run on the deletion thread, beside the simulation and the module's clean-up.
    void CleanupBeforeDestroy() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    void SetEnabled(bool value) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    bool CreateFixtures(const Rigidbody2D* ignoredBody);
    virtual void DestroyFixtures(DestroyMode mode, bool sendCallbacks);
    virtual void RecreateFixtures(const Rigidbody2D* ignoredBody);
    virtual void SetOffset(const Vector2f& offset);
    // 0: cannot be merged into a composite; 1 box; 2 polygon.
    virtual int GetCompositeCapability() const = 0;
    // Appends the outline's shapes, placed by colliderToBody; false without a usable outline.
    virtual bool CreateShapes(ColliderShapeList2D& shapes, const Matrix4x4f& colliderToBody) = 0;

    // Called by a rigid body that came into being on this GameObject or above it.
    void AttachToRigidbody(Rigidbody2D& body);
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    orvan::physics2d::Body* GetFixtureBody() const;
    // World bounds of every fixture; the transform's position and no extents without fixtures.
    void GetBounds(Vector3f& center, Vector3f& extents) const;
    bool OverlapPoint(const Vector2f& point) const;
    void RefreshFixtureFiltering();
    void UpdateFixtureMaterial();
    void WakeContactingBodies();
    // The material chain: the collider's, the attached body's, the settings' default, else 0.4 / 0.
    void ResolveMaterial(float& friction, float& bounciness) const;

    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool on);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    // The shapes are made again, so the effector's contacts and the filter see the change.
    void SetUsedByEffector(bool on);
    bool GetUsedByComposite() const { return m_UsedByComposite; }
    const Vector2f& GetOffset() const { return m_Offset; }
    int32_t GetMaterial() const { return m_Material; }
    const dynamic_array<orvan::physics2d::Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetColliderToBody() const { return m_ColliderToBody; }
    const Vector3f& GetBodyScale() const { return m_BodyScale; }
    // Whether the pose relative to the attached body, or that body's scale, moved since the
    // fixtures were made (beyond rounding).
    bool BodyPoseChanged() const;
    // After a parent change: new fixtures when another body should hold them.
    void OnHierarchyChanged();
    PhysicsScene2D* GetPhysicsScene() const { return m_PhysicsScene; }

protected:
    // Loading only: the offset as read, before CheckConsistency.
    void SetOffsetInternal(const Vector2f& offset) { m_Offset = offset; }
    // The polygon skin radius of the settings.
    static float GetPolygonRadius();
    // The body that should hold the fixtures and the matrix from collider space to it.
    orvan::physics2d::Body* FindBody(const Rigidbody2D* ignoredBody, Matrix4x4f& colliderToBody, Rigidbody2D*& rigidbody) const;

private:
    // Tests set stored fields the way a load does, without the setters' checks.
    friend struct Collider2DStoredFieldAccess;

    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void ForgetFixturesOfGoneWorld();
    // The contact store of the collider's scene while that scene lives.
    PhysicsContacts2D* GetContactStore() const;

    float m_Density = 1.0f;
    int32_t m_Material = 0;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    bool m_UsedByComposite = false;
    Vector2f m_Offset{0.0f, 0.0f};

    dynamic_array<orvan::physics2d::Fixture*> m_Fixtures;
    Matrix4x4f m_ColliderToBody;
    Vector3f m_BodyScale{0.0f, 0.0f, 0.0f};
    PhysicsScene2D* m_PhysicsScene = nullptr;
    // The handle of m_PhysicsScene, to tell whether that scene still exists.
    int32_t m_SceneHandle = -1;
    // The scene and world holding the fixtures, looked up again by handle before the fixtures
    // are destroyed: a destroyed scene takes them with its world.
    int32_t m_FixtureSceneHandle = -1;
    orvan::physics2d::World* m_FixtureWorld = nullptr;
};

// The body angle of a rotation: only the turn about the view axis, 2 atan2(z, w) with the sign
// chosen so that w is not negative.
float BodyAngleOfRotation(float z, float w);
