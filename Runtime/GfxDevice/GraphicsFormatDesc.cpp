#include "Runtime/GfxDevice/GraphicsFormatDesc.h"

#include <algorithm>

namespace
{
// {block size, block width, height, depth, swizzle, colour components, alpha components, flags, name}
constexpr GraphicsFormatDesc kDescs[kGraphicsFormatCount] = {
    {0, 0, 0, 0, {4, 4, 4, 5}, 0, 0, 0, "None"}, // 0
    {1, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x1C, "R8 sRGB"}, // 1
    {2, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x1C, "RG8 sRGB"}, // 2
    {3, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x1C, "RGB8 sRGB"}, // 3
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x101C, "RGBA8 sRGB"}, // 4
    {1, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x18, "R8 UNorm"}, // 5
    {2, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x18, "RG8 UNorm"}, // 6
    {3, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x18, "RGB8 UNorm"}, // 7
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x1018, "RGBA8 UNorm"}, // 8
    {1, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x28, "R8 SNorm"}, // 9
    {2, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x28, "RG8 SNorm"}, // 10
    {3, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x28, "RGB8 SNorm"}, // 11
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x28, "RGBA8 SNorm"}, // 12
    {1, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x50, "R8 UInt"}, // 13
    {2, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x50, "RG8 UInt"}, // 14
    {3, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x50, "RGB8 UInt"}, // 15
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x50, "RGBA8 UInt"}, // 16
    {1, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x60, "R8 SInt"}, // 17
    {2, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x60, "RG8 SInt"}, // 18
    {3, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x60, "RGB8 SInt"}, // 19
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x60, "RGBA8 SInt"}, // 20
    {2, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x18, "R16 UNorm"}, // 21
    {4, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x18, "RG16 UNorm"}, // 22
    {6, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x18, "RGB16 UNorm"}, // 23
    {8, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x18, "RGBA16 UNorm"}, // 24
    {2, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x28, "R16 SNorm"}, // 25
    {4, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x28, "RG16 SNorm"}, // 26
    {6, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x28, "RGB16 SNorm"}, // 27
    {8, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x28, "RGBA16 SNorm"}, // 28
    {2, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x50, "R16 UInt"}, // 29
    {4, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x50, "RG16 UInt"}, // 30
    {6, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x50, "RGB16 UInt"}, // 31
    {8, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x50, "RGBA16 UInt"}, // 32
    {2, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x60, "R16 SInt"}, // 33
    {4, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x60, "RG16 SInt"}, // 34
    {6, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x60, "RGB16 SInt"}, // 35
    {8, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x60, "RGBA16 SInt"}, // 36
    {4, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x50, "R32 UInt"}, // 37
    {8, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x50, "RG32 UInt"}, // 38
    {12, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x50, "RGB32 UInt"}, // 39
    {16, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x50, "RGBA32 UInt"}, // 40
    {4, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0x60, "R32 SInt"}, // 41
    {8, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0x60, "RG32 SInt"}, // 42
    {12, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x60, "RGB32 SInt"}, // 43
    {16, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x60, "RGBA32 SInt"}, // 44
    {2, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0xA0, "R16 SFloat"}, // 45
    {4, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0xA0, "RG16 SFloat"}, // 46
    {6, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0xA0, "RGB16 SFloat"}, // 47
    {8, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x10A0, "RGBA16 SFloat"}, // 48
    {4, 1, 1, 1, {0, 4, 4, 5}, 1, 0, 0xA0, "R32 SFloat"}, // 49
    {8, 1, 1, 1, {0, 1, 4, 5}, 2, 0, 0xA0, "RG32 SFloat"}, // 50
    {12, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0xA0, "RGB32 SFloat"}, // 51
    {16, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x10A0, "RGBA32 SFloat"}, // 52
    {1, 1, 1, 1, {4, 4, 4, 0}, 1, 0, 0x18, "Luminance8 UNorm"}, // 53
    {1, 1, 1, 1, {4, 4, 4, 0}, 0, 1, 0x18, "Alpha8 UNorm"}, // 54
    {2, 1, 1, 1, {4, 4, 4, 0}, 0, 1, 0x18, "Alpha16 UNorm"}, // 55
    {3, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x1C, "BGR8 sRGB"}, // 56
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x101C, "BGRA8 sRGB"}, // 57
    {3, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x18, "BGR8 UNorm"}, // 58
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x18, "BGRA8 UNorm"}, // 59
    {3, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x28, "BGR8 SNorm"}, // 60
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x28, "BGRA8 SNorm"}, // 61
    {3, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x50, "BGR8 UInt"}, // 62
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x50, "BGRA8 UInt"}, // 63
    {3, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x60, "BGR8 SInt"}, // 64
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x60, "BGRA8 SInt"}, // 65
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x101A, "RGBA4 UNorm"}, // 66
    {2, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x101A, "BGRA4 UNorm"}, // 67
    {2, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x101A, "R5G6B5 UNorm"}, // 68
    {2, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x101A, "B5G6B5 UNorm"}, // 69
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x101A, "RGB5A1 UNorm"}, // 70
    {2, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x101A, "BGR5A1 UNorm"}, // 71
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x101A, "A1RGB5 UNorm"}, // 72
    {4, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x92, "RGB9E5 UFloat"}, // 73
    {4, 1, 1, 1, {0, 1, 2, 5}, 3, 0, 0x92, "RG11B10 UFloat"}, // 74
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x1A, "RGB10A2 UNorm"}, // 75
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x52, "RGB10A2 UInt"}, // 76
    {4, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x62, "RGB10A2 SInt"}, // 77
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x1A, "BGR10A2 UNorm"}, // 78
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x52, "BGR10A2 UInt"}, // 79
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x62, "BGR10A2 SInt"}, // 80
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x1E, "BGR10A2XR sRGB"}, // 81
    {4, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x1A, "BGR10A2XR UNorm"}, // 82
    {4, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x1E, "BGR10XR sRGB"}, // 83
    {4, 1, 1, 1, {2, 1, 0, 5}, 3, 0, 0x1A, "BGR10XR UNorm"}, // 84
    {8, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x1E, "BGRA10XR sRGB"}, // 85
    {8, 1, 1, 1, {2, 1, 0, 3}, 3, 1, 0x1A, "BGRA10XR UNorm"}, // 86
    {4, 1, 1, 1, {3, 0, 1, 2}, 3, 1, 0x1C, "ARGB8 sRGB"}, // 87
    {4, 1, 1, 1, {3, 0, 1, 2}, 3, 1, 0x18, "ARGB8 UNorm"}, // 88
    {16, 1, 1, 1, {3, 0, 1, 2}, 3, 1, 0xA0, "ARGB32 SFloat"}, // 89
    {2, 1, 1, 1, {0, 1, 2, 3}, 1, 0, 0x10A, "D16 UNorm"}, // 90
    {3, 1, 1, 1, {0, 1, 2, 3}, 1, 0, 0x10A, "D24 UNorm"}, // 91
    {4, 1, 1, 1, {0, 1, 2, 3}, 2, 0, 0x30A, "D24 UNorm S8 UInt"}, // 92
    {4, 1, 1, 1, {0, 1, 2, 3}, 1, 0, 0x182, "D32 SFloat"}, // 93
    {8, 1, 1, 1, {0, 1, 2, 3}, 2, 0, 0x382, "D32 SFloat S8 UInt"}, // 94
    {1, 1, 1, 1, {0, 1, 2, 3}, 1, 0, 0x242, "S8 UInt"}, // 95
    {8, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x1D, "RGB Compressed DXT1 sRGB"}, // 96
    {8, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x19, "RGB Compressed DXT1 UNorm"}, // 97
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed DXT3 sRGB"}, // 98
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed DXT3 UNorm"}, // 99
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed DXT5 sRGB"}, // 100
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed DXT5 UNorm"}, // 101
    {8, 4, 4, 1, {0, 4, 4, 5}, 1, 0, 0x19, "R Compressed BC4 UNorm"}, // 102
    {8, 4, 4, 1, {0, 4, 4, 5}, 1, 0, 0x29, "R Compressed BC4 SNorm"}, // 103
    {16, 4, 4, 1, {0, 1, 4, 5}, 2, 0, 0x19, "RG Compressed BC5 UNorm"}, // 104
    {16, 4, 4, 1, {0, 1, 4, 5}, 2, 0, 0x29, "RG Compressed BC5 SNorm"}, // 105
    {16, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x91, "RGB Compressed BC6H UFloat"}, // 106
    {16, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0xA1, "RGB Compressed BC6H SFloat"}, // 107
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed BC7 sRGB"}, // 108
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed BC7 UNorm"}, // 109
    {32, 16, 8, 1, {0, 1, 2, 5}, 3, 0, 0x41D, "RGB Compressed PVRTC 2BPP sRGB"}, // 110
    {32, 16, 8, 1, {0, 1, 2, 5}, 3, 0, 0x419, "RGB Compressed PVRTC 2BPP UNorm"}, // 111
    {32, 8, 8, 1, {0, 1, 2, 5}, 3, 0, 0x41D, "RGB Compressed PVRTC 4BPP sRGB"}, // 112
    {32, 8, 8, 1, {0, 1, 2, 5}, 3, 0, 0x419, "RGB Compressed PVRTC 4BPP UNorm"}, // 113
    {32, 16, 8, 1, {0, 1, 2, 3}, 3, 1, 0x41D, "RGBA Compressed PVRTC 2BPP sRGB"}, // 114
    {32, 16, 8, 1, {0, 1, 2, 3}, 3, 1, 0x419, "RGBA Compressed PVRTC 2BPP UNorm"}, // 115
    {32, 8, 8, 1, {0, 1, 2, 3}, 3, 1, 0x41D, "RGBA Compressed PVRTC 4BPP sRGB"}, // 116
    {32, 8, 8, 1, {0, 1, 2, 3}, 3, 1, 0x419, "RGBA Compressed PVRTC 4BPP UNorm"}, // 117
    {8, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x419, "RGB Compressed ETC UNorm"}, // 118
    {8, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x41D, "RGB Compressed ETC2 sRGB"}, // 119
    {8, 4, 4, 1, {0, 1, 2, 5}, 3, 0, 0x419, "RGB Compressed ETC2 UNorm"}, // 120
    {8, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x41D, "RGBA Compressed ETC2 punchthrough sRGB"}, // 121
    {8, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x419, "RGBA Compressed ETC2 punchthrough UNorm"}, // 122
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x41D, "RGBA Compressed ETC2 sRGB"}, // 123
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x419, "RGBA Compressed ETC2 UNorm"}, // 124
    {8, 4, 4, 1, {0, 4, 4, 5}, 1, 0, 0x419, "R Compressed EAC UNorm"}, // 125
    {8, 4, 4, 1, {0, 4, 4, 5}, 1, 0, 0x429, "R Compressed EAC SNorm"}, // 126
    {16, 4, 4, 1, {0, 1, 4, 5}, 2, 0, 0x419, "RG Compressed EAC UNorm"}, // 127
    {16, 4, 4, 1, {0, 1, 4, 5}, 2, 0, 0x429, "RG Compressed EAC SNorm"}, // 128
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC4X4 sRGB"}, // 129
    {16, 4, 4, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC4X4 UNorm"}, // 130
    {16, 5, 5, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC5X5 sRGB"}, // 131
    {16, 5, 5, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC5X5 UNorm"}, // 132
    {16, 6, 6, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC6X6 sRGB"}, // 133
    {16, 6, 6, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC6X6 UNorm"}, // 134
    {16, 8, 8, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC8X8 sRGB"}, // 135
    {16, 8, 8, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC8X8 UNorm"}, // 136
    {16, 10, 10, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC10X10 sRGB"}, // 137
    {16, 10, 10, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC10X10 UNorm"}, // 138
    {16, 12, 12, 1, {0, 1, 2, 3}, 3, 1, 0x1D, "RGBA Compressed ASTC12X12 sRGB"}, // 139
    {16, 12, 12, 1, {0, 1, 2, 3}, 3, 1, 0x19, "RGBA Compressed ASTC12X12 UNorm"}, // 140
    {2, 2, 2, 2, {4, 4, 4, 5}, 3, 0, 0, "YUV"}, // 141
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x1A, "RGBA4 UNorm"}, // 142
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x1A, "RGBA4 UNorm"}, // 143
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x11A, "RGBA4"}, // 144
    {2, 1, 1, 1, {0, 1, 2, 3}, 3, 1, 0x11A, "RGBA4"}, // 145
    {2, 2, 2, 2, {4, 4, 4, 5}, 3, 0, 0, "YUV"}, // 146
};
}

const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format)
{
    if (format < 0 || format >= kGraphicsFormatCount)
        return kDescs[kFormatNone];
    return kDescs[format];
}

bool IsCompressedGraphicsFormat(GraphicsFormat format)
{
    return (GetGraphicsFormatDesc(format).flags & kFormatFlagCompressed) != 0;
}

uint32_t GetLargestBlockDimension(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    if ((desc.flags & kFormatFlagCompressed) == 0)
        return 1;
    return std::max({desc.blockWidth, desc.blockHeight, desc.blockDepth});
}

size_t GraphicsFormatImageSize(uint32_t width, uint32_t height, GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint32_t blockWidth = std::max<uint32_t>(desc.blockWidth, 1);
    const uint32_t blockHeight = std::max<uint32_t>(desc.blockHeight, 1);
    const size_t blocksX = std::max<size_t>((static_cast<size_t>(width) + blockWidth - 1) / blockWidth, 1);
    const size_t blocksY = std::max<size_t>((static_cast<size_t>(height) + blockHeight - 1) / blockHeight, 1);
    return blocksX * blocksY * desc.blockSize;
}

size_t GraphicsFormatVolumeSize(uint32_t width, uint32_t height, uint32_t depth, GraphicsFormat format)
{
    return GraphicsFormatImageSize(width, height, format) * depth;
}
