#pragma once
// A shader read from stored bytes and made ready as a loaded asset, as the persistent manager
// leaves one.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace orvan::test
{
inline Shader* LoadShaderFromBytes(const std::vector<uint8_t>& bytes)
{
    Shader* shader = CreateObject<Shader>(kMemResource);
    MemoryReadTransfer reader(bytes);
    shader->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    shader->PrepareLoadedAsset();
    shader->AwakeAfterLoad(kDidLoadFromDisk);
    return shader;
}
}  // namespace orvan::test
