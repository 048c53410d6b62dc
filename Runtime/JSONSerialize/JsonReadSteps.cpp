/*
 * Turns JSON nodes of whatever kind the text holds into typed C++ values. Each read step hands a
 * type name and a small lambda to JsonReadTransfer::Step, which runs the lambda only when it finds
 * a node, so a missing member leaves the destination as it was. The lambda passes the node to one
 * of the JsonTo conversions, which keep no state of their own. Where flags matter,
 * EffectiveFlags() is called inside the lambda, because by then Step has pushed the member's own
 * flags on top of the enclosing ones.
 */
#include "Runtime/JSONSerialize/JsonReadSteps.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "Runtime/Core/HexText.h"
#include "Runtime/Core/StringCompare.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/StringToNumber.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// A string is used up to its first NUL byte.
std::string_view Text(const JsonValue& node)
{
    return std::string_view(node.GetString(), std::strlen(node.GetString()));
}

// Rounded toward zero and saturated; NaN and negative values give 0.
uint32_t TruncateToUInt32(double value)
{
    // The negated test also catches NaN, for which value <= 0.0 would be false and let it reach
    // the cast.
    if (!(value > 0.0))
        return 0;
    // Casting a double beyond the range of uint32_t is undefined, so large values stop here:
    // 5000000000.0 gives 4294967295.
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

// Sixteen hex digits give the eight bytes in memory order; anything shorter or not hex leaves the value.
bool HexStringToBytes(const JsonValue& node, void* value)
{
    if (!node.IsString())
        return false;
    const std::string_view text = Text(node);
    if (text.size() < 16)
        return false;
    // All sixteen characters are checked before HexToBytes writes, so a bad last digit cannot
    // leave value half changed. Characters after the sixteenth are ignored.
    for (size_t i = 0; i < 16; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    HexToBytes(text.data(), 8, value);
    return true;
}
}

void JsonPostUnexpectedNodeType()
{
    ErrorString("Unexpected node type.");
}

// A whole number that fits keeps its sign; other numbers go through TruncateToUInt32 and are then
// cast: -2.5 gives 0, 7.9 gives 7 and 3000000000 gives -1294967296. Booleans, null, objects and
// arrays give 0.
int32_t JsonToInt(const JsonValue& node)
{
    if (node.IsNumber())
        return node.IsInt() ? node.GetInt() : static_cast<int32_t>(TruncateToUInt32(node.GetDouble()));
    if (node.IsString())
        return StringToInt(Text(node));
    return 0;
}

uint32_t JsonToUInt(const JsonValue& node, uint32_t flags, bool boolLiterals)
{
    if (node.IsNumber())
        return node.IsUint() ? node.GetUint() : TruncateToUInt32(node.GetDouble());
    if (node.IsString())
    {
        // The two words match in any letter case; other text falls through to the integer
        // conversion.
        if ((flags & kJsonBoolByte) != 0)
        {
            if (StrICmp(node.GetString(), "true") == 0)
                return 1;
            if (StrICmp(node.GetString(), "false") == 0)
                return 0;
        }
        // The signed conversion is reused, so a result of -1 becomes 4294967295, while the JSON
        // number -1 gives 0 above.
        return static_cast<uint32_t>(StringToInt(Text(node)));
    }
    // Of the steps below, JsonReadUInt8 alone passes boolLiterals as true: under the flag a bare
    // true gives 1 for a byte but 0 for the wider unsigned types.
    if (node.IsBool() && boolLiterals && (flags & kJsonBoolByte) != 0)
        return node.GetBool() ? 1 : 0;
    return 0;
}

bool JsonToInt64(const JsonValue& node, uint32_t flags, int64_t& value)
{
    // Under this flag only a hex string is accepted; a plain number returns false and leaves value
    // alone.
    if ((flags & kJsonHexInt64) != 0)
        return HexStringToBytes(node, &value);
    // 5000000000 is kept exactly, but 5000000000.5 is not an int64_t and saturates at 4294967295.
    if (node.IsNumber())
        value = node.IsInt64() ? node.GetInt64() : static_cast<int64_t>(TruncateToUInt32(node.GetDouble()));
    else if (node.IsString())
        value = StringToInt64(Text(node));
    else
        return false;
    return true;
}

bool JsonToUInt64(const JsonValue& node, uint32_t flags, uint64_t& value)
{
    if ((flags & kJsonHexInt64) != 0)
        return HexStringToBytes(node, &value);
    // A negative number is not a uint64_t, so it takes the truncating path and gives 0.
    if (node.IsNumber())
        value = node.IsUint64() ? node.GetUint64() : static_cast<uint64_t>(TruncateToUInt32(node.GetDouble()));
    else if (node.IsString())
        value = static_cast<uint64_t>(StringToInt64(Text(node)));
    else
        return false;
    return true;
}

float JsonToFloat(const JsonValue& node)
{
    if (node.IsNumber())
        return static_cast<float>(node.GetDouble());
    if (node.IsString())
        return StringToFloat(Text(node));
    return 0.0f;
}

double JsonToDouble(const JsonValue& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return static_cast<double>(StringToFloat(Text(node)));
    return 0.0;
}

uint8_t JsonToBool(const JsonValue& node)
{
    // Any number other than zero counts as true, negative ones and fractions included, whereas the
    // string "1" gives 0 because only the word is recognised.
    if (node.IsNumber())
        return node.GetDouble() != 0.0 ? 1 : 0;
    if (node.IsString())
        return StrICmp(node.GetString(), "true") == 0 ? 1 : 0;
    if (node.IsBool())
        return node.GetBool() ? 1 : 0;
    return 0;
}

void JsonToString(const JsonValue& node, core::string& text)
{
    if (node.IsString())
    {
        const std::string_view view = Text(node);
        text.assign(view.data(), view.size());
    }
    else if (node.IsNumber())
    {
        // The integer tests run from narrow to wide and %f comes last, so whole numbers print
        // without decimals: 3000000000 fails IsInt and prints through %u, while 1.5 prints as
        // "1.500000".
        if (node.IsInt())
            text = FormatString("%i", node.GetInt());
        else if (node.IsUint())
            text = FormatString("%u", node.GetUint());
        else if (node.IsInt64())
            text = FormatString("%lli", static_cast<long long>(node.GetInt64()));
        else if (node.IsUint64())
            text = FormatString("%llu", static_cast<unsigned long long>(node.GetUint64()));
        else
            text = FormatString("%f", node.GetDouble());
    }
    else if (node.IsTrue())
        text = "true";
    else if (node.IsFalse())
        text = "false";
    else
        text.clear();
}

void JsonReadInt(JsonReadTransfer& reader, int32_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("int", name, metaFlags, [&](const JsonValue& node) { value = JsonToInt(node); });
}

// The cast keeps the low 16 bits, so 70000 is stored as 4464.
void JsonReadSInt16(JsonReadTransfer& reader, int16_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("SInt16", name, metaFlags, [&](const JsonValue& node) { value = static_cast<int16_t>(JsonToInt(node)); });
}

void JsonReadSInt8(JsonReadTransfer& reader, int8_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("SInt8", name, metaFlags, [&](const JsonValue& node) { value = static_cast<int8_t>(JsonToInt(node)); });
}

void JsonReadUInt32(JsonReadTransfer& reader, uint32_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("unsigned int", name, metaFlags,
        [&](const JsonValue& node) { value = JsonToUInt(node, reader.EffectiveFlags(), false); });
}

void JsonReadUInt16(JsonReadTransfer& reader, uint16_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("UInt16", name, metaFlags,
        [&](const JsonValue& node) { value = static_cast<uint16_t>(JsonToUInt(node, reader.EffectiveFlags(), false)); });
}

void JsonReadUInt8(JsonReadTransfer& reader, uint8_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("UInt8", name, metaFlags,
        [&](const JsonValue& node) { value = static_cast<uint8_t>(JsonToUInt(node, reader.EffectiveFlags(), true)); });
}

// The result of JsonToInt64 is dropped: a node that cannot be converted keeps the old value, yet
// DidRead still becomes true.
void JsonReadSInt64(JsonReadTransfer& reader, int64_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("SInt64", name, metaFlags, [&](const JsonValue& node) { JsonToInt64(node, reader.EffectiveFlags(), value); });
}

void JsonReadUInt64(JsonReadTransfer& reader, uint64_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("UInt64", name, metaFlags, [&](const JsonValue& node) { JsonToUInt64(node, reader.EffectiveFlags(), value); });
}

void JsonReadFloat(JsonReadTransfer& reader, float& value, const char* name, uint32_t metaFlags)
{
    reader.Step("float", name, metaFlags, [&](const JsonValue& node) { value = JsonToFloat(node); });
}

void JsonReadDouble(JsonReadTransfer& reader, double& value, const char* name, uint32_t metaFlags)
{
    reader.Step("double", name, metaFlags, [&](const JsonValue& node) { value = JsonToDouble(node); });
}

void JsonReadBool(JsonReadTransfer& reader, uint8_t& value, const char* name, uint32_t metaFlags)
{
    reader.Step("bool", name, metaFlags, [&](const JsonValue& node) { value = JsonToBool(node); });
}

void JsonReadString(JsonReadTransfer& reader, core::string& value, const char* name, uint32_t metaFlags)
{
    reader.Step("string", name, metaFlags, [&](const JsonValue& node) { JsonToString(node, value); });
}
