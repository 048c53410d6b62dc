#include "Runtime/Animation/Stridel/AvatarStateTransfer.h"

#include <cstdint>

#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

namespace stridel
{
namespace
{
void WriteXformBlob(BlobWriter& writer, const xform& x)
{
    writer.AlignCurrentAllocation(16);
    writer.Write(&x.t, sizeof(float) * 3);
    writer.AlignCurrentAllocation(16);
    writer.Write(&x.q, sizeof(float) * 4);
    writer.Write(&x.s, sizeof(float) * 3);
    writer.AlignCurrentAllocation(16);
}
}

void TransferXformBinaryWrite(const xform& x, StreamWriteTransfer& transfer)
{
    transfer.WriteBytes(&x.t, sizeof(float) * 3);
    transfer.WriteBytes(&x.q, sizeof(float) * 4);
    transfer.WriteBytes(&x.s, sizeof(float) * 3);
}

bool TransferXformBinaryRead(xform& x, StreamReadTransfer& transfer)
{
    return transfer.ReadBytes(&x.t, sizeof(float) * 3) && transfer.ReadBytes(&x.q, sizeof(float) * 4) &&
           transfer.ReadBytes(&x.s, sizeof(float) * 3);
}

void TransferAvatarStateBlob(const AvatarState& state, BlobWriter& writer)
{
    writer.BeginAllocation(sizeof(AvatarState), alignof(AvatarState));
    WriteXformBlob(writer, state.m_AvatarX);
    WriteXformBlob(writer, state.m_LeftFootX);
    WriteXformBlob(writer, state.m_RightFootX);
    writer.AlignCurrentAllocation(16);
    writer.Write(&state.m_Pivot, sizeof(float4));
    writer.AlignCurrentAllocation(4);
    writer.Write(&state.m_PivotWeight, sizeof(float));
    const uint8_t flags[2] = {static_cast<uint8_t>(state.m_FirstEvaluation ? 1 : 0), static_cast<uint8_t>(state.m_SkeletonPoseReady ? 1 : 0)};
    writer.Write(flags, sizeof(flags));
    writer.EndAllocation();
}
}
