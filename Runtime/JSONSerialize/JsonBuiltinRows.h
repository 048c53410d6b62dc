/*
 * Maps row indices of the built-in table to Row types at compile time, so the generic functions at
 * the end read or write a value or an array without a run-time switch. ReadValue and ReadValues
 * hand a JSON node to the row's Content, which converts it or pulls members from it by name. Write
 * goes the other way and, for values with members, opens a field and adds them inside. Most such
 * rows share code through FlatRow and PairRow. The rows keep no state: everything passes through
 * the reader, the writer and the value.
 */
#pragma once
// The JSON form of each built-in managed value type, by row of the built-in table: its serialized type name, the
// value as it lies in memory, how a JSON node fills it (Content, with the node current) and how it is written.
#include <cstdint>

#include "Runtime/JSONSerialize/JsonReadSteps.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Scripting/Serialization/BuiltinTypeRows.h"

namespace jsonrows
{
// A plain aggregate: the elements lie one after the other, so Values<float, 3> takes 12 bytes, and
// Value{} sets them all to zero.
template<class T, int N>
struct Values
{
    T v[N];
};

// A scalar: one conversion and one writer.
#define ORVAN_JSON_SCALAR_ROW(RowIndex, CType, TypeName, ContentExpr, WriteFunction)                              \
    template<>                                                                                                     \
    struct Row<RowIndex>                                                                                           \
    {                                                                                                              \
        using Value = CType;                                                                                       \
        static constexpr const char* kTypeName = TypeName;                                                         \
        static void Content(JsonReadTransfer& reader, const JsonValue& node, Value& value)                         \
        {                                                                                                          \
            (void)reader;                                                                                          \
            ContentExpr;                                                                                           \
        }                                                                                                          \
        static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)         \
        {                                                                                                          \
            WriteFunction(writer, &value, name, flags);                                                            \
        }                                                                                                          \
    };

// Declared but not defined, so using an index without a specialization fails to compile.
template<int Index>
struct Row;

// The 8-bit and 16-bit rows cast the result of a wider conversion, which keeps its low bits: if
// JsonToInt yields 300, the SByte row stores 44. Boolean and Byte share one form, as do Char and
// UInt16. The 64-bit and string conversions fill the value by reference instead of returning it.
ORVAN_JSON_SCALAR_ROW(kRowInt32, int32_t, "int", value = JsonToInt(node), JsonWriteInt32Field)
ORVAN_JSON_SCALAR_ROW(kRowBoolean, uint8_t, "UInt8",
    value = static_cast<uint8_t>(JsonToUInt(node, reader.EffectiveFlags(), true)), JsonWriteUInt8Field)
ORVAN_JSON_SCALAR_ROW(kRowSingle, float, "float", value = JsonToFloat(node), JsonWriteFloatField)
ORVAN_JSON_SCALAR_ROW(kRowByte, uint8_t, "UInt8",
    value = static_cast<uint8_t>(JsonToUInt(node, reader.EffectiveFlags(), true)), JsonWriteUInt8Field)
ORVAN_JSON_SCALAR_ROW(kRowInt16, int16_t, "SInt16", value = static_cast<int16_t>(JsonToInt(node)), JsonWriteInt16Field)
ORVAN_JSON_SCALAR_ROW(kRowInt64, int64_t, "SInt64", JsonToInt64(node, reader.EffectiveFlags(), value), JsonWriteInt64Field)
ORVAN_JSON_SCALAR_ROW(kRowChar, uint16_t, "UInt16",
    value = static_cast<uint16_t>(JsonToUInt(node, reader.EffectiveFlags(), false)), JsonWriteUInt16Field)
ORVAN_JSON_SCALAR_ROW(kRowSByte, int8_t, "SInt8", value = static_cast<int8_t>(JsonToInt(node)), JsonWriteInt8Field)
ORVAN_JSON_SCALAR_ROW(kRowUInt16, uint16_t, "UInt16",
    value = static_cast<uint16_t>(JsonToUInt(node, reader.EffectiveFlags(), false)), JsonWriteUInt16Field)
ORVAN_JSON_SCALAR_ROW(kRowUInt32, uint32_t, "unsigned int", value = JsonToUInt(node, reader.EffectiveFlags(), false),
    JsonWriteUInt32Field)
ORVAN_JSON_SCALAR_ROW(kRowUInt64, uint64_t, "UInt64", JsonToUInt64(node, reader.EffectiveFlags(), value),
    JsonWriteUInt64Field)
ORVAN_JSON_SCALAR_ROW(kRowDouble, double, "double", value = JsonToDouble(node), JsonWriteDoubleField)
ORVAN_JSON_SCALAR_ROW(kRowString, core::string, "string", JsonToString(node, value), JsonWriteStringField)

#undef ORVAN_JSON_SCALAR_ROW

// Values with members: each member is read by its own step from the current object.
template<class T, int N>
struct MemberRow
{
    using Value = Values<T, N>;
    // Overloads on the member type choose the step, so FlatRow and PairRow can loop over members
    // without naming their type. A row with another member type needs a new read and write
    // overload here.
    static void ReadMember(JsonReadTransfer& reader, float& value, const char* name) { JsonReadFloat(reader, value, name); }
    static void ReadMember(JsonReadTransfer& reader, int32_t& value, const char* name) { JsonReadInt(reader, value, name); }
    static void ReadMember(JsonReadTransfer& reader, uint8_t& value, const char* name) { JsonReadUInt8(reader, value, name); }
    static void WriteMember(JsonWriteTransfer& writer, const float& value, const char* name)
    {
        JsonWriteFloatField(writer, &value, name, 0);
    }
    static void WriteMember(JsonWriteTransfer& writer, const int32_t& value, const char* name)
    {
        JsonWriteInt32Field(writer, &value, name, 0);
    }
    static void WriteMember(JsonWriteTransfer& writer, const uint8_t& value, const char* name)
    {
        JsonWriteUInt8Field(writer, &value, name, 0);
    }
};

// The order is the memory order: name i belongs to v[i]. These arrays are template arguments, so
// they need static storage.
inline constexpr const char* kXY[] = {"x", "y"};
inline constexpr const char* kXYZ[] = {"x", "y", "z"};
inline constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
inline constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
inline constexpr const char* kRectMembers[] = {"x", "y", "width", "height"};

// A flat value of N members of one type, named by Names, with an optional leading version.
template<class T, int N, const char* const* Names, const char* TypeName, int Version = 0>
struct FlatRow : MemberRow<T, N>
{
    using Base = MemberRow<T, N>;
    using typename Base::Value;
    static constexpr const char* kTypeName = TypeName;
    // The node goes unused because it is already the current object, in which the steps look up
    // the members by name.
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value)
    {
        for (int i = 0; i < N; ++i)
            Base::ReadMember(reader, value.v[i], Names[i]);
    }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        writer.WriteField(name, flags, [&](JsonValue&) {
            // The version goes in before the members. A Version of 0 writes none; of the flat rows
            // below, Rect alone sets one.
            if (Version != 0)
                writer.SerializedVersion(Version);
            for (int i = 0; i < N; ++i)
                Base::WriteMember(writer, value.v[i], Names[i]);
        });
    }
};

// A string literal cannot be a template argument of pointer type, so the type names are named
// arrays.
inline constexpr char kVector2f[] = "Vector2f";
inline constexpr char kVector3f[] = "Vector3f";
inline constexpr char kVector4f[] = "Vector4f";
inline constexpr char kQuaternionf[] = "Quaternionf";
inline constexpr char kColorRGBA[] = "ColorRGBA";
inline constexpr char kRectf[] = "Rectf";
inline constexpr char kRectInt[] = "RectInt";
inline constexpr char kInt2[] = "int2_storage";
inline constexpr char kInt3[] = "int3_storage";

template<> struct Row<kRowVector3> : FlatRow<float, 3, kXYZ, kVector3f> {};
template<> struct Row<kRowVector3Int> : FlatRow<int32_t, 3, kXYZ, kInt3> {};
template<> struct Row<kRowVector2> : FlatRow<float, 2, kXY, kVector2f> {};
template<> struct Row<kRowVector2Int> : FlatRow<int32_t, 2, kXY, kInt2> {};
template<> struct Row<kRowQuaternion> : FlatRow<float, 4, kXYZW, kQuaternionf> {};
template<> struct Row<kRowColor> : FlatRow<float, 4, kRGBA, kColorRGBA> {};
template<> struct Row<kRowVector4> : FlatRow<float, 4, kXYZW, kVector4f> {};
template<> struct Row<kRowRect> : FlatRow<float, 4, kRectMembers, kRectf, 2> {};
template<> struct Row<kRowRectInt> : FlatRow<int32_t, 4, kRectMembers, kRectInt> {};
// Bytes under the same type name and member names as the float colour: the row index, not the JSON
// names, tells the two apart.
template<> struct Row<kRowColor32> : FlatRow<uint8_t, 4, kRGBA, kColorRGBA> {};

// Two three-member halves (centre and extent, position and size).
template<class T, const char* TypeName, const char* HalfTypeName>
struct PairRow : MemberRow<T, 6>
{
    using Base = MemberRow<T, 6>;
    using typename Base::Value;
    static constexpr const char* kTypeName = TypeName;
    static constexpr const char* kHalves[2] = {nullptr, nullptr};
    // Each half is a nested object, read in a step of its own so that x, y and z are looked up in
    // the half and not in the outer object. Index half * 3 + i puts y of the second half into v[3
    // + 1] = v[4].
    static void ReadHalves(JsonReadTransfer& reader, Value& value, const char* first, const char* second)
    {
        const char* names[2] = {first, second};
        for (int half = 0; half < 2; ++half)
            reader.Step(HalfTypeName, names[half], 0, [&](const JsonValue&) {
                for (int i = 0; i < 3; ++i)
                    Base::ReadMember(reader, value.v[half * 3 + i], kXYZ[i]);
            });
    }
    // Mirrors ReadHalves with two fields inside an outer one. The caller's flags go to the outer
    // field; the halves and their members get 0.
    static void WriteHalves(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags,
        const char* first, const char* second)
    {
        const char* names[2] = {first, second};
        writer.WriteField(name, flags, [&](JsonValue&) {
            for (int half = 0; half < 2; ++half)
                writer.WriteField(names[half], 0, [&](JsonValue&) {
                    for (int i = 0; i < 3; ++i)
                        Base::WriteMember(writer, value.v[half * 3 + i], kXYZ[i]);
                });
        });
    }
};

inline constexpr char kAABB[] = "AABB";
inline constexpr char kBoundsInt[] = "BoundsInt";

// The centre lies in v[0] to v[2] and the extent in v[3] to v[5]. Content and Write are defined
// here and not in PairRow because the half names differ between its users.
template<>
struct Row<kRowBounds> : PairRow<float, kAABB, kVector3f>
{
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value)
    {
        ReadHalves(reader, value, "m_Center", "m_Extent");
    }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        WriteHalves(writer, value, name, flags, "m_Center", "m_Extent");
    }
};

template<>
struct Row<kRowBoundsInt> : PairRow<int32_t, kBoundsInt, kInt3>
{
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value)
    {
        // The half names must match those in Write, or written bounds would not be found again.
        ReadHalves(reader, value, "m_Position", "m_Size");
    }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        WriteHalves(writer, value, name, flags, "m_Position", "m_Size");
    }
};

// Held column by column: member eRC is element 4 * C + R.
template<>
struct Row<kRowMatrix4x4>
{
    using Value = Values<float, 16>;
    static constexpr const char* kTypeName = "Matrix4x4f";
    static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21",
        "e22", "e23", "e30", "e31", "e32", "e33"};
    // Turns the index of a name into a memory index, since kNames runs row by row. Index 6 is e12,
    // row 1 and column 2, and lives in element 4 * 2 + 1 = 9.
    static int Element(int member) { return 4 * (member % 4) + member / 4; }
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value)
    {
        // Write uses the same mapping; changing it in one of the two would scramble a matrix that
        // is written and read back.
        for (int i = 0; i < 16; ++i)
            JsonReadFloat(reader, value.v[Element(i)], kNames[i]);
    }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        writer.WriteField(name, flags, [&](JsonValue&) {
            for (int i = 0; i < 16; ++i)
                JsonWriteFloatField(writer, &value.v[Element(i)], kNames[i], 0);
        });
    }
};

// Version 1 data held only the low 16 bits: bit 5 set meant "everything above as well".
template<>
struct Row<kRowLayerMask>
{
    using Value = uint32_t;
    static constexpr const char* kTypeName = "BitField";
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value)
    {
        // The bits have to be read first, because the widening below tests them.
        JsonReadUInt32(reader, value, "m_Bits", 0x400001);
        // Version 1 data of 0x0021 has bit 5 set and becomes 0xFFFF0021, while 0x0001 stays as it
        // is.
        if (reader.GetStoredVersion() == 1 && (value & 0x20) != 0)
            value |= 0xFFFF0000u;
    }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        writer.WriteField(name, flags, [&](JsonValue&) {
            // Keeps the widening in Content away from newly written data: a mask of 0x20 stays
            // 0x20 when read back.
            writer.SerializedVersion(2);
            JsonWriteUInt32Field(writer, &value, "m_Bits", 0x400001);
        });
    }
};

template<>
struct Row<kRowPropertyName>
{
    using Value = int32_t;
    static constexpr const char* kTypeName = "string";
    // The value is held in JSON as an object with the int member "id", while the step gets the
    // type name "string".
    static void Content(JsonReadTransfer& reader, const JsonValue&, Value& value) { JsonReadInt(reader, value, "id"); }
    static void Write(JsonWriteTransfer& writer, const Value& value, const char* name, uint32_t flags)
    {
        writer.WriteField(name, flags, [&](JsonValue&) { JsonWriteInt32Field(writer, &value, "id", 0); });
    }
};

// Reads one value of the row under a member name with the step of its type.
template<class TRow>
void ReadValue(JsonReadTransfer& reader, typename TRow::Value& value, const char* name, uint32_t flags)
{
    // The step takes the row's type name along with the member name. The lambda passes on the node
    // it is given, so scalar rows convert it directly and rows with members read from inside it.
    reader.Step(TRow::kTypeName, name, flags, [&](const JsonValue& node) { TRow::Content(reader, node, value); });
}

// Reads an array of the row's values; new elements start at zero.
template<class TRow>
void ReadValues(JsonReadTransfer& reader, dynamic_array<typename TRow::Value>& values, const char* name, uint32_t flags)
{
    using Value = typename TRow::Value;
    // The first callback makes the start value of a new element. The second fills an element from
    // its node with the same Content that ReadValue uses, so single values and array elements
    // share one format.
    JsonReadVector(reader, values, name, flags, TRow::kTypeName, [] { return Value{}; },
        [&](const JsonValue& node, Value& value) { TRow::Content(reader, node, value); });
}

// Writes count values as a JSON array under the name; each element is written under "data".
template<class TRow>
void WriteValues(JsonWriteTransfer& writer, const typename TRow::Value* values, size_t count, const char* name,
    uint32_t flags)
{
    writer.WriteField(name, flags, [&](JsonValue& node) {
        // Set before the loop, so a count of 0 still gives an array, an empty one; values is not
        // touched then. The caller's flags apply to the array field, and the elements get 0.
        node.SetArray();
        for (size_t i = 0; i < count; ++i)
            TRow::Write(writer, values[i], "data", 0);
    });
}
}  // namespace jsonrows
