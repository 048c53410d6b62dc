#pragma once
// The built-in managed types every kind's table has a row for, in table order, with their stored forms. The
// forms of the value types equal their memory layout, so they move as whole blocks (the matrix is stored row by
// row and held column by column).
#include <cstddef>
#include <cstdint>

// A node of a stored form: its type name, leaf size, children and marks.
struct ValueForm;
struct ValueFormChild
{
    const char* name;
    const ValueForm* form;
    uint32_t metaFlags;
};
struct ValueForm
{
    const char* typeName;
    int32_t size;   // leaves only
    int32_t version;   // 0: not set
    bool flow;
    bool alignAfter;   // the node itself aligns after its data
    const ValueFormChild* children;
    int32_t childCount;
    // A child index after which the node aligns (-1: none), for "id" then Align.
    int32_t alignAfterChild;
};

enum class RowStorage : uint8_t
{
    kPlain,        // the bytes of the value, in place
    kBool,         // one byte, held as 0 or 1 whatever byte was stored
    kMatrix,       // sixteen floats, transposed on the way
    kString,
    kNativeRecord, // a managed class over a native record (curve, gradient, offsets, style)
};

struct BuiltinTypeRow
{
    const char* ns;
    const char* name;
    uint32_t metaFlags;
    bool fixedBuffer;
    uint8_t hasReferences;
    RowStorage storage;
    int32_t size;   // bytes of one value in memory and in the stream
    const ValueForm* form;
};

inline constexpr int kBuiltinTypeRowCount = 32;
const BuiltinTypeRow& GetBuiltinTypeRow(int row);
// Bytes of a form's value in memory: its leaves back to back.
int32_t ValueFormSize(const ValueForm& form);

enum BuiltinRowIndex : int
{
    kRowInt32, kRowBoolean, kRowSingle, kRowString, kRowVector3, kRowVector3Int, kRowVector2, kRowVector2Int,
    kRowQuaternion, kRowColor, kRowBounds, kRowBoundsInt, kRowByte, kRowInt16, kRowInt64, kRowChar, kRowVector4,
    kRowRect, kRowRectInt, kRowMatrix4x4, kRowColor32, kRowLayerMask, kRowPropertyName, kRowAnimationCurve,
    kRowGradient, kRowRectOffset, kRowSByte, kRowUInt16, kRowUInt32, kRowUInt64, kRowDouble,
    kRowGUIStyle,
};

constexpr RowStorage BuiltinRowStorage(int row)
{
    switch (row)
    {
        case kRowBoolean: return RowStorage::kBool;
        case kRowString: return RowStorage::kString;
        case kRowMatrix4x4: return RowStorage::kMatrix;
        case kRowAnimationCurve:
        case kRowGradient:
        case kRowRectOffset:
        case kRowGUIStyle: return RowStorage::kNativeRecord;
        default: return RowStorage::kPlain;
    }
}
