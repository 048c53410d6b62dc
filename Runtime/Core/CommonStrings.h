#pragma once
// The block of common strings compiled into the program. Type trees store names found here as
// offsets into the block, so its content and order are part of the file format.
#include <cstddef>
#include <cstdint>

// 108 zero-terminated strings (107 names, then the empty string), 1,153 bytes.
inline constexpr size_t kCommonStringBlockSize = 1153;
inline constexpr size_t kCommonStringCount = 108;
extern const char kCommonStringBlock[kCommonStringBlockSize];

inline const char* GetCommonStringBlockStart() { return kCommonStringBlock; }
// Just past the final empty string.
inline const char* GetCommonStringBlockEnd() { return kCommonStringBlock + kCommonStringBlockSize; }
inline bool IsCommonString(const char* p) { return p >= GetCommonStringBlockStart() && p < GetCommonStringBlockEnd(); }
inline const char* GetEmptyCommonString() { return kCommonStringBlock + kCommonStringBlockSize - 1; }

// Byte offset of a common string inside the block.
inline uint32_t GetCommonStringOffset(const char* p) { return static_cast<uint32_t>(p - kCommonStringBlock); }

// The common type names the transfers use, in a fixed order; the first is the start of the block.
enum CommonTypeName
{
    kCommonType_AABB, kCommonType_Empty, kCommonType_Array, kCommonType_bool, kCommonType_char, kCommonType_ColorRGBA,
    kCommonType_double, kCommonType_first, kCommonType_float, kCommonType_int, kCommonType_map, kCommonType_pair,
    kCommonType_PPtrMaterial, kCommonType_PPtrObject, kCommonType_PPtrSprite, kCommonType_Quaternionf, kCommonType_Rectf,
    kCommonType_RectInt, kCommonType_second, kCommonType_set, kCommonType_SInt16, kCommonType_SInt32, kCommonType_SInt64,
    kCommonType_SInt8, kCommonType_staticvector, kCommonType_string, kCommonType_UInt16, kCommonType_UInt32,
    kCommonType_UInt64, kCommonType_UInt8, kCommonType_unsigned_int, kCommonType_vector, kCommonType_Vector2f,
    kCommonType_Vector3f, kCommonType_Vector4f, kCommonTypeNameCount
};
extern const char* const kCommonTypeNames[kCommonTypeNameCount];

// 32-bit FNV-1a over the bytes, without the terminator.
uint32_t CommonStringHash(const char* text, size_t length);

// The common string with the same text, or null. A pointer already inside the block comes back
// unchanged without hashing (even one into the middle of a string). Before the table exists
// (and after its clean-up) nothing is found.
const char* FindCommonString(const char* text);
const char* FindCommonString(const char* text, size_t length);

// The lookup table's life: built at start-up before any name is assigned, freed at shutdown.
void CommonStringTableInitialize();
void CommonStringTableCleanup();
