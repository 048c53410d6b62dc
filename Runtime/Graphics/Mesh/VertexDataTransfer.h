#pragma once
// Stored form of vertex data (version 2): "m_VertexCount" (unsigned int), "m_Channels" (a vector of
// {stream, offset, format, dimension} bytes, always 14 when written), then "m_DataSize": the byte
// count and the bytes of the block, each padded to 4. A read checks every channel (stream below 4,
// format 12 or less, dimension 4 or less) and the byte count against the layout (or 0, for bytes
// kept elsewhere); data that fails either is logged and read as empty vertex data.
#include "Runtime/GfxDevice/VertexData.h"

class ConvertingReadTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

inline constexpr int kVertexDataVersion = 2;

void TransferVertexData(StreamWriteTransfer& transfer, VertexData& data);
// False when the stream itself is damaged; a layout that fails the checks still answers true.
bool TransferVertexData(StreamReadTransfer& transfer, VertexData& data);
// The field "name" of type "VertexData" (version 2) with its three children.
void TransferVertexData(TypeTreeBuilderTransfer& transfer, VertexData& data, const char* name, uint32_t metaFlags);
// The field "name" read by its stored type tree; an absent field keeps the data as it is. Float
// channels of data stored in the other byte order are reversed. Version 1 stored the channels in an
// older order (or as a mask of it, packed in default formats) with the tangent last; such data is
// placed in channel order.
void TransferVertexData(ConvertingReadTransfer& transfer, VertexData& data, const char* name);
