#pragma once
// Typeless data: a raw byte block (texture or mesh bytes) stored as an int32 count, the bytes and
// zero padding to 4, and described in a type tree by one "TypelessData" array node (children
// "size" and "data") instead of a node per byte. It moves as one block in every kind and is never
// byte-reversed. Reading takes two steps, the count first so that the owner can allocate:
//
//     int32_t count = static_cast<int32_t>(m_Data.size());
//     TransferTypeless(transfer, "image data", count);
//     if (transfer.IsReading()) m_Data.resize_uninitialized(count);
//     TransferTypelessData(transfer, count, m_Data.data());
//
// A stored count that is negative or larger than the bytes left is refused with an error and read
// as 0, so no owner allocates for bytes that are not there.
#include <cstddef>
#include <cstdint>

class ConvertingReadTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

void TransferTypeless(StreamWriteTransfer& transfer, const char* name, int32_t& count, uint32_t metaFlags = 0);
void TransferTypelessData(StreamWriteTransfer& transfer, int32_t count, const void* source);

void TransferTypeless(StreamReadTransfer& transfer, const char* name, int32_t& count, uint32_t metaFlags = 0);
// Without a destination the bytes are skipped.
void TransferTypelessData(StreamReadTransfer& transfer, int32_t count, void* destination);

void TransferTypeless(TypeTreeBuilderTransfer& transfer, const char* name, int32_t& count, uint32_t metaFlags = 0);
void TransferTypelessData(TypeTreeBuilderTransfer& transfer, int32_t count, const void* data);

// 0 when the field is absent; leaves the reader just after the stored count.
void TransferTypeless(ConvertingReadTransfer& transfer, const char* name, int32_t& count, uint32_t metaFlags = 0);
void TransferTypelessData(ConvertingReadTransfer& transfer, int32_t count, void* destination);
