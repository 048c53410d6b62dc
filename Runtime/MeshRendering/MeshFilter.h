#pragma once
// The component that names the mesh its game object shows, and keeps the object's mesh renderer
// on the same mesh. Scripts get a per-filter copy of the shared mesh, so their edits stay local.
#include <cstdint>

#include "Runtime/Objects/Component.h"

class Mesh;

class MeshFilter final : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(MeshFilter)
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // The renderer lets go of the mesh before the components die.
    void NotifyDestroying() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    // Older data named the field "m_LodMesh".
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The object's renderer takes the mesh when it has another; the components hear "OnMeshFilterChanged".
    void AssignMeshToRenderer();
    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMesh() const { return m_Mesh; }
    // The filter's own mesh: a " Instance" copy of the shared one, or the shared one emptied and
    // taken over when its vertex bytes are gone, or a new empty mesh.
    Mesh* GetInstantiatedMesh();

    static void InitializeClass();

private:
    void SendMeshFilterChanged();

    int32_t m_Mesh = 0;
};
