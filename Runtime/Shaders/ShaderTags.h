#pragma once
// Shader tags: tag names and values ("LIGHTMODE", "SHADOWCASTER", "RenderType", "Opaque") become
// ShaderTagIDs once, so the render path compares integers only. Names and values share one id
// space, and strings compare without regard to ASCII letter case ("Vertex" and "VERTEX" are one
// id). Ids are dense and handed out in registration order; 0 is "no tag".
//
//     ShaderTagID queue = GetShaderTagID("Queue");     // == gShaderTags.queue
//     GetShaderTagName(queue);                         // "QUEUE", the first spelling registered
#include <cstdint>

#include "Runtime/Core/CoreString.h"

using ShaderTagID = int32_t;

constexpr int kLightModeTagValueCount = 15;

// The ids of the strings registered at start-up; all 0 until then.
struct BuiltinShaderTagIDs
{
    ShaderTagID invalid;
    ShaderTagID lightMode;
    ShaderTagID shadowCaster;
    ShaderTagID shadowCollector;
    ShaderTagID vertex;
    ShaderTagID vertexLM;
    ShaderTagID vertexLMRGBM;
    ShaderTagID trueValue;
    ShaderTagID queue;
    ShaderTagID requireOptions;
    ShaderTagID forceNoShadowCasting;
    ShaderTagID ignoreProjector;
    ShaderTagID shadowSupport;
    ShaderTagID passFlags;
    ShaderTagID renderType;
    ShaderTagID disableBatching;
    ShaderTagID lodFading;
    ShaderTagID renderPipeline;
    // Indexed by LightMode index: "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
    // "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",
    // "META", "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT".
    ShaderTagID lightModeValues[kLightModeTagValueCount];
};
extern BuiltinShaderTagIDs gShaderTags;

// The string's id, registering it when new; the empty string is 0 and is never registered.
ShaderTagID GetShaderTagID(const char* text);
ShaderTagID GetShaderTagID(const core::string& text);
// "" for 0; the spelling first registered for the id; "<unknown tag>" for an id no string has.
core::string GetShaderTagName(ShaderTagID id);

// Start-up and shutdown, from the shader module's callbacks (start-up after the built-in
// keywords). Shutdown frees the registry; the ids in gShaderTags keep their values.
void InitializeShaderTags();
void CleanupShaderTags();
