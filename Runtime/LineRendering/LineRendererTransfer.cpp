// The stored form of LineRenderer in every transfer kind: the renderer fields, then
// "m_Positions", "m_Parameters", "m_UseWorldSpace" and "m_Loop".
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace line_renderer_transfer_detail
{
// A stored position element for the converting read, whatever its stored field types.
struct StoredLinePosition
{
    Vector3f value{0.0f, 0.0f, 0.0f};
    // The element presents itself under the stored type's name and not its C++ name.
    static const char* GetTypeString() { return "Vector3f"; }
    // Components are requested by name with float as the wanted type, so the stored element need
    // not match Vector3f byte for byte.
    void Transfer(ConvertingReadTransfer& transfer)
    {
        transfer_detail::ReadStoredValue(transfer, "x", "float", value.x);
        transfer_detail::ReadStoredValue(transfer, "y", "float", value.y);
        transfer_detail::ReadStoredValue(transfer, "z", "float", value.z);
    }
};
}

struct LineRendererTransferAccess
{
    // Both blocks can be shared between renderers, so this has to run before a read writes into
    // either. Unshare may return another block, which is why its result is stored back.
    static void MakeWritable(LineRenderer& r)
    {
        r.m_Positions = SharedLinePositions::Unshare(r.m_Positions);
        r.m_Parameters = LineParameters::Unshare(r.m_Parameters);
    }
};

// The stream carries no names, so the order here is the format and TransferRead has to consume it
// identically. With three floats to a position, three positions take 4 bytes of count and 36 of
// data.
void LineRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    const int32_t count = int32_t(m_Positions->items.size());
    transfer.WriteInt32(count);
    // An empty list is stored as its zero count alone.
    if (count > 0)
        transfer.WriteBytes(m_Positions->items.data(), size_t(count) * sizeof(Vector3f));
    transfer.Align();
    m_Parameters->Transfer(transfer);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
}

void LineRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    // Leaving before MakeWritable keeps the positions and parameters as they were when the base
    // part fails.
    if (transfer.HadError())
        return;
    LineRendererTransferAccess::MakeWritable(*this);
    int32_t count = 0;
    // The order of the tests matters: the count is checked against the stream before it is used as
    // a size, and the resize has to succeed before data is read.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(Vector3f)) || !m_Positions->items.resize_uninitialized(size_t(count)))
    {
        m_Positions->items.clear();
        transfer.MarkFailed();
        return;
    }
    // The resized elements hold no defined values until this read fills them, so a failure empties
    // the list.
    if (count > 0 && !transfer.ReadBytes(m_Positions->items.data(), size_t(count) * sizeof(Vector3f)))
    {
        m_Positions->items.clear();
        transfer.MarkFailed();
        return;
    }
    transfer.Align();
    m_Parameters->Transfer(transfer);
    // The flags are read into locals and stored only if the whole transfer succeeded, with a
    // non-zero byte such as 7 becoming 1. Positions and parameters have already been replaced by
    // then.
    uint8_t useWorldSpace = m_UseWorldSpace, loop = m_Loop;
    transfer.Transfer(useWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(loop, "m_Loop");
    if (!transfer.HadError())
    {
        m_UseWorldSpace = useWorldSpace != 0 ? 1 : 0;
        m_Loop = loop != 0 ? 1 : 0;
    }
}

// Only the base part is visited; the line's own fields take no part in remapping.
void LineRenderer::TransferRemap(ReferenceRemapTransfer& transfer) { Renderer::TransferRemap(transfer); }

void LineRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    // The lambda describes one element using a throwaway vector, so no real position is needed to
    // give the layout.
    transfer.TransferContainer("m_Positions", "vector", &m_Positions->items, 0, [&transfer]() {
        Vector3f element(0.0f, 0.0f, 0.0f);
        TransferVector3f(transfer, element, "data");
    });
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.TransferValue("m_UseWorldSpace", "bool", &m_UseWorldSpace, 1, 0);
    transfer.TransferValue("m_Loop", "bool", &m_Loop, 1, 0);
}

void LineRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using line_renderer_transfer_detail::StoredLinePosition;
    Renderer::TransferConvertingRead(transfer);
    LineRendererTransferAccess::MakeWritable(*this);
    // The temporary list starts with the current positions. If the transfer leaves it untouched,
    // the copy back below restores the same list.
    dynamic_array<StoredLinePosition> stored(kMemTempAlloc);
    stored.resize_initialized(m_Positions->items.size());
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i].value = m_Positions->items[i];
    transfer.Transfer(stored, "m_Positions");
    m_Positions->items.resize_uninitialized(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        m_Positions->items[i] = stored[i].value;
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.TransferValue(m_UseWorldSpace, "m_UseWorldSpace", "bool");
    transfer.TransferValue(m_Loop, "m_Loop", "bool");
}
