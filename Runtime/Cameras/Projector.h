#pragma once
// A projector: casts its material onto everything inside its frustum, like a slide projector.
// While it is enabled on an active object it sits in the camera registry's projector set, and each
// camera's node queue gets one projector node for it that draws the receivers again with its
// material (ProjectorRenderNodes.h).
//
// Stored form, after the behaviour's fields: "m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView",
// "m_AspectRatio" (float each), "m_Orthographic" (UInt8, aligned to 4), "m_OrthographicSize" (float),
// "m_IgnoreLayers" (UInt32 layer mask), "m_Material" (PPtr<Material>).
#include <cstdint>

#include "Runtime/Cameras/ProjectorMatrices.h"
#include "Runtime/Objects/Behaviour.h"

class Material;

class Projector : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Projector)
public:
    Projector(MemLabelId label, ObjectCreationMode mode);
    ~Projector() override;

    void Reset() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    ProjectorLens GetLens() const;
    // The material's object, or null when the reference does not resolve to a material.
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    uint8_t m_Orthographic = 0;
    float m_OrthographicSize = 10.0f;
    // Receivers on these layers are not drawn.
    uint32_t m_IgnoreLayers = 0;
    int32_t m_Material = 0;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
};
