#pragma once
// The shader parameter names whose values the engine supplies itself: per-draw object matrices
// (table 0), built-in vectors (1), matrices (2) and textures (3). The property-name registry tags
// the indices of tables 1 to 3 with these bits.
#include <cstdint>

constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;
constexpr uint32_t kBuiltinTagMask = 0xC0000000u;

constexpr int kBuiltinObjectMatrixCount = 6;
constexpr int kBuiltinVectorCount = 121;
constexpr int kBuiltinMatrixCount = 21;
constexpr int kBuiltinTextureCount = 25;

// Builds the tables once; later calls do nothing.
void InitBuiltinParamNames();
void ReleaseBuiltinParamNames();

// True, and the index when asked, when the name or one of its aliases is in the table.
bool FindBuiltinObjectMatrix(const char* name, int32_t* outIndex = nullptr);
bool FindBuiltinVector(const char* name, int32_t* outIndex = nullptr);
bool FindBuiltinMatrix(const char* name, int32_t* outIndex = nullptr);
bool FindBuiltinTexture(const char* name, int32_t* outIndex = nullptr);

// Element count stored at a parameter index: the array length at an array's first index, else 1;
// 0 outside the table or before the tables are built.
int GetBuiltinVectorArraySize(int32_t index);
int GetBuiltinMatrixArraySize(int32_t index);

// The name at an index; "<noninit>" past the last index (negative indices included).
const char* GetBuiltinObjectMatrixName(int32_t index);
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);

// The sixteen per-instance properties the engine fills itself in instancing buffers. A row's
// index is its bit in the instancing code's built-in masks; a non-zero group size marks the first
// row of rows that may be written as one block.
struct BuiltinInstancedProperty
{
    const char* plainName;
    const char* arrayName;
    const char* declaredType;
    uint8_t groupSize;
};
constexpr int kBuiltinInstancedPropertyCount = 16;
extern const BuiltinInstancedProperty kBuiltinInstancedProperties[kBuiltinInstancedPropertyCount];
// The row whose array name this is, or -1.
int FindBuiltinInstancedProperty(const char* arrayName);
// A node's LOD fade as packed per instance: |f| and |f| quantised to sixteenths (at most 15/16).
void PackLODFade(float fade, float out[2]);
