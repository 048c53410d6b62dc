// A compute shader asset over a device that records its compute slots: the stored form, the
// variant choice, loading with its caps, values and their dirty tracking, globals, validation and
// dispatch.
// The object system starts here when no earlier test started it; the file sorts after the material
// tests, which need that start-up to follow the name-registry resets of the shader-build tests.
#include "Runtime/Shaders/ComputeShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/ComputeTestKernels.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using orvan::test::LogCapture;

using orvan::test::ComputeTestDevice;
using orvan::test::kComputeCap;

FastPropertyName Name(const char* text)
{
    return orvan::test::ComputeKernelName(text);
}

ComputeShaderResource Resource(const char* name, int32_t bindPoint, int32_t texDimension = -1)
{
    return orvan::test::ComputeKernelResource(name, bindPoint, texDimension);
}

// The offset counts bytes into the constant buffer. An arraySize of 0 stands for a single value,
// and a vector is 1 row of 4 columns.
ComputeShaderParam Param(const char* name, int32_t type, int32_t offset, int32_t arraySize, int32_t rows, int32_t columns)
{
    return orvan::test::ComputeKernelParam(name, type, offset, arraySize, rows, columns);
}

// One kernel "Fill" with a constant buffer "Globals" (a vector, a float array of 4, an int), an
// output buffer "Result" and an unbound counter buffer.
ComputeShaderVariant FillVariant(int32_t renderer, int32_t level)
{
    return orvan::test::FillComputeVariant(renderer, level);
}

// Installs a recording device with compute support and puts the graphics caps back afterwards.
// Tests act on a shader and then read what reached the device from its recorded lists, such as
// uploads, lastOutputs and dispatches.
class ComputeShaderTest : public testing::Test
{
protected:
    ComputeShaderTest()
    {
        EnsureObjectSystemStarted();
        // Several tests expect a message exactly once, which holds only if no earlier test has
        // used it up.
        ClearLogMessageOnceRecord();
        // Saved before the compute bit is added, since the caps are global and later tests would
        // see the change.
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        m_SavedLevel = GetGraphicsCaps().gles.level;
        GetGraphicsCaps().shaderCaps |= kComputeCap;
        device.SetRenderer(ApiKindMetal);
        SetGfxDeviceInstance(&device);
        SetBackendDevice(&device);
    }
    // The shaders go first, while the device is still installed, because their cleanup disposes of
    // programs and constant buffers on it. Only then are the device pointers cleared and the caps
    // restored.
    ~ComputeShaderTest() override
    {
        for (ComputeShader* shader : m_Shaders)
        {
            shader->CleanupBeforeDestroy();
            DeleteObject(shader);
        }
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
        GetGraphicsCaps().gles.level = m_SavedLevel;
    }

    // Fills in the variants directly and does not load the shader, so no device objects exist yet.
    // The fixture keeps ownership of the returned pointer.
    ComputeShader* Make(std::vector<ComputeShaderVariant> variants, const char* name = "Effects")
    {
        ComputeShader* shader = CreateObject<ComputeShader>(kMemResource);
        shader->SetName(name);
        for (ComputeShaderVariant& variant : variants)
            shader->GetVariants().push_back(std::move(variant));
        m_Shaders.push_back(shader);
        return shader;
    }
    // The load picks the variant for the running device, so a test that wants another renderer or
    // level has to set it before this call.
    ComputeShader* Loaded(std::vector<ComputeShaderVariant> variants)
    {
        ComputeShader* shader = Make(std::move(variants));
        shader->AwakeAfterLoad(kDidLoadFromDisk);
        return shader;
    }
    // The Fill kernel with its result bound.
    ComputeShader* ReadyFill()
    {
        ComputeShader* shader = Loaded({FillVariant(ApiKindMetal, 0)});
        // 7 is the buffer ID that tests look for later in the kernel's bindings and in the
        // device's recorded outputs.
        EXPECT_TRUE(shader->SetBuffer(0, Name("Result"), 7, false));
        return shader;
    }

    PropertyNameRegistryScope m_Names;
    ComputeTestDevice device;
    // Handed to Dispatch, where its properties supply the values and buffers that the shader has
    // not been given itself.
    ShaderPassContext globals;
    std::vector<ComputeShader*> m_Shaders;
    uint32_t m_SavedCaps = 0;
    int32_t m_SavedLevel = 0;
};
}

// Checks a whole shader first, then a single kernel whose stored tail is edited by hand.
TEST_F(ComputeShaderTest, TheStoredFormRoundTripsAndAStoredGroupSizeAboveThreeKeepsTheFirstThree)
{
    ComputeShader* source = Make({FillVariant(ApiKindMetal, 0), FillVariant(ApiKindGLES3, 3)});
    // Set on one variant by hand to show that the flag itself is stored and read back.
    source->GetVariants()[1].resourcesResolved = true;
    orvan::test::MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The kernel's code is 7 bytes long, so the total is a multiple of 4 only if the writer pads
    // it.
    EXPECT_EQ(bytes.size() % 4, 0u);

    ComputeShader* copy = Make({});
    orvan::test::MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that the read and the write agree on every field's
    // size.
    EXPECT_EQ(reader.Position(), bytes.size());
    ASSERT_EQ(copy->GetVariants().size(), 2u);
    const ComputeShaderVariant& read = copy->GetVariants()[1];
    EXPECT_EQ(read.targetRenderer, ApiKindGLES3);
    EXPECT_EQ(read.targetLevel, 3);
    EXPECT_TRUE(read.resourcesResolved);
    ASSERT_EQ(read.kernels.size(), 1u);
    EXPECT_STREQ(GetFastPropertyNameString(read.kernels[0].name), "Fill");
    EXPECT_EQ(read.kernels[0].outBuffers.size(), 2u);
    EXPECT_EQ(read.kernels[0].outBuffers[1].resolved[0], -1);
    EXPECT_EQ(read.kernels[0].code.size(), 7u);
    EXPECT_EQ(read.kernels[0].threadGroupSize.values[0], 64u);
    ASSERT_EQ(read.constantBuffers.size(), 1u);
    // The vector takes bytes 0 to 15 and the four floats take a 16-byte slot each, 16 + 4 * 16 =
    // 80, so the int starts at 80 and the buffer is 96 bytes long.
    EXPECT_EQ(read.constantBuffers[0].params[2].offset, 80);

    // The group size is the kernel's last field: a stored count of 5 keeps 3 values and reads past all 5.
    ComputeShaderKernel kernel;
    kernel.name = Name("K");
    orvan::test::MemoryWriteTransfer kernelWriter;
    kernel.Transfer(kernelWriter);
    std::vector<uint8_t> kernelBytes = kernelWriter.Bytes();
    // Cuts off the stored group size, a count and three values of 4 bytes each, to make room for
    // the tail below.
    kernelBytes.resize(kernelBytes.size() - 16);
    // A count of 5, its five values, then a marker. 8, 4 and 2 are kept, while 99 and 98 must be
    // read and dropped.
    const uint32_t tail[] = {5, 8, 4, 2, 99, 98, 0xABCDu};
    const size_t at = kernelBytes.size();
    kernelBytes.resize(at + sizeof(tail));
    std::memcpy(kernelBytes.data() + at, tail, sizeof(tail));
    orvan::test::MemoryReadTransfer kernelReader(kernelBytes);
    ComputeShaderKernel readKernel;
    readKernel.Transfer(kernelReader);
    uint32_t marker = 0;
    // The marker comes out right only if the kernel's read stopped after all five values. Stopping
    // after three would give 99 here.
    kernelReader.Transfer(marker, "marker");
    EXPECT_FALSE(kernelReader.HadError());
    EXPECT_EQ(readKernel.threadGroupSize.count, 3);
    EXPECT_EQ(readKernel.threadGroupSize.values[2], 2u);
    EXPECT_EQ(marker, 0xABCDu);
}

TEST_F(ComputeShaderTest, TheConvertingReadFollowsTheTypeTreeAndKeepsDefaultsForAbsentFields)
{
    ComputeShader* source = Make({FillVariant(ApiKindMetal, 0)});
    orvan::test::MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    // The tree is described by the same object that wrote the bytes, so the two have the same
    // layout.
    TypeTree tree = orvan::test::DescribedTypeTree("ComputeShader", [&](TypeTreeBuilderTransfer& builder) { source->TransferTypeTree(builder); });
    orvan::test::StoredObject stored(std::move(tree), writer.Bytes());
    ComputeShader* copy = Make({});
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { copy->TransferConvertingRead(transfer); }, "ComputeShader");
    ASSERT_EQ(copy->GetVariants().size(), 1u);
    ASSERT_EQ(copy->GetVariants()[0].kernels.size(), 1u);
    const ComputeShaderKernel& kernel = copy->GetVariants()[0].kernels[0];
    ASSERT_EQ(kernel.outBuffers.size(), 2u);
    EXPECT_STREQ(GetFastPropertyNameString(kernel.outBuffers[1].name), "Result_counterBuf");
    EXPECT_EQ(kernel.threadGroupSize.values[0], 64u);
    ASSERT_EQ(copy->GetVariants()[0].constantBuffers.size(), 1u);
    EXPECT_EQ(copy->GetVariants()[0].constantBuffers[0].byteSize, 96);
    EXPECT_STREQ(copy->GetName(), "Effects");
}

// On GLES the highest stored level that is not above the device's wins, and the first one wins a
// tie: level 4 over {2, 3, 3} gives index 1, and level 6 over {3, 5} gives 5. On Metal the level
// is ignored and the first variant of that renderer is taken, even one of level 7 on a level 0
// device. With no match an empty variant for the renderer is added.
TEST_F(ComputeShaderTest, TheVariantFollowsTheRunningDevice)
{
    const struct
    {
        int32_t renderer;
        int32_t level;
        // Pairs of renderer and level, in stored order.
        std::vector<std::pair<int32_t, int32_t>> stored;
        int expected;    // index into stored, -1: an empty variant was added
    } cases[] = {
        {ApiKindGLES3, 3, {{ApiKindGLES3, 2}, {ApiKindGLES3, 3}}, 1},
        {ApiKindGLES3, 4, {{ApiKindGLES3, 2}, {ApiKindGLES3, 3}, {ApiKindGLES3, 3}}, 1},
        {ApiKindGLES3, 3, {{ApiKindGLES3, 5}, {ApiKindGLES3, 4}}, -1},
        {ApiKindGLES3, 6, {{ApiKindGLES3, 3}, {ApiKindGLES3, 5}}, 1},
        {ApiKindMetal, 0, {{ApiKindGLES3, 3}, {ApiKindMetal, 7}, {ApiKindMetal, 0}}, 1},
        {ApiKindMetal, 0, {{ApiKindGLES3, 3}}, -1},
    };
    for (const auto& c : cases)
    {
        std::vector<ComputeShaderVariant> variants;
        for (const auto& [renderer, level] : c.stored)
        {
            ComputeShaderVariant variant;
            variant.targetRenderer = renderer;
            variant.targetLevel = level;
            variants.push_back(variant);
        }
        // Made but not loaded, because loading would already choose a variant and could add one to
        // the list.
        ComputeShader* shader = Make(variants);
        ComputeShaderVariant& chosen = shader->GetVariant(c.renderer, c.level, true);
        // The index is worked out after the call, since adding a variant can move the vector's
        // storage.
        const int index = static_cast<int>(&chosen - shader->GetVariants().data());
        if (c.expected < 0)
        {
            // An index equal to the old count means that the new variant was appended and the
            // stored ones kept their places.
            EXPECT_EQ(index, static_cast<int>(c.stored.size())) << c.renderer << "/" << c.level;
            EXPECT_EQ(chosen.targetRenderer, c.renderer);
            EXPECT_TRUE(chosen.kernels.empty());
        }
        else
            EXPECT_EQ(index, c.expected) << c.renderer << "/" << c.level;
    }
}

TEST_F(ComputeShaderTest, LoadingNamesTheProgramsLaysOutTheBlockAndCapsOverfullKernels)
{
    ComputeShaderVariant variant = FillVariant(ApiKindMetal, 0);
    ComputeShaderKernel& kernel = variant.kernels[0];
    // With the kernel's own buffer this makes 21 constant buffers, above the limit of 16.
    for (int i = 0; i < 20; ++i)
        kernel.cbs.push_back(Resource(("Extra" + std::to_string(i)).c_str(), i));
    // With the kernel's two outputs this makes 11, above the limit of 8.
    for (int i = 0; i < 9; ++i)
        kernel.outBuffers.push_back(Resource(("Out" + std::to_string(i)).c_str(), 10 + i));
    // Has a name and no code. It is still given a program name and keeps index 1, but it cannot be
    // dispatched.
    ComputeShaderKernel broken;
    broken.name = Name("Broken");
    variant.kernels.push_back(broken);
    // Opened before the load, because the limits are applied and reported there and not at
    // dispatch.
    LogCapture log;
    ComputeShader* shader = Loaded({variant});
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "There are more constant buffers (21) than the maximum supported (16) in ComputeShader 'Effects' kernel 'Fill'.",
                                  "There are more uavs (11) than the maximum supported (8) in ComputeShader 'Effects' kernel 'Fill'.",
                              }));
    EXPECT_EQ(device.programNames, (std::vector<std::string>{"Effects.Fill", "Effects.Broken"}));
    EXPECT_EQ(device.constantBufferSizes, (std::vector<uint32_t>{96}));
    ASSERT_EQ(shader->GetKernelCount(), 2);
    EXPECT_EQ(shader->GetKernelBindings(0)->constantBufferBindPoints[0], 3);
    EXPECT_EQ(shader->GetKernelBindings(0)->outBufferCount, 8);
    // Bit 0 stands for the first constant buffer. It starts out dirty, so the first dispatch
    // uploads it even if no value was set.
    EXPECT_EQ(shader->GetDirtyMask(), 1u);

    LogCapture dispatchLog;
    // Index 1 exists but cannot run, while 2 equals the kernel count and is out of range. The two
    // cases have separate messages.
    EXPECT_FALSE(shader->Dispatch(1, 1, 1, 1, &globals));
    EXPECT_FALSE(shader->Dispatch(2, 1, 1, 1, &globals));
    EXPECT_EQ(dispatchLog.Messages(), (std::vector<std::string>{"Kernel at index (1) is invalid", "Kernel index (2) out of range"}));
}

TEST_F(ComputeShaderTest, KernelsAndBuffersAreFoundByNameAndBadIndicesAreRefused)
{
    ComputeShader* shader = Loaded({FillVariant(ApiKindMetal, 0)});
    LogCapture log;
    EXPECT_EQ(shader->FindKernel(Name("Fill")), 0);
    EXPECT_EQ(shader->FindKernel(Name("Missing")), -1);
    // The shader has one kernel, so index 1 is the first bad one. The two refused calls leave a
    // single range message in the log.
    EXPECT_FALSE(shader->SetBuffer(1, Name("Result"), 7, false));
    EXPECT_FALSE(shader->SetTexture(1, Name("Result"), 3, 2, 0, false, false));
    // The last argument marks a texture created without the UAV flag. Result is an output of the
    // kernel, so the bind is refused.
    EXPECT_FALSE(shader->SetTexture(0, Name("Result"), 3, 2, 0, false, true));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Kernel 'Missing' not found", "Kernel index (1) out of range",
                                  "Attempting to bind Texture ID 3 as UAV, the texture wasn't created with the UAV usage flag set!"}));
}

TEST_F(ComputeShaderTest, MemorylessTexturesAreIgnoredExplicitOrFromGlobals)
{
    // The services are a global table, so the whole table is saved and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test early, so the restore is reached.
    MaterialTextureServices saved = GetMaterialTextureServices();
    // Only texture ID 5 counts as memoryless here.
    GetMaterialTextureServices().isTextureIDMemoryless = [](uint32_t id) { return id == 5; };
    ComputeShader* shader = ReadyFill();
    LogCapture log;
    // Ignored before the UAV check, and the bound buffer stays.
    EXPECT_TRUE(shader->SetTexture(0, Name("Result"), 5, 2, 0, false, true));
    EXPECT_TRUE(shader->SetTexture(0, Name("Result"), 5, 2, 0, true, false));
    EXPECT_EQ(shader->GetKernelBindings(0)->outBuffers[0], 7u);
    EXPECT_EQ(shader->GetKernelBindings(0)->outTextureIDs[0], 0u);
    EXPECT_TRUE(log.Messages().empty());
    // ID 6 is not memoryless, and it binds to the same slot, so it was the ID that kept 5 out.
    EXPECT_TRUE(shader->SetTexture(0, Name("Result"), 6, 2, 0, false, false));
    EXPECT_EQ(shader->GetKernelBindings(0)->outTextureIDs[0], 6u);
    GetMaterialTextureServices() = saved;
}

TEST_F(ComputeShaderTest, OnlyChangedBytesDirtyABufferAndOnlyDirtyBuffersUpload)
{
    ComputeShader* shader = ReadyFill();
    const Vector4f tint(1, 2, 3, 4);
    // SetValue compares the new bytes with the block and marks the buffer dirty only if they
    // differ.
    ASSERT_TRUE(shader->SetValue(Name("_Tint"), sizeof(tint), &tint, false));
    ASSERT_TRUE(shader->Dispatch(0, 4, 1, 1, &globals));
    // The device records the number of uploaded buffers for each dispatch, so this list grows by
    // one entry per successful run.
    EXPECT_EQ(device.uploads, (std::vector<uint32_t>{1}));
    // 7 is the buffer bound by ReadyFill, and 0 is the counter buffer, which nothing binds.
    EXPECT_EQ(device.lastOutputs, (std::vector<ComputeBufferID>{7, 0}));
    EXPECT_EQ(shader->GetDirtyMask(), 0u);

    // The same value again: nothing to upload.
    ASSERT_TRUE(shader->SetValue(Name("_Tint"), sizeof(tint), &tint, false));
    EXPECT_EQ(shader->GetDirtyMask(), 0u);
    ASSERT_TRUE(shader->Dispatch(0, 4, 1, 1, &globals));
    EXPECT_EQ(device.uploads, (std::vector<uint32_t>{1, 0}));

    // A zero group count fails after validation and leaves the buffer dirty.
    const Vector4f other(5, 6, 7, 8);
    shader->SetValue(Name("_Tint"), sizeof(other), &other, false);
    LogCapture log;
    EXPECT_FALSE(shader->Dispatch(0, 0, 1, 1, &globals));
    EXPECT_FALSE(shader->Dispatch(0, 1, 70000, 1, &globals));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Thread group size must be above zero",
                                  "Thread group count (1, 70000, 1) is above the device's maximum (65535)"}));
    // Only an upload clears the bit. The failed dispatches uploaded nothing, so the next one that
    // succeeds still sends the new value.
    EXPECT_EQ(shader->GetDirtyMask(), 1u);
    // The two successful runs only: the refused calls never reached the device.
    EXPECT_EQ(device.dispatches.size(), 2u);
    float stored[4];
    std::memcpy(stored, shader->GetConstantBlock(), sizeof(stored));
    // The block holds the new value as soon as it is set, even though the device has not received
    // it yet.
    EXPECT_EQ(stored[2], 7.0f);
}

// An explicit value wins over a global of the same name, and parameters never set on the shader
// are filled from the globals when it is dispatched.
TEST_F(ComputeShaderTest, UnsetValuesFollowTheGlobalsAndExplicitOnesStay)
{
    ComputeShader* shader = ReadyFill();
    const Vector4f explicitTint(1, 1, 1, 1);
    shader->SetValue(Name("_Tint"), sizeof(explicitTint), &explicitTint, false);
    globals.properties.SetVector(Name("_Tint"), Vector4f(9, 9, 9, 9));
    const float weights[2] = {0.25f, 0.5f};
    globals.properties.SetArray(Name("_Weights"), kShaderPropFloat, weights, 2);
    globals.properties.SetFloat(Name("_Count"), 7.9f);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &globals));

    // 24 floats cover the whole block of 96 bytes.
    float block[24];
    std::memcpy(block, shader->GetConstantBlock(), sizeof(block));
    EXPECT_EQ(block[0], 1.0f);
    // Two of four array elements fed, each in the first component of its own slot.
    const float expectedWeights[16] = {0.25f, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The array starts at byte 16, which is float 4, and spans four slots of four floats. The two
    // elements without a global value stay 0.
    EXPECT_EQ(std::memcmp(block + 4, expectedWeights, sizeof(expectedWeights)), 0);
    int32_t count = 0;
    std::memcpy(&count, shader->GetConstantBlock() + 80, 4);
    // The int parameter takes the global float without its fraction, so 7.9 becomes 7.
    EXPECT_EQ(count, 7);

    // A value taken from the globals does not count as set on the shader, so the next dispatch
    // picks up the change. The fraction is cut towards zero, and -3.5 becomes -3, not -4.
    globals.properties.SetFloat(Name("_Count"), -3.5f);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &globals));
    std::memcpy(&count, shader->GetConstantBlock() + 80, 4);
    EXPECT_EQ(count, -3);
}

TEST_F(ComputeShaderTest, UnsetBuiltinValuesComeFromTheDevice)
{
    // A vector, two of an eight-vector built-in array and a built-in matrix.
    ComputeShaderVariant variant = FillVariant(ApiKindMetal, 0);
    ComputeShaderCB& cb = variant.constantBuffers[0];
    // The vector takes 16 bytes, the two array elements 32 and the matrix 64, which makes 112.
    cb.byteSize = 112;
    cb.params.clear();
    cb.params.push_back(Param("_WorldSpaceCameraPos", 0, 0, 0, 1, 4));
    cb.params.push_back(Param("orvan_LightColor", 0, 16, 2, 1, 4));
    cb.params.push_back(Param("glstate_matrix_projection", 0, 48, 0, 4, 4));
    ComputeShader* shader = Loaded({variant});
    ASSERT_TRUE(shader->SetBuffer(0, Name("Result"), 7, false));

    // These become places in the device's built-in tables, found by name, so the test does not
    // depend on how the tables are ordered.
    int32_t camera = -1, lights = -1, projection = -1;
    ASSERT_TRUE(FindBuiltinVector("_WorldSpaceCameraPos", &camera));
    ASSERT_TRUE(FindBuiltinVector("orvan_LightColor", &lights));
    ASSERT_TRUE(FindBuiltinMatrix("glstate_matrix_projection", &projection));
    BuiltinShaderParams& builtins = device.GetBuiltinParams();
    builtins.vectors[camera] = Vector4f(1, 2, 3, 4);
    // Three lights are written but the parameter declares two, so the third, with 12 in it, must
    // not show up in the block.
    for (int i = 0; i < 3; ++i)
        builtins.vectors[lights + i] = Vector4f(float(10 + i), 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        builtins.matrices[projection].m_Data[i] = float(100 + i);
    // The sheet's value of a built-in name is not what the kernel gets.
    globals.properties.SetVector(Name("_WorldSpaceCameraPos"), Vector4f(9, 9, 9, 9));
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &globals));

    float block[28];
    std::memcpy(block, shader->GetConstantBlock(), sizeof(block));
    // The camera, then the lights with 10 and 11, then the matrix from 100 on. A third light
    // copied by mistake would stand where the matrix begins.
    const float expected[28] = {1, 2, 3, 4, 10, 0, 0, 1, 11, 0, 0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
        112, 113, 114, 115};
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(block[i], expected[i]) << i;

    // An explicit value stays over the device's.
    const Vector4f explicitPosition(5, 5, 5, 5);
    shader->SetValue(Name("_WorldSpaceCameraPos"), sizeof(explicitPosition), &explicitPosition, false);
    // Changed after the explicit value is set, so a block refreshed from the device would show 7
    // and not 5.
    builtins.vectors[camera] = Vector4f(7, 7, 7, 7);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, &globals));
    std::memcpy(block, shader->GetConstantBlock(), 16);
    EXPECT_EQ(block[0], 5.0f);
}

TEST_F(ComputeShaderTest, UnboundResourcesStopTheDispatchWithOneMessageAndCounterBuffersMayStayUnbound)
{
    // Uses Loaded and not ReadyFill, so that Result has no buffer yet.
    ComputeShader* shader = Loaded({FillVariant(ApiKindMetal, 0)});
    LogCapture log;
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, &globals));
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, &globals));
    // Both calls fail, but the message appears once, and it names Result only: the unbound counter
    // buffer does not stop a dispatch.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Compute shader (Effects): Property (Result) at kernel index (0) is not set"}));
    // A global buffer of that name binds it.
    globals.properties.SetBuffer(Name("Result"), 12);
    // The shader is looked at again on each dispatch, so it recovers without a reload once the
    // global exists.
    EXPECT_TRUE(shader->Dispatch(0, 1, 1, 1, &globals));
    EXPECT_EQ(device.lastOutputs, (std::vector<ComputeBufferID>{12, 0}));
}

TEST_F(ComputeShaderTest, OnGlesTheStoredConstantBuffersGoAndValuesReachTheProgram)
{
    // Renderer and level are set before the load, because the load chooses the variant by them.
    device.SetRenderer(ApiKindGLES3);
    GetGraphicsCaps().gles.level = 3;
    ComputeShader* shader = Loaded({FillVariant(ApiKindGLES3, 3)});
    // The variant stores a constant buffer, yet none is created on the device, as values are meant
    // to go to the program as uniforms here.
    EXPECT_TRUE(device.constantBufferSizes.empty());
    const Vector4f tint(1, 2, 3, 4);
    // This device resolves nothing, so no program holds the value.
    shader->SetValue(Name("_Tint"), sizeof(tint), &tint, false);
    EXPECT_TRUE(device.uniforms.empty());
    // On Metal the same kernel has its constant buffer at bind point 3. Here the binding is
    // cleared to -1.
    EXPECT_EQ(shader->GetKernelBindings(0)->constantBufferBindPoints[0], -1);
}

TEST_F(ComputeShaderTest, WithoutComputeSupportNothingIsDispatched)
{
    ComputeShader* shader = ReadyFill();
    // Taken away after a successful load, which shows that Dispatch checks the caps itself on each
    // call. The fixture's destructor restores them.
    GetGraphicsCaps().shaderCaps &= ~kComputeCap;
    LogCapture log;
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, &globals));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Platform does not support compute shaders"}));
    EXPECT_TRUE(device.dispatches.empty());
}

TEST_F(ComputeShaderTest, ReloadingAndDestroyingReleaseTheDeviceObjects)
{
    ComputeShader* shader = Loaded({FillVariant(ApiKindMetal, 0)});
    // The second load must release the program and the constant buffer of the first before it
    // replaces them, or they would leak on the device.
    shader->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(device.disposedPrograms, 1);
    EXPECT_EQ(device.disposedConstantBuffers, 1);
    shader->CleanupBeforeDestroy();
    // One program from each of the two loads. The fixture cleans the shader up once more later,
    // when it has no kernels left.
    EXPECT_EQ(device.disposedPrograms, 2);
    EXPECT_EQ(device.disposedConstantBuffers, 2);
    EXPECT_EQ(shader->GetKernelCount(), 0);
}
