/*
 * Holds the plug-in extension state in three runtime statics: the shader-compiler configure
 * object, the rendering hooks and the shader-compiler hooks. The getters hand out references for
 * plug-ins to fill, and the notify and query functions walk the same lists in order. Reserved
 * keywords pass from the keyword table into a bit set, which is later intersected with the sets
 * being tested.
 */
#include "Runtime/Profiler/RenderingPluginHooks.h"

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"
#include "Runtime/Profiler/ShaderKeywordTable.h"

namespace
{
RuntimeStatic<OrvanShaderCompilerExtPluginConfigure> s_Configure(kMemShader, "Plugins", "ShaderCompilerExtConfigure", kPluginInterfacesInitOrder);

struct RenderingHookList
{
    explicit RenderingHookList(MemLabelId label) : hooks(label) {}
    dynamic_array<RenderingPluginHook> hooks;
};

struct ShaderCompilerHookList
{
    explicit ShaderCompilerHookList(MemLabelId label) : hooks(label) {}
    dynamic_array<ShaderCompilerPluginHook> hooks;
};

RuntimeStatic<RenderingHookList> s_RenderingHooks(kMemRenderer, "Plugins", "RenderingHooks", kPluginInterfacesInitOrder);
RuntimeStatic<ShaderCompilerHookList> s_ShaderCompilerHooks(kMemShader, "Plugins", "ShaderCompilerHooks", kPluginInterfacesInitOrder);

bool AnyHookHasBit(int word, uint32_t kind)
{
    // The kind wraps at 32, so kinds 3 and 35 both test bit 3 (mask 8). Without hooks the loop
    // does not run and the answer is false.
    const uint32_t bit = 1u << (kind % 32);
    for (const ShaderCompilerPluginHook& hook : s_ShaderCompilerHooks->hooks)
    {
        if ((hook.words[word] & bit) != 0)
            return true;
    }
    return false;
}
}

OrvanShaderCompilerExtPluginConfigure::OrvanShaderCompilerExtPluginConfigure()
    : m_ReservedKeywords{}
    , m_FirstMask(0)
    , m_SecondMask(0)
{
}

void OrvanShaderCompilerExtPluginConfigure::ReserveKeyword(const char* keyword)
{
    ShaderKeywordTable* table = GetShaderKeywordTable();
    // Without a table or a name the request is dropped silently, so a keyword reserved before the
    // table is installed is not remembered.
    if (table == nullptr || keyword == nullptr)
        return;
    const int index = table->GetOrCreateKeywordIndex(keyword);
    // ShaderKeywordSet::Enable wraps its word index, so an unchecked 256 would reserve keyword 0
    // instead. A refusal of -1 stops here too.
    if (index < 0 || index >= ShaderKeywordTable::kMaxKeywords)
        return;
    m_ReservedKeywords.Enable(static_cast<uint32_t>(index));
}

OrvanShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure()
{
    return *s_Configure;
}

dynamic_array<RenderingPluginHook>& GetRenderingPluginHooks()
{
    return s_RenderingHooks->hooks;
}

dynamic_array<ShaderCompilerPluginHook>& GetShaderCompilerPluginHooks()
{
    return s_ShaderCompilerHooks->hooks;
}

void NotifyRenderingHooks(Camera* camera, void* data)
{
    for (const RenderingPluginHook& hook : s_RenderingHooks->hooks)
    {
        if (hook.perCamera != nullptr)
            hook.perCamera(camera, data);
    }
}

bool QueryRenderingHooks(void* data, int queryKind)
{
    const dynamic_array<RenderingPluginHook>& hooks = s_RenderingHooks->hooks;
    // This must come before the switch: with an empty list kind 0 would otherwise answer true, as
    // no hook said yes.
    if (hooks.empty())
        return false;
    switch (queryKind)
    {
        case 2:
            // Kind 2 is a broadcast: the answers are dropped and no hook can stop the loop.
            for (const RenderingPluginHook& hook : hooks)
            {
                if (hook.query != nullptr)
                    hook.query(data, queryKind);
            }
            return false;
        case 1:
        case 0:
        {
            // The first true answer ends the loop, so later hooks are not called for kinds 0 and
            // 1. With answers false, true, kind 1 gives true and kind 0 gives false.
            bool anyTrue = false;
            for (const RenderingPluginHook& hook : hooks)
            {
                if (hook.query != nullptr && hook.query(data, queryKind))
                {
                    anyTrue = true;
                    break;
                }
            }
            return queryKind == 1 ? anyTrue : !anyTrue;
        }
        default:
            return false;
    }
}

bool AnyShaderHookSupportsKind(uint32_t kind)
{
    return AnyHookHasBit(4, kind);
}

bool AnyShaderHookSupportsKindAlt(uint32_t kind)
{
    return AnyHookHasBit(5, kind);
}

bool KeywordSetUsesReservedKeywords(const ShaderKeywordSet& keywords)
{
    const ShaderKeywordSet& reserved = s_Configure->GetReservedKeywords();
    int common = 0;
    // Each AND keeps the keywords present in both sets, and one shared bit in any of the four
    // words is enough.
    for (int i = 0; i < 4; ++i)
        common += __builtin_popcountll(keywords.words[i] & reserved.words[i]);
    return common > 0;
}
