#pragma once
// Decoders of single 4x4 ETC1/ETC2 colour blocks and EAC 8-bit value blocks. Each writes a
// 4x4 RGBA image, row by row; the blocks are big-endian 64-bit words.
#include <cstdint>

using EtcPixels = uint8_t[16][4];

enum class EtcAlphaMode
{
    Opaque,       // ETC1 / ETC2 RGB: every texel opaque
    Punchthrough, // ETC2 RGB A1: the block's opaque bit may make texels transparent
};

uint64_t ReadBigEndianBlock(const uint8_t* bytes);
void DecodeEtcColorBlock(uint64_t block, EtcAlphaMode mode, EtcPixels& out);
// Writes the decoded values into channel `channel` of every texel.
void DecodeEacValueBlock(uint64_t block, int channel, EtcPixels& out);
