#pragma once
// The stored material properties of a shader: each with its name, description, attributes, type,
// flags, four default values (stored as four fields, not an array) and its default texture.
#include <algorithm>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/SerializedArrayEquality.h"

struct SerializedTextureProperty
{
    core::string defaultName;
    // A fresh property defaults to a 2D texture.
    int32_t texDim = 1;

    static const char* GetTypeString() { return "SerializedTextureProperty"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(defaultName, "m_DefaultName");
        transfer.Transfer(texDim, "m_TexDim");
    }

    bool operator==(const SerializedTextureProperty&) const = default;
};

struct SerializedProperty
{
    core::string name;
    core::string description;
    dynamic_array<core::string> attributes;
    int32_t type = 0;
    uint32_t flags = 0;
    float defValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SerializedTextureProperty defTexture;

    static const char* GetTypeString() { return "SerializedProperty"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(description, "m_Description");
        transfer.Transfer(attributes, "m_Attributes");
        // A vector already ends aligned; aligning again marks the field itself in the type tree.
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(defValue[0], "m_DefValue[0]");
        transfer.Transfer(defValue[1], "m_DefValue[1]");
        transfer.Transfer(defValue[2], "m_DefValue[2]");
        transfer.Transfer(defValue[3], "m_DefValue[3]");
        transfer.Transfer(defTexture, "m_DefTexture");
    }

    bool operator==(const SerializedProperty& other) const
    {
        return name == other.name && description == other.description && SerializedArraysEqual(attributes, other.attributes) && type == other.type &&
               flags == other.flags && std::equal(defValue, defValue + 4, other.defValue) && defTexture == other.defTexture;
    }
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> props;

    static const char* GetTypeString() { return "SerializedProperties"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(props, "m_Props");
        transfer.Align();
    }

    bool operator==(const SerializedProperties& other) const
    {
        return SerializedArraysEqual(props, other.props);
    }
};
