#pragma once
// Services of other areas that the device layer calls: shader property names, the GPU program
// factory, the native plug-in list, texture reload passes. Those areas install them when they
// start; until then each entry is null and the device does without it (see each use).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"

class PropertySheetServices;

struct GfxDeviceServices
{
    // Property name handle for a name (-1 when it cannot be made).
    int32_t (*lookupPropertyName)(const char* name) = nullptr;
    // The text of a property name handle; null when unknown.
    const char* (*propertyNameText)(int32_t name) = nullptr;
    // Makes a GPU program of a type from its compiled source; null when unsupported.
    GpuProgram* (*createGpuProgram)(GfxDevice& device, int programType, const dynamic_array<uint8_t>& source,
        ProgramParameterSet** outParams) = nullptr;
    // The loaded native plug-ins' render-event entries (null for a plug-in without one). The
    // count is read again after every call.
    size_t (*pluginCount)() = nullptr;
    PluginRenderEventFunc (*pluginRenderEventEntry)(size_t index) = nullptr;
    // Texture reload pass (both steps) and the release of every render texture's storage.
    void (*reloadAllTextures)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
    // The current quality level's "vSyncCount"; false while no quality settings exist.
    bool (*currentVSyncCount)(int32_t* outCount) = nullptr;
    // Sets the texture behind a texture id as a global shader texture property.
    void (*setGlobalShaderTexture)(int32_t propertyName, TextureID texture) = nullptr;
    // Reading and building shader property sheets.
    PropertySheetServices* propertySheets = nullptr;
    // The sprite renderer's draw callback for plain sprites; its render nodes carry SpriteNodeRecord.
    RenderNodeDrawFunction plainSpriteDraw = nullptr;
};

GfxDeviceServices& GetGfxDeviceServices();
