#pragma once
// The base of 3D joints: it ties the Rigidbody of its GameObject to a connected Rigidbody (or to the
// world without one) through one kit joint it owns while its GameObject is active. The kit joint is
// built on awakening and activation, bound again when the connected body changes or either body makes
// its actor anew, and released on deactivation and destruction. A joint whose GameObject has no
// Rigidbody logs that once and builds nothing. Main thread only; every kit access first waits for
// pending physics jobs.
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

namespace physkit
{
class Joint;
}
class Rigidbody;

namespace Orvan
{
class Joint : public Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Joint)
public:
    static constexpr uint32_t kHiddenInInspectorMeta = 0x800000;

    Joint(MemLabelId label, ObjectCreationMode mode);
    ~Joint() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateReason reason) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool on);
    virtual void SetEnableCollision(bool on);
    // The anchor, the axis and its normal in world space.
    virtual void CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Builds the kit joint, or sets the existing one up again.
    virtual void Create() = 0;
    // Flags 1 rotations, 2 positions, 3 both.
    virtual void SetupJointFrames(int32_t flags) = 0;

    // The kit joint exists and has not broken.
    bool IsUsable() const;
    void DestroyJoint();
    // Binds the kit joint to the two bodies' actors and applies the joint's settings.
    void SetupJoint(int32_t ownIndex);
    // The connected anchor in world space, first recomputed from the anchor when autoConfigure is on.
    Vector3f UpdateConnectedAnchor(bool autoConfigure);
    void SetEnablePreprocessing(bool on);
    void SetMassScale(float scale);
    void SetConnectedMassScale(float scale);
    // Stored, and given to a usable kit joint (+infinity as the largest float).
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    // By instance ID, 0 for none.
    void SetConnectedBody(int32_t instanceID);
    int32_t GetConnectedBodyID() const { return m_ConnectedBody; }
    // The connected body when its reference resolves.
    Rigidbody* GetConnectedBody() const;
    // The linear and angular force of the kit joint's last step; zero without one.
    void GetCurrentForces(Vector3f& linear, Vector3f& angular) const;

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    float GetMassScale() const { return m_MassScale; }
    float GetConnectedMassScale() const { return m_ConnectedMassScale; }
    physkit::Joint* GetKitJoint() const { return m_Joint; }

protected:
    // The fields before the subclass's own ones, and those after them.
    template<class TTransfer>
    void TransferJointHead(TTransfer& transfer);
    template<class TTransfer>
    void TransferJointTail(TTransfer& transfer);
    void TransferConnectedBodyRemap(ReferenceRemapTransfer& transfer);
    // The frames from the anchors and the axis, on the kit joint.
    void BuildJointFrames(int32_t flags);
    // The GameObject's body; null (logged once) without one.
    Rigidbody* RequireOwnBody();
    bool IsGameObjectActive() const;

    physkit::Joint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor{0.0f, 0.0f, 0.0f};
    Vector3f m_ConnectedAnchor{0.0f, 0.0f, 0.0f};
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_FramesDirty = true;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    float m_MassScale = 1.0f;
    float m_ConnectedMassScale = 1.0f;
    int32_t m_ConnectedBody = 0;
    bool m_ReportedMissingBody = false;
};
}

// Sets up again the usable joints, on active GameObjects, that name the body as their own or connected
// body: its actor was made anew.
void SetupJointsOfBody(const Rigidbody& body);
