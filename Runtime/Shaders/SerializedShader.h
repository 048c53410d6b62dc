/*
 * Forms the root of a shader's stored tree: the shader holds its properties and subshaders, and
 * each subshader holds its passes. One Transfer per type serves both reading and writing, so the
 * order of its calls is the order of the stored fields. Control runs down the tree, and on a write
 * each pass rebuilds its name table on the way, so writing changes the object being written.
 */
#pragma once
// The parsed description a stored shader carries: its properties, subshaders with their passes,
// names, named dependencies and whether a shader without usable subshaders stays silent.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/SerializedArrayEquality.h"
#include "Runtime/Shaders/SerializedPass.h"
#include "Runtime/Shaders/SerializedProperty.h"
#include "Runtime/Shaders/SerializedShaderDependency.h"
#include "Runtime/Shaders/SerializedTagMap.h"

struct SerializedSubShader
{
    dynamic_array<SerializedPass> passes;
    SerializedTagMap tags;
    int32_t lod = 0;

    static const char* GetTypeString() { return "SerializedSubShader"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // The array pads itself; aligning again marks the field in the type tree.
        transfer.Transfer(passes, "m_Passes");
        transfer.Align();
        transfer.Transfer(tags, "m_Tags");
        transfer.Transfer(lod, "m_LOD");
    }

    bool operator==(const SerializedSubShader& other) const
    {
        // Passes compare their name tables and stored indices too, so a pass not yet written can
        // differ from a copy of it that has been.
        return SerializedArraysEqual(passes, other.passes) && tags == other.tags && lod == other.lod;
    }
};

struct SerializedShader
{
    SerializedProperties propInfo;
    dynamic_array<SerializedSubShader> subShaders;
    core::string name;
    core::string customEditorName;
    core::string fallbackName;
    dynamic_array<SerializedShaderDependency> dependencies;
    bool disableNoSubshadersMessage = false;

    static const char* GetTypeString() { return "SerializedShader"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(propInfo, "m_PropInfo");
        transfer.Transfer(subShaders, "m_SubShaders");
        transfer.Align();
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(customEditorName, "m_CustomEditorName");
        transfer.Transfer(fallbackName, "m_FallbackName");
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Align();
        transfer.Transfer(disableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
        // Pads after the single bool, so that whatever follows the shader starts aligned.
        transfer.Align();
    }

    // Written out because the dynamic arrays are compared through SerializedArraysEqual. A field
    // added to the struct must be added here as well, or differences in it go unnoticed.
    bool operator==(const SerializedShader& other) const
    {
        return propInfo == other.propInfo && SerializedArraysEqual(subShaders, other.subShaders) && name == other.name &&
               customEditorName == other.customEditorName && fallbackName == other.fallbackName &&
               SerializedArraysEqual(dependencies, other.dependencies) &&
               disableNoSubshadersMessage == other.disableNoSubshadersMessage;
    }
};
