/*
 * Moves xforms and the avatar state between memory and their stored forms. The stream functions
 * handle an xform as tightly packed floats, the type tree and the converting read go by part name,
 * and the blob functions follow the padded in-memory layout. Names and order are part of the
 * stored format, so the write, the read and the type tree have to change together.
 */
#include "Runtime/Animation/Stridel/AvatarStateTransfer.h"

#include <cstdint>

#include "Runtime/Animation/Stridel/BlobSize.h"
#include "Runtime/Animation/Stridel/StoredVector.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace stridel
{
namespace
{
// Fills 48 bytes from a 16-byte boundary: t at 0 followed by padding, q at 16, s at 32. The last
// alignment pads the end, so the next field starts where it would in the struct.
void WriteXformBlob(BlobWriter& writer, const xform& x)
{
    writer.AlignCurrentAllocation(16);
    writer.Write(&x.t, sizeof(float) * 3);
    writer.AlignCurrentAllocation(16);
    writer.Write(&x.q, sizeof(float) * 4);
    writer.Write(&x.s, sizeof(float) * 3);
    writer.AlignCurrentAllocation(16);
}

void DescribeXformPart(TypeTreeBuilderTransfer& transfer, const char* name, int components)
{
    static const char* const kComponentNames[] = {"x", "y", "z", "w"};
    transfer.BeginField(name, components == 3 ? "float3" : "float4", nullptr, 0);
    for (int i = 0; i < components; ++i)
        transfer.TransferValue(kComponentNames[i], "float", nullptr, 4, 0);
    transfer.EndField();
}

// The local copy is seeded with the current part because it is written back whether or not the
// transfer found the name.
template<int Components>
void ReadXformPart(ConvertingReadTransfer& transfer, const char* name, float4& part)
{
    StoredVector<Components> stored{part.x, part.y, part.z, part.w};
    transfer.Transfer(stored, name);
    part.x = stored.x;
    part.y = stored.y;
    part.z = stored.z;
    // A three-component part has no stored w, so the one in memory stays as it is.
    if constexpr (Components == 4)
        part.w = stored.w;
}
}

void TransferXformTypeTree(TypeTreeBuilderTransfer& transfer)
{
    DescribeXformPart(transfer, "t", 3);
    DescribeXformPart(transfer, "q", 4);
    DescribeXformPart(transfer, "s", 3);
}

void TransferXformConvertingRead(xform& x, ConvertingReadTransfer& transfer)
{
    ReadXformPart<3>(transfer, "t", x.t);
    ReadXformPart<4>(transfer, "q", x.q);
    ReadXformPart<3>(transfer, "s", x.s);
}

void TransferXformBinaryWrite(const xform& x, StreamWriteTransfer& transfer)
{
    transfer.WriteBytes(&x.t, sizeof(float) * 3);
    transfer.WriteBytes(&x.q, sizeof(float) * 4);
    transfer.WriteBytes(&x.s, sizeof(float) * 3);
}

bool TransferXformBinaryRead(xform& x, StreamReadTransfer& transfer)
{
    // The chain stops at the first part that cannot be read, and the later parts are not tried.
    return transfer.ReadBytes(&x.t, sizeof(float) * 3) && transfer.ReadBytes(&x.q, sizeof(float) * 4) &&
           transfer.ReadBytes(&x.s, sizeof(float) * 3);
}

void TransferAvatarStateBlob(const AvatarState& state, BlobWriter& writer)
{
    writer.BeginAllocation(sizeof(AvatarState), alignof(AvatarState));
    WriteXformBlob(writer, state.m_AvatarX);
    WriteXformBlob(writer, state.m_LeftFootX);
    WriteXformBlob(writer, state.m_RightFootX);
    // After three xforms of 48 bytes the pivot lands at 144, its weight at 160 and the flags at
    // 164 and 165.
    writer.AlignCurrentAllocation(16);
    writer.Write(&state.m_Pivot, sizeof(float4));
    writer.AlignCurrentAllocation(4);
    writer.Write(&state.m_PivotWeight, sizeof(float));
    // Written as explicit 0 or 1 bytes, so the blob does not depend on how a bool is stored.
    const uint8_t flags[2] = {static_cast<uint8_t>(state.m_FirstEvaluation ? 1 : 0), static_cast<uint8_t>(state.m_SkeletonPoseReady ? 1 : 0)};
    writer.Write(flags, sizeof(flags));
    writer.EndAllocation();
}

void BlobSizeOfAvatarState(BlobSize& size)
{
    for (int i = 0; i < 3; ++i)
        BlobSizeOfXform(size);
    BlobSizeOfFloat3(size);
    size.AddField<float>();
    size.Add(2, 1);
}
}
