#pragma once
// Shaders for material tests, read and parsed as the player loads them on the GLES 3 test device:
// the error shader the built-in loader hands out (without properties), and a one-pass shader declaring "_Color" (colour,
// (1, 1, 1, 1)), "_Glossiness" (float 0.5) and "_MainTex" (2D, "white"), whose pass may take its
// blend source factor from "_SrcBlend" (float 1).
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ShaderBuildCapsScope.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace orvan::test
{
// extraFloats: float properties (default 0) declared after the others.
inline std::vector<uint8_t> MaterialTestShaderBytes(const std::string& name, bool blendFromProperty, bool withProperties = true,
    const char* lightMode = nullptr, const std::vector<const char*>& extraFloats = {})
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.name = name.c_str();
    if (withProperties)
    {
        // Sized before filling: the records move as raw bytes when the array grows.
        const size_t fixedCount = blendFromProperty ? 4 : 3;
        parsed.propInfo.props.resize(fixedCount + extraFloats.size());
        for (size_t i = 0; i < extraFloats.size(); ++i)
        {
            parsed.propInfo.props[fixedCount + i].name = extraFloats[i];
            parsed.propInfo.props[fixedCount + i].type = 2;
        }
        SerializedProperty& color = parsed.propInfo.props[0];
        color.name = "_Color";
        color.type = 0;
        color.defValue[0] = color.defValue[1] = color.defValue[2] = color.defValue[3] = 1.0f;
        SerializedProperty& gloss = parsed.propInfo.props[1];
        gloss.name = "_Glossiness";
        gloss.type = 2;
        gloss.defValue[0] = 0.5f;
        SerializedProperty& mainTex = parsed.propInfo.props[2];
        mainTex.name = "_MainTex";
        mainTex.type = 4;
        mainTex.defTexture.defaultName = "white";
        mainTex.defTexture.texDim = 2;
        if (blendFromProperty)
        {
            SerializedProperty& blend = parsed.propInfo.props[3];
            blend.name = "_SrcBlend";
            blend.type = 2;
            blend.defValue[0] = 1.0f;
        }
    }
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    if (lightMode != nullptr)
        pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightMode);
    if (blendFromProperty)
        InitFastPropertyName(pass.state.rtBlend[0].srcBlend.name, "_SrcBlend");
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader(name, form, packed);
}

namespace material_test_detail
{
inline Shader*& InstalledErrorShader()
{
    static Shader* shader = nullptr;
    return shader;
}
inline Shader* LoadBuiltin(const char* name)
{
    return std::string(name) == kErrorShaderResourceName ? InstalledErrorShader() : nullptr;
}
}

// Loads the error shader and installs it as the built-in one; destroys every shader it loaded at the end.
class MaterialShaderScope
{
public:
    MaterialShaderScope() : m_Device(ApiKindGLES3)
    {
        EnsureObjectSystemStarted();
        m_ErrorShader = Load(MaterialTestShaderBytes("Hidden/InternalErrorShader", false, false));
        material_test_detail::InstalledErrorShader() = m_ErrorShader;
        SetBuiltinShaderLoader(&material_test_detail::LoadBuiltin);
        GetErrorShader();
    }
    ~MaterialShaderScope()
    {
        // A test may have destroyed some of them already.
        for (auto it = m_Shaders.rbegin(); it != m_Shaders.rend(); ++it)
        {
            if (Object* shader = FindLiveObject(*it))
                DeleteObject(shader);
        }
        CleanupBuiltinShaders();
        ProcessFailedShaders();
        material_test_detail::InstalledErrorShader() = nullptr;
        SetBuiltinShaderLoader(nullptr);
        DestroyDeferredShaderVariants();
    }
    MaterialShaderScope(const MaterialShaderScope&) = delete;
    MaterialShaderScope& operator=(const MaterialShaderScope&) = delete;

    // Read, armed and parsed, as the persistent manager loads a shader.
    Shader* Load(const std::vector<uint8_t>& bytes)
    {
        Shader* shader = CreateObject<Shader>(kMemResource);
        m_Shaders.push_back(shader->GetInstanceID());
        MemoryReadTransfer reader(bytes);
        shader->TransferRead(reader);
        shader->PrepareLoadedAsset();
        shader->AwakeAfterLoad(kDidLoadFromDisk);
        return shader;
    }
    Shader* ErrorShader() const { return m_ErrorShader; }

private:
    PropertyNameRegistryScope m_Names;
    KestrandModuleScope m_Module;
    ShaderTestDeviceScope m_Device;
    BuildCapsScope m_Caps;
    std::vector<int32_t> m_Shaders;
    Shader* m_ErrorShader = nullptr;
};
}
