#pragma once
// A stored shader with one subshader of the given pass count (none when negative), read as the
// persistent manager reads it: its parsed form is there before the first use. Reading names the
// passes' properties, so a test keeps a PropertyNameRegistryScope alive while the shader lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::test
{
inline Shader* LoadShaderWithPasses(const std::string& name, int passCount)
{
    ShaderStoredForm form;
    form.parsedForm.name = name.c_str();
    if (passCount >= 0)
    {
        SerializedSubShader subShader;
        for (int i = 0; i < passCount; ++i)
            subShader.passes.push_back(SerializedPass());
        form.parsedForm.subShaders.push_back(subShader);
    }
    ShaderPackedPlatforms packed = PackShaderPlatforms({});
    const std::vector<uint8_t> bytes = WriteStoredShader(name, form, packed);
    Shader* shader = CreateObject<Shader>(kMemResource);
    MemoryReadTransfer reader(bytes);
    shader->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    return shader;
}
}  // namespace orvan::test
