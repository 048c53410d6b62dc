/*
 * Stores the instance ID of a game object's mesh and passes it on to the mesh renderer on the same
 * object. Loading only fills in the ID; the renderer receives it when the filter awakes, when a
 * component-added message arrives or when the mesh is set. These paths end by sending the
 * mesh-filter-changed message if there is a game object. GetInstantiatedMesh swaps the shared mesh
 * for one this filter owns, marked by the filter's instance ID.
 */
#include "Runtime/MeshRendering/MeshFilter.h"

#include <limits>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ObjectMemoryTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

ORVAN_IMPLEMENT_CLASS(MeshFilter, &MeshFilter::InitializeClass, nullptr, nullptr)

namespace
{
// Runs the assignment again, so a renderer that joins the object after the filter has awoken still
// gets the mesh.
void OnComponentAdded(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// Gives null both when the filter has no game object and when that object has no mesh renderer.
MeshRenderer* RendererOf(const Orvan::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}
}

void MeshFilter::InitializeClass()
{
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnDidAddComponent, &OnComponentAdded, GetClassType(kClassRow_Component));
}

void MeshFilter::SendMeshFilterChanged()
{
    MessageData data;
    SendMessage(kOnMeshFilterChanged, data);
}

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    // The transfer methods change only m_Mesh, so this is where a loaded mesh reaches the
    // renderer.
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // A renderer already on this mesh is left alone, but the message below is sent either way.
    if (MeshRenderer* renderer = RendererOf(*this); renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    SendMeshFilterChanged();
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    // The ID is stored before the renderer is told and the message goes out, so a listener that
    // asks the filter gets the new mesh.
    m_Mesh = meshInstanceID;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(meshInstanceID);
    if (GetGameObjectPtr() != nullptr)
        SendMeshFilterChanged();
}

void MeshFilter::NotifyDestroying()
{
    // Only the renderer is cleared; m_Mesh keeps its value.
    if (MeshRenderer* renderer = RendererOf(*this); renderer != nullptr && renderer->GetSharedMeshID() != 0)
        renderer->SetSharedMesh(0);
    if (GetGameObjectPtr() != nullptr)
        SendMeshFilterChanged();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh != 0 ? dynamic_object_cast<Mesh>(InstanceIdToObject(m_Mesh)) : nullptr;
    // A mesh this filter already owns is returned as it is, so repeated calls give the same mesh
    // and do not stack up copies.
    if (shared != nullptr && shared->instantiatingOwner == GetInstanceID())
        return shared;
    Mesh* result = nullptr;
    if (shared != nullptr && shared->GetSharedMeshData().vertexData.GetDataPtr() != nullptr)
    {
        result = CreateObject<Mesh>(kMemBaseObject);
        CopySerialized(*shared, *result);
        // A shared mesh called "Rock" gives a copy called "Rock Instance".
        result->SetName((core::string(shared->GetName(), kMemString) + " Instance").c_str());
        result->instantiatingOwner = GetInstanceID();
    }
    else
    {
        // A shared mesh whose vertex bytes were freed after upload cannot be copied: the filter
        // empties it and takes it over.
        result = shared != nullptr ? shared : CreateObject<Mesh>(kMemBaseObject);
        // Reached with a shared mesh that has no vertex bytes or with a newly created one; either
        // ends up empty, with zero bounds and the filter's name.
        result->Reset();
        result->Clear(false);
        result->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        result->SetName(GetName());
        result->instantiatingOwner = GetInstanceID();
        result->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    // A mesh that was taken over still has the ID in m_Mesh, so only a copy or a new mesh has to
    // be assigned.
    if (result->GetInstanceID() != m_Mesh)
    {
        if (MeshRenderer* renderer = RendererOf(*this))
        {
            // The batch range is copied by value before the mesh changes and put back afterwards,
            // so it survives whatever SetSharedMesh does to it.
            const StaticBatchInfo kept = renderer->GetRendererData().staticBatchInfo;
            SetSharedMesh(result->GetInstanceID());
            renderer->SetStaticBatchInfo(kept.firstSubMesh, kept.subMeshCount);
        }
        else
            SetSharedMesh(result->GetInstanceID());
    }
    return result;
}

void MeshFilter::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    TransferPPtr(transfer, m_Mesh, "m_Mesh", "PPtr<Mesh>");
}

void MeshFilter::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    if (transfer.HadError())
        return;
    // Reading into a local keeps the old mesh if the transfer fails halfway.
    int32_t mesh = m_Mesh;
    TransferPPtr(transfer, mesh, "m_Mesh", "PPtr<Mesh>");
    if (!transfer.HadError())
        m_Mesh = mesh;
}

void MeshFilter::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    transfer.TransferReference(m_Mesh, 0, GetClassType(kClassRow_Mesh));
}

void MeshFilter::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    // Field name and type string have to stay the same as in TransferWrite, since the tree
    // describes the data written there.
    TransferPPtr(transfer, m_Mesh, "m_Mesh", "PPtr<Mesh>");
}

void MeshFilter::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    // Marks a field that was not found. 0 cannot serve, because it is a valid stored value meaning
    // no mesh. With only "m_LodMesh" in the data, the first transfer leaves the marker and the
    // second replaces it; with neither field, m_Mesh stays as it was.
    constexpr int32_t kAbsent = std::numeric_limits<int32_t>::min();
    int32_t mesh = kAbsent;
    TransferPPtr(transfer, mesh, "m_Mesh", "PPtr<Mesh>");
    if (mesh == kAbsent)
        TransferPPtr(transfer, mesh, "m_LodMesh", "PPtr<Mesh>");
    if (mesh != kAbsent)
        m_Mesh = mesh;
}
