/*
 * Keeps a projector's lens settings, ignored layers and material reference, stores them, and
 * registers the projector with the camera registry while it is in the update lists. Rendering
 * reads the settings through GetLens and GetMaterial. The material is held as an instance ID, so
 * it is looked up anew on each request.
 */
#include "Runtime/Cameras/Projector.h"

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/Material.h"

ORVAN_IMPLEMENT_CLASS(Projector, nullptr, nullptr, nullptr)

Projector::Projector(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

// A projector deleted without leaving the update lists leaves the set too.
Projector::~Projector()
{
    if (CameraRegistry* registry = GetCameraRegistryIfCreated())
        registry->RemoveProjector(*this);
}

// These values repeat the member initializers in the class; change both together, or a reset
// projector will differ from a newly constructed one.
void Projector::Reset()
{
    Behaviour::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = 0;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
    m_Material = 0;
}

void Projector::EnterUpdateLists()
{
    GetCameraRegistry().AddProjector(*this);
}

void Projector::LeaveUpdateLists()
{
    // Leaving must not depend on the registry still being there; without one there is no set to
    // leave.
    if (CameraRegistry* registry = GetCameraRegistryIfCreated())
        registry->RemoveProjector(*this);
}

ProjectorLens Projector::GetLens() const
{
    ProjectorLens lens;
    lens.nearClip = m_NearClipPlane;
    lens.farClip = m_FarClipPlane;
    lens.fieldOfView = m_FieldOfView;
    lens.aspect = m_AspectRatio;
    lens.orthographic = m_Orthographic != 0;
    lens.orthographicSize = m_OrthographicSize;
    return lens;
}

Material* Projector::GetMaterial() const
{
    // ID 0 means no material. An ID that resolves to an object of another type also gives null
    // through the cast.
    return m_Material != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(m_Material)) : nullptr;
}

void Projector::SetMaterial(Material* material)
{
    m_Material = material != nullptr ? material->GetInstanceID() : 0;
}

// Writing, reading, converting reads and the type tree all run this one list, so its order and
// names define the stored layout and cannot drift apart between them.
template<class TTransfer>
void Projector::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    // The flag before this takes one byte; aligning here puts the next float back on its boundary.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    TransferPPtr(transfer, m_Material, "m_Material", "PPtr<Material>");
}

void Projector::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Projector::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Projector::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    // The material is the only object reference among the projector's own fields, so the plain
    // values are left out of remapping.
    TransferPPtr(transfer, m_Material, "m_Material", "PPtr<Material>");
}

void Projector::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Projector::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}
