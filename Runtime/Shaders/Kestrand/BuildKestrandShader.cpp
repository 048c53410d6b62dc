// The runtime shader, its subshaders and passes from the parsed stored form.
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr uint32_t kPropertyFlagGamma = 0x10;
constexpr uint32_t kPropertyFlagLinear = 0x20;
constexpr int32_t kLightModeDeferredIndex = 10;
constexpr int32_t kLightModeShadowCasterIndex = 8;

// A missing tag reads as 0. The comparisons with light mode values in this file therefore treat an
// untagged pass like one whose tag has the value 0.
ShaderTagID StoredTag(const SerializedTagMap& tags, ShaderTagID name)
{
    const auto found = tags.tags.find(name);
    return found != tags.tags.end() ? found->second : 0;
}

// Turns one stored property into an entry of the default sheet, choosing the setter by the stored
// type. A type outside 0 to 4 adds nothing and raises no message.
void AddDefaultProperty(ShaderPropertySheet& sheet, const SerializedProperty& property)
{
    FastPropertyName name;
    InitFastPropertyName(name, property.name.c_str());
    const Vector4f value(property.defValue[0], property.defValue[1], property.defValue[2], property.defValue[3]);
    const bool linearFlag = (property.flags & kPropertyFlagLinear) != 0;
    switch (property.type)
    {
        case 0:
        {
            // A type 0 value counts as a color unless its gamma flag is set, and the linear flag
            // overrides that. Flags 0 give a color, 0x10 a plain vector, and 0x30 a color again.
            const bool color = (property.flags & kPropertyFlagGamma) == 0 || linearFlag;
            sheet.SetVector(name, value, color ? kShaderPropertyColor : kShaderPropertyNoFlags);
            break;
        }
        case 1:
            // Here the default is reversed: a type 1 vector is plain unless the linear flag is
            // set, and the gamma flag plays no part.
            sheet.SetVector(name, value, linearFlag ? kShaderPropertyColor : kShaderPropertyNoFlags);
            break;
        case 2:
        case 3:
            sheet.SetFloat(name, property.defValue[0], linearFlag ? kShaderPropertyColor : kShaderPropertyNoFlags);
            break;
        case 4:
        {
            // A texture property gets no value here, just a declaration: the dimension and the
            // name of the default texture that stand in until a texture is set.
            TexturePropertyDeclaration declaration;
            declaration.dimension = property.defTexture.texDim;
            InitFastPropertyName(declaration.defaultTextureName, property.defTexture.defaultName.c_str());
            sheet.GetOrAddTextureProperty(TexturePropertyNames(name), &declaration);
            break;
        }
        default:
            break;
    }
}

// Splits "Shader/Name/PASS" at its last "/"; false without one, or with it first.
bool SplitUseName(const core::string& useName, core::string& shaderName, core::string& passName)
{
    const std::string text(useName.c_str(), useName.size());
    // Searching from the end lets the shader name contain slashes itself: "Kestrand/Lit/FORWARD"
    // gives "Kestrand/Lit" and "FORWARD". A text ending in "/" still succeeds, with an empty pass
    // name.
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    // The shader name is cut to 255 characters, so a longer one is looked up by its first 255. The
    // pass name keeps its full length.
    const std::string shader = text.substr(0, std::min<size_t>(slash, 255));
    shaderName = core::string(shader.c_str());
    passName = core::string(text.substr(slash + 1).c_str());
    return true;
}

// An empty stored name (handle 0) is never a real property: the value is fixed, as with -1.
ShaderFloatValue ConvertValue(const SerializedShaderFloatValue& stored)
{
    if (stored.name.index == -1 || stored.name.index == 0)
        return ShaderFloatValue{stored.val, {}};
    // A named value is read from that property later, so the stored number is dropped and 0 merely
    // fills the field.
    return ShaderFloatValue{0.0f, stored.name};
}

// The four values are passed by position, so their order here must stay that of the fields in
// StencilOpsValues: compare, pass, fail, depth fail.
StencilOpsValues ConvertStencilOp(const SerializedStencilOp& stored)
{
    return StencilOpsValues{ConvertValue(stored.comp), ConvertValue(stored.pass), ConvertValue(stored.fail), ConvertValue(stored.zFail)};
}
}

core::string KestrandBuildContext::MessageName() const
{
    // Without an owner the placeholder is returned even if the parsed form has a name. The parsed
    // name serves for an owner whose own name is empty.
    if (owner == nullptr)
        return "<unknown shader>";
    return owner->name.empty() ? parsedForm.name : owner->name;
}

// Fills a pass's state from its stored form. Each value ends up either fixed or tied to a property
// name, and the first device state is prepared once the values are in place.
void ConvertSerializedShaderState(PassState& state, const SerializedShaderState& stored, std::vector<int32_t>& usedPropertyNames)
{
    state.culling = ConvertValue(stored.culling);
    state.depthBias = ConvertValue(stored.offsetUnits);
    state.slopeDepthBias = ConvertValue(stored.offsetFactor);
    state.depthClip = ConvertValue(stored.zClip);
    // A shadow caster's fixed (1, 1) offset is left over from old data: it draws without one.
    if (state.depthBias.IsFixed() && state.depthBias.value == 1.0f && state.slopeDepthBias.IsFixed() && state.slopeDepthBias.value == 1.0f &&
        !stored.tags.tags.empty() && StoredTag(stored.tags, gShaderTags.lightMode) == gShaderTags.lightModeValues[kLightModeShadowCasterIndex])
    {
        // Both offsets must be fixed at 1 for this reset. An offset driven by a property is kept,
        // whatever that property holds, and so is a fixed pair such as (1, 2).
        state.depthBias = ShaderFloatValue{0.0f, {}};
        state.slopeDepthBias = ShaderFloatValue{0.0f, {}};
    }
    state.separateBlend = stored.rtSeparateBlend;
    // Without separate blending just entry 0 is converted, and the other targets' entries stay as
    // the new state had them. Code that reads them must look at separateBlend first.
    const int targets = stored.rtSeparateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < targets; ++i)
    {
        const SerializedShaderRTBlendState& from = stored.rtBlend[i];
        RenderTargetBlendValues& to = state.blend[i];
        to.srcBlend = ConvertValue(from.srcBlend);
        to.destBlend = ConvertValue(from.destBlend);
        to.srcBlendAlpha = ConvertValue(from.srcBlendAlpha);
        to.destBlendAlpha = ConvertValue(from.destBlendAlpha);
        to.colorMask = ConvertValue(from.colMask);
        to.blendOp = ConvertValue(from.blendOp);
        to.blendOpAlpha = ConvertValue(from.blendOpAlpha);
    }
    state.alphaToMask = ConvertValue(stored.alphaToMask);
    state.depthTest = ConvertValue(stored.zTest);
    state.depthWrite = ConvertValue(stored.zWrite);
    state.stencilRef = ConvertValue(stored.stencilRef);
    // The unsigned cast tests both ends at once: a negative index such as -1 becomes 4294967295
    // and fails the test, so just indices from 0 to 0x3FFFFFFF are recorded as used.
    if (static_cast<uint32_t>(state.stencilRef.name.index) < 0x40000000u)
        usedPropertyNames.push_back(state.stencilRef.name.index);
    state.stencilReadMask = ConvertValue(stored.stencilReadMask);
    state.stencilWriteMask = ConvertValue(stored.stencilWriteMask);
    state.stencil[kStencilBothFaces] = ConvertStencilOp(stored.stencilOp);
    state.stencil[kStencilFrontFaces] = ConvertStencilOp(stored.stencilOpFront);
    state.stencil[kStencilBackFaces] = ConvertStencilOp(stored.stencilOpBack);
    state.gpuProgramID = stored.gpuProgramID;
    // There may be no shared context yet, in which case the state below is made with null sheets
    // instead of the global values.
    const ShaderPassContext* shared = GetSharedPassContext();
    const ShaderPropertySheet* globals = shared != nullptr ? &shared->properties : nullptr;
    // Prepares the state for key 0, with the globals standing in for the material's sheet as well.
    // It has to follow the conversions above, because it works from the values they set.
    state.FindOrAddRenderState(0, globals, globals);
}

// Makes the program of one stage from its stored variants. Variants the device cannot use come
// back null from CreateSubProgram and are skipped, so the program may hold fewer variants than
// were stored, or none.
ShaderProgram* CreateShaderProgram(const SerializedProgram& stored, int32_t stage, int32_t gpuProgramID, std::vector<int32_t>& usedPropertyNames,
    const KestrandBuildContext& build)
{
    ShaderProgram* program = NewShaderProgram(stored.subPrograms.size(), stage);
    program->SetGpuProgramID(gpuProgramID);
    bool first = true;
    for (const SerializedSubProgram& storedVariant : stored.subPrograms)
    {
        // No code is passed here. A record with a blob index makes CreateSubProgram fetch the code
        // from the owner's program data.
        SubProgram* variant = CreateSubProgram(storedVariant, nullptr, 0, usedPropertyNames, build);
        if (variant == nullptr)
            continue;
        // The first variant that survives the filters has its GPU program made at once. If
        // variants 0 and 1 are rejected and 2 is kept, this happens for 2, because the flag is not
        // cleared by a rejected variant.
        if (first)
            variant->EnsureGpuProgram();
        first = false;
        program->AddVariant(variant);
    }
    // The caller receives a reference and must release it, as CreateNormalPass does after handing
    // the program to the pass state.
    return program;
}

Pass* CreateNormalPass(const SerializedPass& stored, const KestrandBuildContext& build)
{
    // The check comes before the pass is allocated, so nothing has to be freed. The caller takes
    // null to mean that this pass is left out, while the rest of the subshader is still built.
    if (!GetGraphicsCaps().supportsDeferred &&
        StoredTag(stored.state.tags, gShaderTags.lightMode) == gShaderTags.lightModeValues[kLightModeDeferredIndex])
        return nullptr;
    Pass* pass = NewPass(kPassKindNormal);
    ConvertSerializedShaderState(pass->state, stored.state, pass->usedPropertyNames);
    for (const auto& [name, value] : stored.state.tags.tags)
        pass->tags[name] = value;
    // A pass with fixed lighting counts as a vertex-lit pass, but a light mode tag copied from the
    // stored form above takes precedence.
    if (stored.state.lighting && pass->tags.find(gShaderTags.lightMode) == pass->tags.end())
        pass->tags[gShaderTags.lightMode] = gShaderTags.vertex;
    pass->hasInstancingVariant = stored.hasInstancingVariant;
    pass->hasProceduralInstancingVariant = stored.hasProceduralInstancingVariant;
    pass->name = stored.state.name;
    for (int stage = 0; stage < kPassProgramStageCount; ++stage)
    {
        // Bit n of the mask stands for stage n: a mask of 6 builds stages 1 and 2 and leaves the
        // others without a program.
        if ((stored.programMask & (1u << stage)) == 0)
            continue;
        // Slot 0 is never stored: it gets an empty program.
        static const SerializedProgram kEmptyProgram;
        const SerializedProgram& program = stage == 0 ? kEmptyProgram : stored.programs[stage];
        ShaderProgram* made = CreateShaderProgram(program, stage, stored.state.gpuProgramID, pass->usedPropertyNames, build);
        pass->state.SetProgram(stage, made);
        // Drops the reference from creation. The pass state now keeps the program alive, so the
        // pointer must not be used past this line.
        made->Release();
    }
    // Runs after the loop because it has to see the programs of the whole pass, not of one stage.
    pass->state.PruneMissingVariants();
    return pass;
}

Pass* CreateGrabPass(const SerializedPass& stored)
{
    Pass* pass = NewPass(kPassKindGrab);
    pass->name = stored.name;
    for (const auto& [name, value] : stored.tags.tags)
        pass->tags[name] = value;
    // An unnamed grab leaves grabTextureName as NewPass made it, so passes with and without a
    // texture name remain distinguishable.
    if (!stored.textureName.empty())
        InitFastPropertyName(pass->grabTextureName, stored.textureName.c_str());
    return pass;
}

// Builds the passes in stored order, then the tags, the LOD and the light mode table. Null means
// that a use pass could not be resolved, and the caller then goes on without this subshader.
SubShader* CreateSubShaderFromParsedForm(const SerializedSubShader& stored, const KestrandBuildContext& build)
{
    SubShader* subShader = ORVAN_NEW(SubShader, kMemShader);
    subShader->passes.reserve(stored.passes.size());
    for (const SerializedPass& storedPass : stored.passes)
    {
        switch (storedPass.type)
        {
            case SerializedPass::kPassNormal:
                // A null pass is simply not added. A subshader can therefore come out with fewer
                // passes than were stored, and the support check in ResolveDependencies decides
                // later whether it stays.
                if (Pass* pass = CreateNormalPass(storedPass, build))
                    subShader->AddPass(pass);
                break;
            case SerializedPass::kPassGrab:
                subShader->AddPass(CreateGrabPass(storedPass));
                break;
            case SerializedPass::kPassUse:
            {
                core::string shaderName;
                core::string passName;
                std::vector<Pass*> collected;
                if (SplitUseName(storedPass.useName, shaderName, passName))
                {
                    const KestrandShaderLookup::Result found = build.lookup.FindShaderForBuild(shaderName);
                    // Just the first subshader of the found shader is searched, so a pass that
                    // exists in a later one counts as not found. A shader that is known but not
                    // built gives the same result.
                    if (found.runtime != nullptr && !found.runtime->subShaders.empty())
                        found.runtime->subShaders[0]->CollectPassesByName(passName, collected);
                }
                // A use pass that finds nothing drops its subshader, silently.
                if (collected.empty())
                {
                    ORVAN_DELETE(subShader, kMemShader);
                    return nullptr;
                }
                for (Pass* pass : collected)
                    subShader->AddPass(pass);
                break;
            }
            default:
                break;
        }
    }
    for (const auto& [name, value] : stored.tags.tags)
        subShader->tags[name] = value;
    subShader->lod = stored.lod;
    // The table describes the pass list, so it is built after the last pass has been added.
    subShader->BuildLightModePassTable();
    return subShader;
}

KestrandShader* CreateKestrandShaderFromParsedForm(const KestrandBuildContext& build, std::vector<int32_t>& dependencies, bool baked)
{
    const SerializedShader& parsed = build.parsedForm;
    // The lookups of this build list the shaders it uses again.
    if (!baked)
        dependencies.clear();
    KestrandShader* shader = ORVAN_NEW(KestrandShader, kMemShader);
    // A shader naming itself as fallback keeps an empty fallback name, and ResolveFallback then
    // returns at once.
    if (parsed.fallbackName.empty() || parsed.fallbackName != parsed.name)
        shader->fallbackName = parsed.fallbackName;
    shader->name = parsed.name;
    shader->customEditorName = parsed.customEditorName;
    shader->dependencies.reserve(parsed.dependencies.size());
    for (const SerializedShaderDependency& dependency : parsed.dependencies)
        shader->dependencies.push_back(dependency);
    ShaderPropertySheet* defaults = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    for (const SerializedProperty& property : parsed.propInfo.props)
        AddDefaultProperty(*defaults, property);
    // The shader takes over the sheet's reference, so it is not released here. The sheet must be
    // set before ResolveDependencies, which passes it on when it collects the state property
    // names.
    shader->SetDefaultProperties(defaults);
    shader->subShaders.reserve(parsed.subShaders.size());
    for (const SerializedSubShader& stored : parsed.subShaders)
    {
        if (SubShader* subShader = CreateSubShaderFromParsedForm(stored, build))
            shader->subShaders.push_back(subShader);
    }
    // The order matters: the fallback's subshaders are appended first, so that ResolveDependencies
    // runs its support check and name collection over them too.
    shader->ResolveFallback(parsed, build.lookup);
    shader->ResolveDependencies(parsed, build.lookup);
    return shader;
}

KestrandShader* BuildKestrandShader(const SerializedShader& parsedForm, std::vector<int32_t>& dependencies, bool baked,
    const KestrandShaderOwner* owner, KestrandShaderLookup& lookup)
{
    const KestrandBuildContext build{parsedForm, lookup, owner};
    KestrandShader* shader = CreateKestrandShaderFromParsedForm(build, dependencies, baked);
    // A shader without usable subshaders of its own still succeeds if its fallback supplied some,
    // since those copies are in the same list by now.
    if (!shader->subShaders.empty())
        return shader;
    if (!parsedForm.disableNoSubshadersMessage)
    {
        printf_console("ERROR: Shader ");
        printf_console("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    }
    // The caller gets null, but the dependencies gathered during the lookups stay in its list.
    ORVAN_DELETE(shader, kMemShader);
    return nullptr;
}
