// The stored form of MeshRenderer in every transfer kind: the renderer fields, then the
// additional-streams mesh.
#include "Runtime/MeshRendering/MeshRenderer.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// Shared by the transfer kinds below, so that the field's name, type and flags agree between
// stored data and type tree.
constexpr uint32_t kAdditionalStreamsMeta = 0x1;
constexpr const char* kAdditionalStreamsName = "m_AdditionalVertexStreams";
constexpr const char* kMeshReferenceType = "PPtr<Mesh>";
}

void MeshRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    // Base fields come first in each transfer kind. The order of write, read and type tree must
    // stay the same, or the stream is read at the wrong position.
    Renderer::TransferWrite(transfer);
    TransferPPtr(transfer, m_AdditionalVertexStreams, kAdditionalStreamsName, kMeshReferenceType, kAdditionalStreamsMeta);
}

void MeshRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    // After an error in the base fields the stream position means nothing, so the mesh ID is not
    // read.
    if (transfer.HadError())
        return;
    // Read into a local, so a failed read leaves the previous ID in place.
    int32_t streams = m_AdditionalVertexStreams;
    TransferPPtr(transfer, streams, kAdditionalStreamsName, kMeshReferenceType, kAdditionalStreamsMeta);
    if (!transfer.HadError())
        m_AdditionalVertexStreams = streams;
}

void MeshRenderer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferRemap(transfer);
    // The pushed flags cover just this reference; each push needs its pop. The ID is passed by
    // itself, and the cached pointer is not touched here.
    transfer.PushMetaFlags(kAdditionalStreamsMeta);
    transfer.TransferReference(m_AdditionalVertexStreams, kAdditionalStreamsMeta, GetClassType(kClassRow_Mesh));
    transfer.PopMetaFlags();
}

void MeshRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferPPtr(transfer, m_AdditionalVertexStreams, kAdditionalStreamsName, kMeshReferenceType, kAdditionalStreamsMeta);
}

void MeshRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Renderer::TransferConvertingRead(transfer);
    TransferPPtr(transfer, m_AdditionalVertexStreams, kAdditionalStreamsName, kMeshReferenceType, kAdditionalStreamsMeta);
}
