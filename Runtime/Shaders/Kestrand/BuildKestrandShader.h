#pragma once
// Builds the runtime shader from the parsed stored form and the unpacked program data of the
// running device's platform, leaving out whatever the device cannot run.
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/Kestrand/KestrandShader.h"

struct SerializedPass;
struct SerializedProgram;
struct SerializedShader;
struct SerializedShaderState;
struct SerializedSubProgram;
struct SerializedSubShader;
class ShaderProgram;
class SubProgram;

// What one build works with. The lookup records the shaders it finds in dependencies.
struct KestrandBuildContext
{
    const SerializedShader& parsedForm;
    KestrandShaderLookup& lookup;
    // Null without a shader asset.
    const KestrandShaderOwner* owner = nullptr;

    // The name messages use: the asset's name, else the parsed form's, else "<unknown shader>".
    core::string MessageName() const;
    int32_t InstanceID() const { return owner != nullptr ? owner->instanceID : 0; }
};

// Null, after "Shader is not supported on this GPU ...", when no subshader is left.
KestrandShader* BuildKestrandShader(const SerializedShader& parsedForm, std::vector<int32_t>& dependencies, bool baked,
    const KestrandShaderOwner* owner, KestrandShaderLookup& lookup);
KestrandShader* CreateKestrandShaderFromParsedForm(const KestrandBuildContext& build, std::vector<int32_t>& dependencies, bool baked);
SubShader* CreateSubShaderFromParsedForm(const SerializedSubShader& stored, const KestrandBuildContext& build);
Pass* CreateNormalPass(const SerializedPass& stored, const KestrandBuildContext& build);
Pass* CreateGrabPass(const SerializedPass& stored);
void ConvertSerializedShaderState(PassState& state, const SerializedShaderState& stored, std::vector<int32_t>& usedPropertyNames);
ShaderProgram* CreateShaderProgram(const SerializedProgram& stored, int32_t stage, int32_t gpuProgramID, std::vector<int32_t>& usedPropertyNames,
    const KestrandBuildContext& build);
// code: the compiled program text or blob the variant's GPU program is made from.
SubProgram* CreateSubProgram(const SerializedSubProgram& stored, const uint8_t* code, size_t codeSize, std::vector<int32_t>& usedPropertyNames,
    const KestrandBuildContext& build);
bool CheckGpuProgramTypeSupported(int32_t gpuProgramType);
