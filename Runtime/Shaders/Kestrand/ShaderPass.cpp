/*
 * Derives a pass's light mode and options from its tags, decides whether the device can draw it,
 * and manages its lifetime. ComputeLightModeAndOptions should run before IsSupported, since a
 * never-executed light mode skips the program and blend checks there. The blend check reads the
 * first cached render state, so it has something to judge only after one was added.
 */
#include "Runtime/Shaders/Kestrand/ShaderPass.h"

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// Changes only a to z, so the result does not depend on the locale.
std::string UpperAsciiTagText(ShaderTagID value)
{
    const core::string name = GetShaderTagName(value);
    std::string text(name.c_str(), name.size());
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Matches a substring, so a tag value may list several words. The word must be given in upper
// case, and a missing tag yields false.
bool TagTextContains(const Pass::TagMap& tags, ShaderTagID name, const char* word)
{
    const auto found = tags.find(name);
    return found != tags.end() && UpperAsciiTagText(found->second).find(word) != std::string::npos;
}

bool IsAdvancedBlendOp(int op)
{
    return op >= 21 && op <= 35;
}
}

// A block that names any property is not empty, even if that property would resolve to these same
// values.
bool StencilOpsValues::IsEmpty() const
{
    return comparison.IsFixed() && comparison.value == 8.0f && pass.IsFixed() && pass.value == 0.0f && fail.IsFixed() && fail.value == 0.0f &&
           depthFail.IsFixed() && depthFail.value == 0.0f;
}

Pass::Pass(int32_t passKind) : kind(passKind) {}

// The new pass starts with one reference, owned by the caller. The memory label has to match the
// one Release deletes with.
Pass* NewPass(int32_t kind)
{
    return ORVAN_NEW(Pass, kMemShader, kind);
}

void Pass::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last owner. The
    // acquire-release order makes other threads' earlier writes visible before the destructor
    // runs.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemShader);
}

void Pass::ComputeLightModeAndOptions()
{
    state.lightMode = kLightModeAlways;
    const auto lightMode = tags.find(gShaderTags.lightMode);
    if (lightMode != tags.end())
    {
        // A tag whose value matches no known light mode keeps this setting, whereas a pass without
        // the tag stays at always.
        state.lightMode = kLightModeNeverExecuted;
        for (int i = 0; i < kLightModeTagValueCount; ++i)
        {
            if (gShaderTags.lightModeValues[i] == lightMode->second)
            {
                state.lightMode = i;
                break;
            }
        }
    }
    options = 0;
    if (TagTextContains(tags, gShaderTags.requireOptions, "SOFTVEGETATION"))
        options |= kPassOptionSoftVegetation;
    if (TagTextContains(tags, gShaderTags.passFlags, "ONLYDIRECTIONAL"))
        options |= kPassOptionOnlyDirectional;
}

bool Pass::IsSupported(const char* shaderName) const
{
    if (kind == kPassKindUnsupported)
        return false;
    if (kind == kPassKindGrab)
        return GetGraphicsCaps().npotRenderTextureSupport > 0;
    // Such a pass is kept without looking at its programs or blending.
    if (state.lightMode == kLightModeNeverExecuted)
        return true;
    if (state.GetProgram(1) == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, name.c_str());
        return false;
    }
    if (state.GetProgram(2) == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, name.c_str());
        return false;
    }
    return state.CheckBlendSupport();
}

bool PassState::CheckBlendSupport() const
{
    if (HasUnsupportedProgram())
        return false;
    // With no cached state there is nothing to judge, so the pass counts as supported.
    if (GetRenderStates().empty() || GetRenderStates()[0].blend == nullptr)
        return true;
    const GfxBlendState& blendState = GetRenderStates()[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (blendState.separateMRTBlend != 0 && !caps.hasSeparateTargetBlend)
        return false;
    const int used = blendState.separateMRTBlend != 0 ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < used; ++i)
    {
        const int c = blendState.renderTarget[i].blendOp;
        const int a = blendState.renderTarget[i].blendOpAlpha;
        if ((c == 3 || c == 4 || a == 3 || a == 4) && !caps.hasBlendMinMax)
            return false;
        if (c >= 5 && c <= 20 && !caps.hasBlendLogicOps)
            return false;
        // An advanced operation must be the same for colour and alpha: 21 with 21 passes if the
        // device has the feature, 21 with 0 never does. The next test rejects the reverse, 0 with
        // 21.
        if (IsAdvancedBlendOp(c) && (a != c || !caps.hasBlendAdvanced))
            return false;
        if (a != c && IsAdvancedBlendOp(a))
            return false;
    }
    return true;
}
