#pragma once
// The component that animates its GameObject through an animator controller. It holds its stored settings and
// the outputs bound to it; its parameter setters answer from the controller playables under those outputs, so an
// Animator that nothing is bound to (one without a controller) answers 64 and changes nothing.
#include <cstdint>

#include "Runtime/Animation/AnimatorOutputs.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"

class Animator : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Animator)
public:
    static constexpr int kTransferVersion = 3;

    Animator(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override {}

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Parameter setters by identifier (the CRC-32 of the name): 1 when done, 64 when no output is bound, else
    // the OR of every gathered controller playable's answer (0 with none).
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id);
    int32_t ResetTrigger(uint32_t id);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }
    // Leaves recorder playback: a negative speed becomes 0.
    void StopPlayback();

    // An output that targets this Animator joins once; its controller playables are gathered again.
    void AddBoundOutput(AnimatorBoundOutput& output);
    void RemoveBoundOutput(AnimatorBoundOutput& output);

    int32_t GetController() const { return m_Controller; }
    void SetController(int32_t instanceID) { m_Controller = instanceID; }
    int32_t GetAvatar() const { return m_Avatar; }
    int32_t GetCullingMode() const { return m_CullingMode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    bool GetKeepAnimatorControllerStateOnDisable() const { return m_KeepAnimatorControllerStateOnDisable; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void GatherControllerPlayables();
    template<class TSet>
    int32_t SetParameter(TSet set);

    dynamic_array<AnimatorBoundOutput*> m_BoundOutputs;
    dynamic_array<AnimatorControllerParameters*> m_ControllerPlayables;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = 0;
    int32_t m_Avatar = 0;
    int32_t m_Controller = 0;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_KeepAnimatorControllerStateOnDisable = false;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
    bool m_ReportedController = false;
    float m_Speed = 1.0f;
};
