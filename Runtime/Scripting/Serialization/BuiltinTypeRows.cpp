/*
 * Describes how each built-in managed type is stored: number leaves are combined into composite
 * forms, and one constant table ties each managed class to its form, its size and its way of being
 * copied. GetBuiltinTypeRow gives out table rows by index, and the readers then walk a row's form,
 * using ValueFormSize to step through the value's memory. Everything here is constant data that
 * refers to itself by pointer, so nothing has to be set up before use and the returned references
 * stay valid for the whole run.
 */
#include "Runtime/Scripting/Serialization/BuiltinTypeRows.h"

#include "Runtime/Scripting/Serialization/TransferCommands.h"

namespace
{
// A leaf has no children, and childCount 0 is what makes readers and ValueFormSize use its size.
// Only the types narrower than four bytes below ask for alignment after their data; that padding
// belongs to the stream and is not part of size.
constexpr ValueForm Leaf(const char* type, int32_t size, bool align = false)
{
    return {type, size, 0, false, align, nullptr, 0, -1};
}

constexpr ValueForm kInt = Leaf("int", 4);
constexpr ValueForm kUInt = Leaf("unsigned int", 4);
constexpr ValueForm kFloat = Leaf("float", 4);
constexpr ValueForm kSInt64 = Leaf("SInt64", 8);
constexpr ValueForm kUInt64 = Leaf("UInt64", 8);
constexpr ValueForm kDouble = Leaf("double", 8);
constexpr ValueForm kUInt8 = Leaf("UInt8", 1, true);
constexpr ValueForm kSInt8 = Leaf("SInt8", 1, true);
constexpr ValueForm kSInt16 = Leaf("SInt16", 2, true);
constexpr ValueForm kUInt16 = Leaf("UInt16", 2, true);

constexpr ValueFormChild kXY[] = {{"x", &kFloat, 0}, {"y", &kFloat, 0}};
constexpr ValueFormChild kXYZ[] = {{"x", &kFloat, 0}, {"y", &kFloat, 0}, {"z", &kFloat, 0}};
constexpr ValueFormChild kXYZW[] = {{"x", &kFloat, 0}, {"y", &kFloat, 0}, {"z", &kFloat, 0}, {"w", &kFloat, 0}};
constexpr ValueFormChild kIntXY[] = {{"x", &kInt, 0}, {"y", &kInt, 0}};
constexpr ValueFormChild kIntXYZ[] = {{"x", &kInt, 0}, {"y", &kInt, 0}, {"z", &kInt, 0}};
constexpr ValueFormChild kRGBA[] = {{"r", &kFloat, 1}, {"g", &kFloat, 1}, {"b", &kFloat, 1}, {"a", &kFloat, 1}};
// The four colour bytes are stored as one unsigned int, so this form has a single child where the
// float colour has four.
constexpr ValueFormChild kRGBA32[] = {{"rgba", &kUInt, 1}};
constexpr ValueFormChild kRectF[] = {{"x", &kFloat, 0}, {"y", &kFloat, 0}, {"width", &kFloat, 0}, {"height", &kFloat, 0}};
constexpr ValueFormChild kRectI[] = {{"x", &kInt, 0}, {"y", &kInt, 0}, {"width", &kInt, 0}, {"height", &kInt, 0}};
constexpr ValueFormChild kBits[] = {{"m_Bits", &kUInt, 0x400001}};
constexpr ValueFormChild kId[] = {{"id", &kInt, 0}};
// Named row by row, the stored order. In memory the columns come first, so e01 is the second
// stored float (byte 4) but the fifth in memory (byte 16), and CopyRowValues has to reorder
// between the two.
constexpr ValueFormChild kMatrixChildren[] = {
    {"e00", &kFloat, 0}, {"e01", &kFloat, 0}, {"e02", &kFloat, 0}, {"e03", &kFloat, 0},
    {"e10", &kFloat, 0}, {"e11", &kFloat, 0}, {"e12", &kFloat, 0}, {"e13", &kFloat, 0},
    {"e20", &kFloat, 0}, {"e21", &kFloat, 0}, {"e22", &kFloat, 0}, {"e23", &kFloat, 0},
    {"e30", &kFloat, 0}, {"e31", &kFloat, 0}, {"e32", &kFloat, 0}, {"e33", &kFloat, 0}};

// Composites give size 0 because ValueFormSize adds up the children instead, here 4 + 4 = 8.
constexpr ValueForm kVector2f = {"Vector2f", 0, 0, true, false, kXY, 2, -1};
constexpr ValueForm kVector3f = {"Vector3f", 0, 0, true, false, kXYZ, 3, -1};
constexpr ValueForm kVector4f = {"Vector4f", 0, 0, true, false, kXYZW, 4, -1};
constexpr ValueForm kQuaternionf = {"Quaternionf", 0, 0, true, false, kXYZW, 4, -1};
constexpr ValueForm kInt2 = {"int2_storage", 0, 0, true, false, kIntXY, 2, -1};
constexpr ValueForm kInt3 = {"int3_storage", 0, 0, true, false, kIntXYZ, 3, -1};
constexpr ValueForm kColorF = {"ColorRGBA", 0, 0, true, false, kRGBA, 4, -1};
// Shares its type name with kColorF; the version and the children tell the two stored forms apart.
constexpr ValueForm kColor32 = {"ColorRGBA", 0, 2, false, false, kRGBA32, 1, -1};
constexpr ValueForm kRectf = {"Rectf", 0, 2, false, false, kRectF, 4, -1};
constexpr ValueForm kRectInt = {"RectInt", 0, 0, false, false, kRectI, 4, -1};
constexpr ValueFormChild kAABBChildren[] = {{"m_Center", &kVector3f, 0}, {"m_Extent", &kVector3f, 0}};
constexpr ValueForm kAABB = {"AABB", 0, 0, false, false, kAABBChildren, 2, -1};
constexpr ValueFormChild kBoundsIntChildren[] = {{"m_Position", &kInt3, 0}, {"m_Size", &kInt3, 0}};
constexpr ValueForm kBoundsInt = {"BoundsInt", 0, 0, false, false, kBoundsIntChildren, 2, -1};
constexpr ValueForm kMatrix4x4f = {"Matrix4x4f", 0, 0, false, false, kMatrixChildren, 16, -1};
constexpr ValueForm kBitField = {"BitField", 0, 2, false, false, kBits, 1, -1};
// Stored under the type name "string" yet holding one int: the 0 at the end makes the node align
// after child 0, its id. The real string form below has no children.
constexpr ValueForm kPropertyName = {"string", 0, 0, false, false, kId, 1, 0};
// No size and no children, so ValueFormSize gives 0 for it. Strings need their own branch in the
// readers; the same holds for the curve, gradient and style forms, which have their own transfer
// functions.
constexpr ValueForm kStringForm = {"string", 0, 0, false, false, nullptr, 0, -1};
constexpr ValueFormChild kOffsetChildren[] = {
    {"m_Left", &kInt, 0}, {"m_Right", &kInt, 0}, {"m_Top", &kInt, 0}, {"m_Bottom", &kInt, 0}};
// Four ints, 16 bytes, matching the native record and not the managed field, whose row size of 8
// is that of the reference.
constexpr ValueForm kRectOffset = {"RectOffset", 0, 0, false, false, kOffsetChildren, 4, -1};
constexpr ValueForm kCurve = {"AnimationCurve", 0, 2, false, false, nullptr, 0, -1};
constexpr ValueForm kGradient = {"Gradient", 0, 2, false, false, nullptr, 0, -1};
constexpr ValueForm kGUIStyleForm = {"GUIStyle", 0, 0, false, false, nullptr, 0, -1};

using enum RowStorage;
// The order must match BuiltinRowIndex and the storage column must agree with BuiltinRowStorage,
// since templates pick their code from the index while CopyRowValues gets the row. Matrix4x4, for
// example, is entry 19 in both. A missing entry would still compile and leave a zeroed row at the
// end, so kBuiltinTypeRowCount has to change along with the list.
constexpr BuiltinTypeRow kRows[kBuiltinTypeRowCount] = {
    {"System", "Int32", 0, true, 0, kPlain, 4, &kInt},
    {"System", "Boolean", kManagedBoolByteFlag, true, 0, kBool, 1, &kUInt8},
    {"System", "Single", 0, true, 0, kPlain, 4, &kFloat},
    {"System", "String", 0, false, 0, kString, 8, &kStringForm},
    {"OrvanEngine", "Vector3", 0, false, 0, kPlain, 12, &kVector3f},
    {"OrvanEngine", "Vector3Int", 0, false, 0, kPlain, 12, &kInt3},
    {"OrvanEngine", "Vector2", 0, false, 0, kPlain, 8, &kVector2f},
    {"OrvanEngine", "Vector2Int", 0, false, 0, kPlain, 8, &kInt2},
    {"OrvanEngine", "Quaternion", 0, false, 0, kPlain, 16, &kQuaternionf},
    {"OrvanEngine", "Color", 0, false, 0, kPlain, 16, &kColorF},
    {"OrvanEngine", "Bounds", 0, false, 0, kPlain, 24, &kAABB},
    {"OrvanEngine", "BoundsInt", 0, false, 0, kPlain, 24, &kBoundsInt},
    {"System", "Byte", 0, true, 0, kPlain, 1, &kUInt8},
    {"System", "Int16", 0, true, 0, kPlain, 2, &kSInt16},
    {"System", "Int64", 0, true, 0, kPlain, 8, &kSInt64},
    {"System", "Char", kManagedCharFlag, true, 0, kPlain, 2, &kUInt16},
    {"OrvanEngine", "Vector4", 0, false, 0, kPlain, 16, &kVector4f},
    {"OrvanEngine", "Rect", 0, false, 0, kPlain, 16, &kRectf},
    {"OrvanEngine", "RectInt", 0, false, 0, kPlain, 16, &kRectInt},
    {"OrvanEngine", "Matrix4x4", 0, false, 0, kMatrix, 64, &kMatrix4x4f},
    {"OrvanEngine", "Color32", 0, false, 0, kPlain, 4, &kColor32},
    {"OrvanEngine", "LayerMask", 0, false, 0, kPlain, 4, &kBitField},
    {"OrvanEngine", "PropertyName", 0, false, 0, kPlain, 4, &kPropertyName},
    {"OrvanEngine", "AnimationCurve", 0, false, 0, kNativeRecord, 8, &kCurve},
    {"OrvanEngine", "Gradient", 0, false, 0, kNativeRecord, 8, &kGradient},
    {"OrvanEngine", "RectOffset", 0, false, 0, kNativeRecord, 8, &kRectOffset},
    {"System", "SByte", 0, true, 0, kPlain, 1, &kSInt8},
    {"System", "UInt16", 0, true, 0, kPlain, 2, &kUInt16},
    {"System", "UInt32", 0, true, 0, kPlain, 4, &kUInt},
    {"System", "UInt64", 0, true, 0, kPlain, 8, &kUInt64},
    {"System", "Double", 0, true, 0, kPlain, 8, &kDouble},
    // Its class comes from the immediate-mode GUI module; the backgrounds and the font are references.
    {"OrvanEngine", "GUIStyle", 0, false, 1, kNativeRecord, 8, &kGUIStyleForm},
};
}

// The index is not checked; it must lie from 0 to kBuiltinTypeRowCount - 1.
const BuiltinTypeRow& GetBuiltinTypeRow(int row)
{
    return kRows[row];
}

// Recurses down to the leaves: the bounds form is two vectors of three floats, 2 * 12 = 24, which
// equals its row size. No padding is added, which is right because the leaves inside composites
// are all four bytes wide.
int32_t ValueFormSize(const ValueForm& form)
{
    if (form.childCount == 0)
        return form.size;
    int32_t size = 0;
    for (int32_t i = 0; i < form.childCount; ++i)
        size += ValueFormSize(*form.children[i].form);
    return size;
}
