#pragma once
// The read steps of the JSON reader, one per serialized type, and the conversions they apply to a JSON value of
// any kind. Steps with a name read that member of the current object; a step without one takes the next element
// of a current array.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"

// Conversions of one node; flags are the effective meta flags.
int32_t JsonToInt(const JsonValue& node);
uint32_t JsonToUInt(const JsonValue& node, uint32_t flags, bool boolLiterals);
// False: the destination keeps its value.
bool JsonToInt64(const JsonValue& node, uint32_t flags, int64_t& value);
bool JsonToUInt64(const JsonValue& node, uint32_t flags, uint64_t& value);
float JsonToFloat(const JsonValue& node);
double JsonToDouble(const JsonValue& node);
uint8_t JsonToBool(const JsonValue& node);
void JsonToString(const JsonValue& node, core::string& text);

void JsonReadInt(JsonReadTransfer& reader, int32_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadSInt16(JsonReadTransfer& reader, int16_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadSInt8(JsonReadTransfer& reader, int8_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadUInt32(JsonReadTransfer& reader, uint32_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadUInt16(JsonReadTransfer& reader, uint16_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadUInt8(JsonReadTransfer& reader, uint8_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadSInt64(JsonReadTransfer& reader, int64_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadUInt64(JsonReadTransfer& reader, uint64_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadFloat(JsonReadTransfer& reader, float& value, const char* name, uint32_t metaFlags = 0);
void JsonReadDouble(JsonReadTransfer& reader, double& value, const char* name, uint32_t metaFlags = 0);
void JsonReadBool(JsonReadTransfer& reader, uint8_t& value, const char* name, uint32_t metaFlags = 0);
void JsonReadString(JsonReadTransfer& reader, core::string& value, const char* name, uint32_t metaFlags = 0);

// Reads an array member into elements (a growable array): null gives none, an array one element per node (each converted by
// element with the node current), anything else none after "Unexpected node type.". Each new element starts
// as fresh.
template<class TElements, class TFresh, class TElement>
void JsonReadVector(JsonReadTransfer& reader, TElements& elements, const char* name, uint32_t metaFlags,
    const char* elementTypeName, TFresh&& fresh, TElement&& element);

void JsonPostUnexpectedNodeType();

template<class TElements, class TFresh, class TElement>
void JsonReadVector(JsonReadTransfer& reader, TElements& elements, const char* name, uint32_t metaFlags,
    const char* elementTypeName, TFresh&& fresh, TElement&& element)
{
    reader.Step("vector", name, metaFlags, [&](const JsonValue& node) {
        elements.clear();
        if (node.IsNull())
            return;
        if (!node.IsArray())
        {
            JsonPostUnexpectedNodeType();
            return;
        }
        const rapidjson::SizeType count = node.Size();
        elements.reserve(count);
        for (rapidjson::SizeType i = 0; i < count; ++i)
        {
            elements.push_back(fresh());
            reader.CurrentNode = &node[i];
            reader.CurrentTypeName = elementTypeName;
            element(node[i], elements.back());
        }
    });
}
