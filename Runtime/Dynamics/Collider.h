#pragma once
// The base of 3D colliders: one kit shape on the actor of the nearest active body on the GameObject
// or an ancestor (posed relative to that body without its scale), or on a static actor of the
// collider's own in the GameObject's physics scene. The shape's flags and filter words follow the
// trigger switch, the layer, the message handlers and the body's collision settings; the shape is
// made again whenever what shapes it changes. Concrete colliders supply the geometry. Main thread only.
#include <cstdint>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Component.h"

namespace physkit
{
class Geometry;
class RigidActor;
class Shape;
struct FilterData;
}
class MessageIdentifier;
struct PhysicsScene;
class Rigidbody;
class Transform;

// Shape filter words: word 2's actor kinds and switches, word 0's report bits.
namespace ColliderFilter
{
inline constexpr uint32_t kStaticActor = 0x1;
inline constexpr uint32_t kDynamicActor = 0x2;
inline constexpr uint32_t kContinuousDiscrete = 0x4;
inline constexpr uint32_t kContinuousAll = 0xC;
inline constexpr uint32_t kDetectCollisionsOff = 0x10;
inline constexpr uint32_t kMeshOrHeightField = 0x20;
inline constexpr uint32_t kReportsWithStay = 0x21C00;
inline constexpr uint32_t kReportsWithoutStay = 0x21400;
// The report bits the message handlers in the mask ask for.
uint32_t ReportBitsForMessages(uint32_t supportedMessages);
// A masked message's bit in the handled-messages mask; 0 for a message without one.
uint32_t MessageBit(const MessageIdentifier& message);
}

class Collider;
namespace ColliderFilter
{
// The collider's address halves, words 1 and 3 of both filter words.
uint32_t IdentityLow(const Collider& collider);
uint32_t IdentityHigh(const Collider& collider);
}

class Collider : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Collider)
public:
    static constexpr uint32_t kEnabledMeta = 0x101;

    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    // The GameObject's handled messages changed: the report bits of a shape on the own static actor.
    void HandledMessageMaskChanged(uint32_t mask) override;
    void Deactivate(DeactivateReason reason) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool value) override;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // The body whose actor holds the shape; null without a shape or on the own static actor.
    Rigidbody* GetAttachedRigidbody() const;
    // The shape's world box; the transform's position and no size without a shape.
    AABB GetBounds() const;
    virtual AABB ComputeBoundsAtTransform(Transform& transform) const;

    // Releases any shape, computes the geometry and calls CreateWithGeometry.
    virtual void Create(const Rigidbody* ignoredBody) = 0;
    void Cleanup();
    void ReCreate();
    void CreateIfNeeded();
    // Makes the shape again when its actor is no longer the one of the body it would attach to now.
    bool UpdateAttachedRigidbody();
    virtual void ScaleChanged() {}
    virtual void PoseChanged(bool forceMassUpdate) { (void)forceMassUpdate; }
    void OnTransformChange(bool poseChanged, bool scaleChanged, bool forceMassUpdate);
    // Rotation and position of the transform without scale.
    virtual Matrix4x4f GetShapeWorldMatrix(Transform& transform) const;
    virtual void MoveStaticActor();

    void CreateWithGeometry(const physkit::Geometry& geometry, const Rigidbody* ignoredBody);
    void CreateShape(const physkit::Geometry& geometry, physkit::RigidActor& actor, int32_t collisionDetectionMode, bool detectCollisionsOff);
    Rigidbody* FindAttachedRigidbody(const Rigidbody* ignoredBody) const;
    // The shape's pose relative to the body's transform without scale; false (and an error) when
    // it is not finite.
    bool ComputeLocalPoseMatrix(Transform& bodyTransform, Matrix4x4f& out) const;
    void SetMaterial(int32_t materialID);
    int32_t GetMaterial() const { return m_Material; }
    void SetFilterDetectCollisionsOff(bool off);
    void SetFilterCollisionDetectionMode(int32_t mode);
    void UpdateBodyMass();
    void CreateIgnoring(const Rigidbody* body);
    // Keeps both colliders' sets in step, so neither keeps the other after its destruction.
    void IgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(const Collider& other) const;
    void RecreateIfActiveAndEnabled();
    // The "OnLayersChanged" handler: the layer into both filter words 0.
    void UpdateLayer();

    physkit::Shape* GetShape() const { return m_Shape; }
    // Null once the scene the shape was made in is released, or without a shape.
    PhysicsScene* GetScene() const;
    float GetContactOffset() const { return m_ContactOffset; }
    bool IsRegistered() const { return m_Registered; }
    // The collider whose address halves sit in words 1 and 3.
    static Collider* FromFilterWords(uint32_t low, uint32_t high);

protected:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    bool IsActiveAndEnabled() const;
    // The transform-change registration count of the GameObject (in the physics globals).
    void Register();
    void Unregister();

    // The handle, not the record: a released scene's handle names nothing (handles are never reused).
    int32_t m_SceneHandle = -1;
    int32_t m_Material = 0;
    physkit::Shape* m_Shape = nullptr;
    // Sorted by address.
    std::vector<Collider*> m_IgnoreSet;
    float m_ContactOffset = 0.0f;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    bool m_Registered = false;

private:
    void SetIgnoring(Collider& other, bool ignore);
};

// The number of registered colliders on the GameObject (0 when none).
int32_t GetColliderRegistrationCount(int32_t gameObjectInstanceID);
