// A subshader's passes: the support sweeps that drop what the device cannot run, the analysis of
// which render paths the passes serve, and the LightMode pass table.
#include <algorithm>
#include <string>

#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// The render path each light-mode index feeds; 6 for the indices that feed none.
constexpr int kRenderPathOfLightMode[kLightModeTagValueCount] = {6, 0, 1, 1, 2, 2, 3, 3, 6, 6, 4, 6, 5, 6, 6};
// Both indices map to render path 2 in the table above, so either one contributes 1 << 2 = 4 to a
// path mask.
constexpr int32_t kLightModeForwardBase = 4;
constexpr int32_t kLightModeForwardAdd = 5;

bool FeedsRenderPath(int32_t lightMode)
{
    return lightMode >= 0 && lightMode < 32 && ((kRenderPathLightModes >> lightMode) & 1u) != 0;
}

uint32_t LightModeBit(int32_t lightMode)
{
    return lightMode >= 0 && lightMode < 32 ? 1u << lightMode : 0u;
}

// An index that feeds no path still gives bit 6 (64) rather than 0, which is why the code that
// builds a mask asks FeedsRenderPath first.
uint32_t RenderPathBit(int32_t lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeTagValueCount ? 1u << kRenderPathOfLightMode[lightMode] : 0u;
}

// Shifts only the bytes a to z, so the result does not depend on the locale and bytes outside
// ASCII pass unchanged.
std::string UpperAscii(const core::string& text)
{
    std::string upper(text.c_str(), text.size());
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// A missing tag reads as 0, which callers take to mean that the tag is not set.
ShaderTagID TagValue(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID name)
{
    const auto found = tags.find(name);
    return found != tags.end() ? found->second : 0;
}

bool PassUsesShadowKeywords(const Pass& pass)
{
    for (int stage = 0; stage < kPassProgramStageCount; ++stage)
    {
        const ShaderProgram* program = pass.state.GetProgram(stage);
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    }
    return false;
}
}

// The copy shares the Pass objects instead of duplicating them, so it retains each one to balance
// the Release in its destructor.
SubShader::SubShader(const SubShader& other)
    : passes(other.passes),
      lightModePassTable(other.lightModePassTable),
      passCount(other.passCount),
      tags(other.tags),
      lod(other.lod),
      castsShadows(other.castsShadows),
      shadowCasterPass(other.shadowCasterPass)
{
    for (Pass* pass : passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

SubShader* CloneSubShader(const SubShader& subShader)
{
    return ORVAN_NEW(SubShader, kMemShader, subShader);
}

// Covers the passes of every subshader given, not just those of the active one. The key has to be
// the one computed from these same two sheets, as UpdateStateHashes in Material does it.
void UpdateRenderStateCaches(const std::vector<SubShader*>& subShaders, int32_t key, const ShaderPropertySheet* material,
    const ShaderPropertySheet* context)
{
    for (const SubShader* subShader : subShaders)
    {
        for (Pass* pass : subShader->passes)
            pass->state.FindOrAddRenderState(key, material, context);
    }
}

// Takes over the caller's reference: the pass is not retained here, yet RemovePassAt or the
// destructor releases it.
void SubShader::AddPass(Pass* pass)
{
    passes.push_back(pass);
    passCount = static_cast<int32_t>(passes.size());
}

// Later passes move down one index, so lightModePassTable and shadowCasterPass are out of date
// until they are worked out again.
void SubShader::RemovePassAt(size_t index)
{
    passes[index]->Release();
    passes.erase(passes.begin() + index);
    passCount = static_cast<int32_t>(passes.size());
}

// Slot id - 1 holds the index of the first pass whose LightMode value is id, or -1. Passes with
// ids 5, 3, 5 give a table of five slots, with slot 4 = 0, slot 2 = 1 and the rest -1.
void SubShader::BuildLightModePassTable()
{
    lightModePassTable.clear();
    if (passes.empty())
        return;
    auto valueOf = [](const Pass& pass) {
        const auto found = pass.tags.find(gShaderTags.lightMode);
        return found != pass.tags.end() ? found->second : gShaderTags.lightModeValues[14];
    };
    ShaderTagID largest = 0;
    for (const Pass* pass : passes)
        largest = std::max(largest, valueOf(*pass));
    if (largest <= 0)
        return;
    lightModePassTable.resize(static_cast<size_t>(largest), int16_t(-1));
    // Walking backwards lets the earliest pass with a given id write last and so win.
    for (size_t i = passes.size(); i-- > 0;)
    {
        const ShaderTagID id = valueOf(*passes[i]);
        if (id >= 1)
            lightModePassTable[static_cast<size_t>(id - 1)] = static_cast<int16_t>(i);
    }
}

// Works in two sweeps: the first drops unsupported passes and records their light modes and render
// paths, the second drops the supported passes that shared one. Returns false when a pass the
// subshader cannot do without fails, or when nothing but a grab pass is left.
bool SubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    bool removedAny = false;
    uint32_t removedLightModes = 0;
    uint32_t removedRenderPaths = 0;
    for (size_t i = 0; i < passes.size();)
    {
        Pass& pass = *passes[i];
        pass.ComputeLightModeAndOptions();
        if (pass.IsSupported(shaderName))
        {
            ++i;
            continue;
        }
        // A pass that every path draws (or a vertex-lit one) takes its subshader with it.
        const ShaderTagID lightMode = TagValue(pass.tags, gShaderTags.lightMode);
        if (lightMode == 0 || lightMode == gShaderTags.vertex || lightMode == gShaderTags.vertexLM || lightMode == gShaderTags.vertexLMRGBM)
            return false;
        // Two masks are needed because a light mode that feeds no render path can only be matched
        // by its own bit. If a pass of index 5 fails and that index feeds a path, the masks get 32
        // and 4, and a pass of index 4 goes too, since its path bit is also 4.
        removedLightModes |= LightModeBit(pass.state.lightMode);
        if (FeedsRenderPath(pass.state.lightMode))
            removedRenderPaths |= RenderPathBit(pass.state.lightMode);
        // The index stays put, as the next pass has just moved into this slot.
        RemovePassAt(i);
        removedAny = true;
    }
    if (removedAny && !passes.empty())
    {
        // The passes of a render path work together: without one of them the path cannot draw.
        for (size_t i = 0; i < passes.size();)
        {
            const int32_t m = passes[i]->state.lightMode;
            if ((RenderPathBit(m) & removedRenderPaths) != 0 || (LightModeBit(m) & removedLightModes) != 0)
                RemovePassAt(i);
            else
                ++i;
        }
    }
    if (removedAny)
    {
        BuildLightModePassTable();
        // Removals have moved the indices, so the caster is looked up again in the rebuilt table.
        // The size check covers a table that ends before the caster's id because no remaining pass
        // has an id that high.
        const ShaderTagID caster = gShaderTags.shadowCaster;
        shadowCasterPass = caster >= 1 && static_cast<size_t>(caster) <= lightModePassTable.size() ? lightModePassTable[static_cast<size_t>(caster - 1)] : -1;
    }
    // A grab pass left on its own counts as no pass at all.
    const bool onlyGrab = passes.size() == 1 && passes[0]->kind == kPassKindGrab;
    if (passes.empty() || onlyGrab)
    {
        if (onlyGrab)
            RemovePassAt(0);
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - All passes removed\n", shaderName);
        return false;
    }
    return true;
}

// Derives the subshader's summary fields from its passes and tags. Fields are reset first, so it
// can run again after passes change; castsShadows is the exception, as it is only ever cleared
// here.
void SubShader::AnalyzePasses(const KestrandShaderOwner* owner)
{
    renderPathMask = 0;
    hasForwardAddPass = false;
    forwardBaseOnlyDirectional = false;
    forwardAddSupportsShadows = false;
    hasLightingPasses = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : passes)
    {
        const int32_t m = pass->state.lightMode;
        if (FeedsRenderPath(m))
            renderPathMask |= RenderPathBit(m);
        // 0xD selects paths 0, 2 and 3, so a subshader whose passes feed only path 1 has no
        // lighting passes. The fallback mask of 5 further down is set after this loop and does not
        // raise the flag.
        if ((renderPathMask & 0xDu) != 0)
            hasLightingPasses = true;
        if (m == kLightModeAlways)
            hasAlwaysPass = true;
        else if (m == kLightModeForwardBase && (pass->options & kPassOptionOnlyDirectional) != 0)
            forwardBaseOnlyDirectional = true;
        else if (m == kLightModeForwardAdd)
        {
            hasForwardAddPass = true;
            // One qualifying pass is enough. The shadowSupport tag counts by being present,
            // whatever its value.
            forwardAddSupportsShadows = forwardAddSupportsShadows || PassUsesShadowKeywords(*pass) ||
                                        pass->tags.find(gShaderTags.shadowSupport) != pass->tags.end();
        }
    }
    // Passes for every path draw in the vertex-lit and forward paths.
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;

    // The first caster wins, as it does in the table built by BuildLightModePassTable.
    shadowCasterPass = -1;
    for (int32_t i = 0; i < passCount && i < static_cast<int32_t>(passes.size()); ++i)
    {
        if (TagValue(passes[static_cast<size_t>(i)]->tags, gShaderTags.lightMode) == gShaderTags.shadowCaster)
        {
            shadowCasterPass = i;
            break;
        }
    }
    // A missing tag reads as 0, so without the second test it would match a trueValue that is
    // itself still 0.
    if (TagValue(tags, gShaderTags.forceNoShadowCasting) == gShaderTags.trueValue && gShaderTags.trueValue != 0)
        castsShadows = false;

    queue = -1;
    const ShaderTagID queueTag = TagValue(tags, gShaderTags.queue);
    if (queueTag != 0)
        ParseQueueTagOrLog(queueTag, owner, queue);
}

// Appends to the list without clearing it and retains each match, so the caller must release every
// pass it receives. Case is ignored for ASCII letters only.
void SubShader::CollectPassesByName(const core::string& passName, std::vector<Pass*>& out) const
{
    const std::string wanted = UpperAscii(passName);
    for (Pass* pass : passes)
    {
        if (UpperAscii(pass->name) == wanted)
        {
            pass->Retain();
            out.push_back(pass);
        }
    }
}
