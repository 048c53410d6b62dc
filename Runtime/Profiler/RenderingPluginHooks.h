#pragma once
// Extension points for shader-compiler and rendering plug-ins: the configure object the
// shader-compiler extension fills, and the two hook lists. Nothing in this player adds hooks.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"

class Camera;

class OrvanShaderCompilerExtPluginConfigure
{
public:
    OrvanShaderCompilerExtPluginConfigure();
    virtual ~OrvanShaderCompilerExtPluginConfigure() = default;

    // Takes the keyword's index from the shader keyword table (adding it there) and reserves it.
    virtual void ReserveKeyword(const char* keyword);
    virtual void AddToFirstMask(uint32_t value) { m_FirstMask |= value; }
    virtual void AddToSecondMask(uint32_t value) { m_SecondMask |= value; }

    const ShaderKeywordSet& GetReservedKeywords() const { return m_ReservedKeywords; }
    uint32_t GetFirstMask() const { return m_FirstMask; }
    uint32_t GetSecondMask() const { return m_SecondMask; }

private:
    ShaderKeywordSet m_ReservedKeywords;
    uint32_t m_FirstMask;
    uint32_t m_SecondMask;
};
static_assert(sizeof(OrvanShaderCompilerExtPluginConfigure) == 48);

struct RenderingPluginHook
{
    using CameraFunction = void (*)(Camera* camera, void* data);
    using QueryFunction = bool (*)(void* data, int queryKind);

    void* plugin;
    CameraFunction perCamera;
    QueryFunction query;
};

// Words 4 and 5 (from 0) are masks of the shader kinds the hook supports.
struct ShaderCompilerPluginHook
{
    uint32_t words[6];
};

OrvanShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure();
dynamic_array<RenderingPluginHook>& GetRenderingPluginHooks();
dynamic_array<ShaderCompilerPluginHook>& GetShaderCompilerPluginHooks();

// Calls every rendering hook's per-camera function in order.
void NotifyRenderingHooks(Camera* camera, void* data);
// Without hooks every kind answers false. Kind 2 calls every query and answers false; kind 1:
// whether any query answered true; kind 0: whether none did; other kinds: false.
bool QueryRenderingHooks(void* data, int queryKind);
// Whether some shader-compiler hook has bit (kind mod 32) set in its fifth word, or its sixth.
bool AnyShaderHookSupportsKind(uint32_t kind);
bool AnyShaderHookSupportsKindAlt(uint32_t kind);
// Whether the set has a keyword in common with the reserved keywords.
bool KeywordSetUsesReservedKeywords(const ShaderKeywordSet& keywords);
