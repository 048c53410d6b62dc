/*
 * Tests instancing where the values come from shader property sheets. The first tests pack into a
 * byte buffer, either from nodes, each with its own sheet reference, or from the arrays of one
 * call's sheet, with a fallback sheet for what those do not supply. Others follow the reference
 * counts held by extra data and packing jobs, and which renderer sheets may be instanced at all.
 * The draw tests then run the whole path on a device that copies each applied sheet and constant
 * upload, so that base instance ids, uploaded values and draw ranges can be compared afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/GfxDevice/InstancingNames.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"

using orvan::test::FakeBatchMesh;
using orvan::test::ScopedInstancingNames;

namespace
{
constexpr int kSheetFloatCode = 0;
constexpr int kSheetIntCode = 1;
constexpr uint8_t kSheetUntouched = 0xCD;

FastPropertyName Named(const char* text) { return FastPropertyName{ScopedInstancingNames::Id(text)}; }

// The sheet service as installed, counting the lookups made through it.
class CountingSheetServices final : public PropertySheetServices
{
public:
    // Counts each call, whether or not the property is found. The method is const, hence the
    // mutable counter. The work is passed on to the real service, so the packed values stay the
    // same as without counting.
    int FindProperty(const ShaderPropertySheet& sheet, int32_t name, int kind) const override
    {
        ++lookups;
        return real.FindProperty(sheet, name, kind);
    }
    int PropertyCount(const ShaderPropertySheet& sheet, int kind) const override { return real.PropertyCount(sheet, kind); }
    SheetProperty PropertyAt(const ShaderPropertySheet& sheet, int kind, int index) const override { return real.PropertyAt(sheet, kind, index); }
    const float* ValueFloats(const ShaderPropertySheet& sheet, uint32_t offset) const override { return real.ValueFloats(sheet, offset); }
    SheetTexture TextureAt(const ShaderPropertySheet& sheet, int index) const override { return real.TextureAt(sheet, index); }
    uint32_t BufferAt(const ShaderPropertySheet& sheet, int index) const override { return real.BufferAt(sheet, index); }
    void Retain(const ShaderPropertySheet& sheet) override { real.Retain(sheet); }
    void Release(const ShaderPropertySheet& sheet) override { real.Release(sheet); }
    ShaderPropertySheet* CreateSheet() override { return real.CreateSheet(); }
    void SetFloat(ShaderPropertySheet& sheet, int32_t name, float value) override { real.SetFloat(sheet, name, value); }
    void CopyProperty(ShaderPropertySheet& sheet, const ShaderPropertySheet& source, int kind, int index) override
    {
        real.CopyProperty(sheet, source, kind, index);
    }

    ShaderPropertySheetDeviceServices real;
    mutable int lookups = 0;
};

// Row 0, column 3 holds x. Once packed it is float 12 of the matrix, 48 bytes in, which is where
// the tests read it.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    return m;
}

// Real property sheets behind the device's sheet service, and one mapped buffer to pack into.
class InstancedSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { buffer.assign(4096, kSheetUntouched); }

    void Add(const char* name, int typeCode, int rows, int columns, uint32_t stride, uint32_t offset)
    {
        ASSERT_NE(AddInstancedProperty(layout, Named(name).index, 0, typeCode, rows, columns, stride, offset), nullptr);
    }
    std::vector<float> FloatsAt(size_t byteOffset, size_t count) const
    {
        std::vector<float> values(count);
        std::memcpy(values.data(), buffer.data() + byteOffset, count * 4);
        return values;
    }
    // Packs instances first to first + count - 1 into slots 0 to count - 1. Arrays in the call's
    // sheet are indexed by instance number, not by slot.
    void PackArrays(uint32_t first, uint32_t count, const ShaderPropertySheet* fallback, const InstancingExtraData& extra)
    {
        void* buffers[1] = {buffer.data()};
        PackInstancedPropertiesFromArrays(layout, buffers, first, count, fallback, extra);
    }

    ScopedInstancingNames names;
    ScopedPropertySheetDeviceServices sheetServices;
    InstancedPropertyList layout;
    std::vector<uint8_t> buffer;
};
}

TEST_F(InstancedSheetTest, NodePackerLooksUpOncePerRunOfEqualHashes)
{
    CountingSheetServices counting;
    // Takes the place of the fixture's service for this one pack. It is a local, so
    // InstallPropertySheetDeviceServices has to run before the test returns, or the device
    // services would go on pointing at a dead object.
    GetGfxDeviceServices().propertySheets = &counting;
    Add("_Tint", kSheetFloatCode, 1, 1, 4, 0);
    ShaderPropertySheet a(kMemShader), b(kMemShader), fallback(kMemShader);
    a.SetFloat(Named("_Tint"), 1.0f);
    b.SetFloat(Named("_Tint"), 2.0f);
    fallback.SetFloat(Named("_Tint"), 9.0f);
    // Per-material references: the node's sub-meshes start at 2.
    const RenderNodeSheetRef perMaterial[2] = {{&b, 0xBu << 1, 0}, {&a, 0xAu << 1, 0}};

    std::vector<RenderNode> nodes(4);
    nodes[0].sheets = {&a, 0xAu << 1, 0};
    nodes[1].sheets = {&b, 0xBu << 1, 0};
    nodes[3].sheets = {perMaterial, 1, 0};
    nodes[3].sheetCount = 2;
    // The sub-mesh minus this value is the index into the array: 3 - 2 = 1 picks a, and 2 - 2 = 0
    // picks b. The raw sub-mesh numbers would lie past both entries.
    nodes[3].sortKeys.staticBatchFirstSubMesh = 2;
    // Hashes A A A B B 0 0 A A A.
    const std::pair<uint32_t, uint32_t> instances[10] = {{0, 0}, {0, 0}, {3, 3}, {1, 0}, {3, 2}, {2, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 0}};
    std::vector<BatchItem> items;
    for (const auto& [node, subMesh] : instances)
        items.push_back(BatchItem{node, subMesh, {}});
    const InstancedBatchData batch = MakeInstancedBatchData(0, items.data(), nodes.data());
    void* buffers[1] = {buffer.data()};
    PackInstancedPropertiesFromNodes(layout, buffers, 0, 10, &fallback, batch);
    InstallPropertySheetDeviceServices();

    // Four runs, A, B, none and A, cost four lookups. Instances 0 to 2 come from two nodes but
    // share a hash, so they stay one run. The last A run is looked up anew, because a result is
    // not kept once another run has come between.
    EXPECT_EQ(counting.lookups, 4);
    EXPECT_EQ(FloatsAt(0, 10), (std::vector<float>{1, 1, 1, 2, 2, 9, 9, 1, 1, 1}));
}

TEST_F(InstancedSheetTest, AnInstanceWithoutASheetIsNotReadAtAnotherSheetsOffset)
{
    Add("_Tint", kSheetFloatCode, 1, 1, 4, 0);
    ShaderPropertySheet a(kMemShader), fallback(kMemShader);
    a.SetFloat(Named("_Tint"), 1.0f);
    fallback.SetFloat(Named("_Tint"), 9.0f);
    const RenderNodeSheetRef perMaterial[1] = {{&a, 6u << 1, 0}};
    std::vector<RenderNode> nodes(3);
    nodes[0].sheets = {&a, 5u << 1, 0};
    // Nodes 0 and 1 share hash 5, so comparing hashes alone would join them into one run and use
    // the offset found in a for an instance that has no sheet. The missing sheet has to end the
    // run and lead to the fallback's 9.
    nodes[1].sheets = {nullptr, 5u << 1, 0}; // a stale hash without a sheet
    nodes[2].sheets = {perMaterial, 1, 0};
    nodes[2].sheetCount = 1;
    // The last instance draws a sub-mesh past the node's material sheets: it has none.
    const BatchItem items[4] = {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}, {2, 1, {}}};
    const InstancedBatchData batch = MakeInstancedBatchData(0, items, nodes.data());
    void* buffers[1] = {buffer.data()};
    PackInstancedPropertiesFromNodes(layout, buffers, 0, 4, &fallback, batch);
    EXPECT_EQ(FloatsAt(0, 4), (std::vector<float>{1, 9, 1, 9}));
}

TEST_F(InstancedSheetTest, ArrayPackerTakesCallArraysByInstanceNumberThenTheFallback)
{
    // Slots of 32 bytes: a float array, an int, occlusion (found nowhere) and the LOD fade,
    // which the explicit path looks up by its plain name.
    Add("_Scale", kSheetFloatCode, 1, 1, 64, 0);
    Add("_Count", kSheetIntCode, 1, 1, 64, 4);
    Add("orvan_LODFadeArray", kSheetFloatCode, 1, 2, 64, 8);
    Add("orvan_ProbesOcclusionArray", kSheetFloatCode, 1, 4, 64, 16);
    ShaderPropertySheet call(kMemShader), fallback(kMemShader);
    // Five elements serve instances 0 to 4. Packing instances 3 to 6 therefore takes 13 and 14
    // from the call and, past the array's end, the fallback's 99 twice.
    const float scales[5] = {10, 11, 12, 13, 14};
    call.SetArray(Named("_Scale"), kShaderPropFloat, scales, 5);
    // A float array feeds an int member, so its elements are converted rather than copied as bits.
    const float counts[2] = {2.7f, -2.7f};
    call.SetArray(Named("_Count"), kShaderPropFloat, counts, 2);
    call.SetVector(Named("orvan_LODFade"), Vector4f(0.5f, 0.25f, 0, 0));
    fallback.SetFloat(Named("_Scale"), 99.0f);

    const InstancingExtraData extra(&call, nullptr, nullptr, nullptr, -1);
    PackArrays(3, 4, &fallback, extra);
    const size_t stride = 64;
    const float expectedScales[4] = {13, 14, 99, 99};
    for (size_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(FloatsAt(slot * stride, 1)[0], expectedScales[slot]) << slot;
        // Occlusion that no sheet supplies becomes one, whereas the int and the LOD fade become
        // zero.
        EXPECT_EQ(FloatsAt(slot * stride + 16, 4), std::vector<float>(4, 1.0f)) << slot;
    }
    EXPECT_EQ(FloatsAt(8, 2), (std::vector<float>{0.0f, 0.0f})); // a single value is element 0 only
    // Instances 3 and later lie past the int array: zeros. From instance 0 the array's values
    // truncate toward zero.
    int32_t ints[2];
    std::memcpy(&ints[0], buffer.data() + 4, 4);
    EXPECT_EQ(ints[0], 0);
    // The same slots are packed again from instance 0, so slot 0 now gets element 0 of the int
    // member's array and the single LOD fade value.
    PackArrays(0, 2, &fallback, extra);
    std::memcpy(&ints[0], buffer.data() + 4, 4);
    std::memcpy(&ints[1], buffer.data() + stride + 4, 4);
    EXPECT_EQ(ints[0], 2);
    EXPECT_EQ(ints[1], -2);
    EXPECT_EQ(FloatsAt(8, 2), (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(InstancedSheetTest, ArrayPackerBuiltinsFromTheCallsMatricesAndProbeValues)
{
    // Both matrices as one block, the SHA set as one block, SHC alone.
    const uint32_t stride = 192;
    Add("orvan_ObjectToWorldArray", kSheetFloatCode, 4, 4, stride, 0);
    Add("orvan_WorldToObjectArray", kSheetFloatCode, 4, 4, stride, 64);
    Add("orvan_SHArArray", kSheetFloatCode, 1, 4, stride, 128);
    Add("orvan_SHAgArray", kSheetFloatCode, 1, 4, stride, 144);
    Add("orvan_SHAbArray", kSheetFloatCode, 1, 4, stride, 160);
    Add("orvan_SHCArray", kSheetFloatCode, 1, 4, stride, 176);
    FindContiguousBuiltinGroups(layout);
    ShaderPropertySheet call(kMemShader);
    // Two matrices for three instances, so the third slot shows what happens past the end. Only
    // object-to-world is supplied; world-to-object is its inverse, hence -1 for a translation of
    // 1.
    const Matrix4x4f matrices[2] = {Translation(1), Translation(2)};
    call.SetArray(Named("orvan_ObjectToWorldArray"), kShaderPropMatrix, matrices, 2);
    const Vector4f shc[3] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    call.SetArray(Named("orvan_SHC"), kShaderPropVector, shc, 3);
    const Vector4f occlusion[2] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
    call.SetArray(Named("orvan_ProbesOcclusion"), kShaderPropVector, occlusion, 2);
    // These vectors hold for the whole call: all three instances get the same ones, unlike the
    // sheet's arrays, which are read per instance.
    const Vector4f sha[3] = {{4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}};

    // Occlusion channel 2 replaces SHC's w for instances below both array lengths.
    const InstancingExtraData extra(&call, sha, nullptr, nullptr, 2);
    PackArrays(0, 3, nullptr, extra);
    EXPECT_EQ(FloatsAt(12 * 4, 1)[0], 1.0f);
    EXPECT_EQ(FloatsAt(64 + 12 * 4, 1)[0], -1.0f);
    EXPECT_EQ(FloatsAt(stride + 12 * 4, 1)[0], 2.0f);
    EXPECT_EQ(FloatsAt(2 * stride, 32), std::vector<float>(32, 0.0f)); // past the matrix array
    for (size_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(FloatsAt(slot * stride + 128, 1)[0], 4.0f);
        EXPECT_EQ(FloatsAt(slot * stride + 160, 1)[0], 6.0f);
    }
    // Instance 0 takes xyz from the SHC array and w from component 2 of its occlusion vector, 0.3;
    // instance 1 gets 0.7 the same way. Instance 2 lies past the two occlusion vectors and keeps
    // its own w of 3.
    EXPECT_EQ(FloatsAt(176, 4), (std::vector<float>{1, 1, 1, 0.3f}));
    EXPECT_EQ(FloatsAt(stride + 176, 4), (std::vector<float>{2, 2, 2, 0.7f}));
    EXPECT_EQ(FloatsAt(2 * stride + 176, 4), (std::vector<float>{3, 3, 3, 3}));

    // An SHC member wider than a vector takes the call's SHC and zeros, never what lies after it.
    layout.Clear();
    Add("orvan_SHCArray", kSheetFloatCode, 4, 4, 64, 0);
    // The fourth vector of this set is the SHC. It wins over the orvan_SHC array still in the
    // call's sheet, whose first element is all ones.
    const Vector4f shb[4] = {{7, 0, 0, 0}, {8, 0, 0, 0}, {9, 0, 0, 0}, {10, 11, 12, 13}};
    const InstancingExtraData withSHB(&call, nullptr, shb, nullptr, -1);
    PackArrays(0, 1, nullptr, withSHB);
    std::vector<float> wide(16, 0.0f);
    wide[0] = 10;
    wide[1] = 11;
    wide[2] = 12;
    wide[3] = 13;
    EXPECT_EQ(FloatsAt(0, 16), wide);
}

TEST_F(InstancedSheetTest, ExtraDataAndPackingJobsHoldTheirSheetsOnlyWhileTheyNeedThem)
{
    ShaderPropertySheet* call = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    ShaderPropertySheet* fallback = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    {
        InstancingExtraData extra(call, nullptr, nullptr, nullptr, 0);
        // Bits 2 and 12 are set even in a default-built object, as checked below. Bits 4 and 7 are
        // added here, where a call's sheet comes without probe arrays.
        EXPECT_EQ(extra.groupSplitMask, 0x1004u | 0x10u | 0x80u);
        EXPECT_EQ(call->GetRefCount(), 2);
        InstancingExtraData copy(extra);
        EXPECT_EQ(call->GetRefCount(), 3);
        // Assigning an empty object must drop the reference the copy held, from 3 back to 2. The
        // self-assignment after it must leave the count alone.
        copy = InstancingExtraData();
        const auto& same = copy;
        copy = same;
        EXPECT_EQ(call->GetRefCount(), 2);
        EXPECT_EQ(InstancingExtraData().groupSplitMask, 0x1004u);

        Add("_Scale", kSheetFloatCode, 1, 1, 4, 0);
        void* mapped[1] = {buffer.data()};
        JobGroupHandle job = ScheduleArrayPackingJob(layout, mapped, 1, 0, 1, fallback, extra);
        // The job writes into the fixture's buffer and needs both sheets while it runs, so the
        // counts are compared only after it has finished.
        SyncJobGroup(job);
    }
    EXPECT_EQ(call->GetRefCount(), 1);
    EXPECT_EQ(fallback->GetRefCount(), 1);
    call->Release();
    fallback->Release();
}

TEST_F(InstancedSheetTest, RendererSheetsCompatibleWithInstancing)
{
    InstancingDrawParams params;
    params.propertyUses.push_back({Named("_Tint").index, kInstancedUseVector});
    params.propertyUses.push_back({Named("_Glow").index, kInstancedUsePlain});
    params.propertyUses.push_back({Named("_Scale").index, kInstancedUseFloat});
    // The uses are put in order of name id. The ids are known only at run time, so the order of
    // the lines above says nothing about it.
    std::sort(params.propertyUses.begin(), params.propertyUses.end(),
        [](const InstancedPropertyUse& x, const InstancedPropertyUse& y) { return x.name < y.name; });

    struct Case
    {
        const char* what;
        void (*fill)(ShaderPropertySheet&);
        bool compatible;
    };
    // A texture or buffer rules a sheet out even though the pass lists no use for it, while an
    // unused float does no harm. _Glow is one uniform for the whole draw, so it cannot differ
    // between instances. An array is refused even when its kind fits.
    const Case cases[] = {
        {"empty", [](ShaderPropertySheet&) {}, true},
        {"per-instance values of their own kinds", [](ShaderPropertySheet& s) { s.SetVector(Named("_Tint"), Vector4f(1, 0, 0, 1)); s.SetFloat(Named("_Scale"), 2); }, true},
        {"a value the pass does not read", [](ShaderPropertySheet& s) { s.SetFloat(Named("_Unused"), 1); }, true},
        {"a texture", [](ShaderPropertySheet& s) { s.SetTextureId(Named("_MainTex"), 5, 2, 0); }, false},
        {"a buffer", [](ShaderPropertySheet& s) { s.SetBuffer(Named("_Data"), 3); }, false},
        {"a value read as a plain uniform", [](ShaderPropertySheet& s) { s.SetFloat(Named("_Glow"), 1); }, false},
        {"a value of another kind", [](ShaderPropertySheet& s) { s.SetFloat(Named("_Tint"), 1); }, false},
        {"an array", [](ShaderPropertySheet& s) { const float v[2] = {1, 2}; s.SetArray(Named("_Scale"), kShaderPropFloat, v, 2); }, false},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet(kMemShader);
        c.fill(sheet);
        EXPECT_EQ(IsSheetCompatibleWithInstancing(params, &sheet), c.compatible) << c.what;
    }
}

namespace
{
// Keeps a copy of every sheet applied and the bytes of every constant-buffer upload.
class SheetRecordingDevice : public orvan::test::GeometryTestDevice
{
public:
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override
    {
        GeometryTestDevice::ApplyPropertySheet(sheet);
        // Copied because the caller may change or free its sheet after the call, while the tests
        // look at the values once the draws are done.
        applied.push_back(sheet != nullptr ? std::make_unique<ShaderPropertySheet>(kMemShader, *sheet) : nullptr);
    }
    // The base method is not called, so the upload ends here. The bytes are copied since the
    // source need not stay valid after the return.
    void WriteConstantBuffer(int constantBuffer, const void* data, int size, uint32_t) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        uploads.push_back({constantBuffer, std::vector<uint8_t>(bytes, bytes + size)});
    }
    // Expects each recorded sheet to be non-null and to hold orvan_BaseInstanceID. The ids come
    // back in the order the sheets were applied.
    std::vector<float> BaseInstanceIds() const
    {
        std::vector<float> ids;
        for (const auto& sheet : applied)
            ids.push_back(sheet->GetFloat(sheet->FindProperty(Named("orvan_BaseInstanceID"), kShaderPropFloat)));
        return ids;
    }

    std::vector<std::unique_ptr<ShaderPropertySheet>> applied;
    std::vector<std::pair<int, std::vector<uint8_t>>> uploads;
};

// One float4 "_Tint" per instance in buffer "PerInstance", drawn over fake meshes.
class InstancedSheetDrawTest : public InstancedSheetTest
{
protected:
    void SetUp() override
    {
        InstancedSheetTest::SetUp();
        mesh = std::make_unique<FakeBatchMesh>(device, 4, std::vector<uint32_t>{6, 12});
        AddInstancedProperty(params.layout, Named("_Tint").index, 0, kSheetFloatCode, 1, 4, 16, 0);
        params.buffers.push_back(uint64_t(uint32_t(Named("PerInstance").index)) | (uint64_t(16000) << 32));
        params.lastMembers.push_back(0);
        params.maxInstances = 1000;
    }
    void TearDown() override { CompleteAllGraphicsJobs(device); }

    // Reads x of each float4, 16 bytes apart. The upload must exist and hold at least count of
    // them, so the tests check the number of uploads first.
    std::vector<float> UploadedTints(size_t upload, size_t count) const
    {
        std::vector<float> tints;
        for (size_t i = 0; i < count; ++i)
        {
            float x;
            std::memcpy(&x, device.uploads[upload].second.data() + 16 * i, 4);
            tints.push_back(x);
        }
        return tints;
    }

    SheetRecordingDevice device;
    std::unique_ptr<FakeBatchMesh> mesh;
    InstancingDrawParams params;
};
}

TEST_F(InstancedSheetDrawTest, RunsDrawWithTheirBaseInstanceIdAndTheChunksValues)
{
    ShaderPropertySheet red(kMemShader), material(kMemShader);
    red.SetVector(Named("_Tint"), Vector4f(1, 0, 0, 1));
    material.SetVector(Named("_Tint"), Vector4f(7, 7, 7, 7));
    params.fallbackSheet = &material;
    std::vector<RenderNode> nodes(2);
    for (RenderNode& node : nodes)
    {
        node.flags = kBatchRendererMesh;
        node.mesh = mesh.get();
        node.worldMatrix.SetIdentity();
    }
    // Both nodes share one mesh. Node 1 has another typeWordA and no sheet, so its instances end
    // up with the material's tint of 7.
    nodes[0].sheets = {&red, 1u << 1, 0};
    nodes[1].typeWordA = 2;
    const BatchItem items[5] = {{0, 0, {}}, {0, 0, {}}, {1, 1, {}}, {1, 1, {}}, {0, 0, {}}};
    {
        BatchRenderNodeQueue queue(nodes.data());
        ASSERT_TRUE(DrawInstancedRenderNodes(params, device, queue, items, 5, FakeBatchMesh::kChannels, &PrepareMeshNodeDraw));
    }
    // Each id is the run's first slot plus a half: slots 0, 2 and 4 for runs of two, two and one.
    // Truncating to an integer gives the slot back.
    EXPECT_EQ(device.BaseInstanceIds(), (std::vector<float>{0.5f, 2.5f, 4.5f}));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].first, Named("PerInstance").index);
    EXPECT_EQ(UploadedTints(0, 5), (std::vector<float>{1, 1, 7, 7, 1}));
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_EQ(device.draws[1].ranges[0].indexCount, 12u);

    // 2500 instances of one node: three chunks, each drawn from its first slot.
    std::vector<BatchItem> many(2500, BatchItem{0, 0, {}});
    device.applied.clear();
    device.uploads.clear();
    {
        BatchRenderNodeQueue queue(nodes.data());
        ASSERT_TRUE(DrawInstancedRenderNodes(params, device, queue, many.data(), 2500, FakeBatchMesh::kChannels, &PrepareMeshNodeDraw));
    }
    EXPECT_EQ(device.BaseInstanceIds(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    ASSERT_EQ(device.uploads.size(), 3u);
    // Only the used part of the last chunk is uploaded: 2500 - 2 * 1000 = 500 instances of 16
    // bytes, 8000 bytes rather than 16000.
    EXPECT_EQ(device.uploads[2].second.size(), 500u * 16u);
}

TEST_F(InstancedSheetDrawTest, ACommandBufferDrawTakesItsInstancesFromTheMatrixArray)
{
    params.propertyUses.push_back({Named("_Glow").index, kInstancedUsePlain});
    params.propertyUses.push_back({Named("_Tint").index, kInstancedUseVector});
    std::sort(params.propertyUses.begin(), params.propertyUses.end(),
        [](const InstancedPropertyUse& x, const InstancedPropertyUse& y) { return x.name < y.name; });
    ShaderPropertySheet call(kMemShader);
    // The draw call below is given no instance count; the length of this array sets it, three
    // here.
    const Matrix4x4f matrices[3] = {Translation(1), Translation(2), Translation(3)};
    call.SetArray(Named("orvan_ObjectToWorldArray"), kShaderPropMatrix, matrices, 3);
    const Vector4f tints[3] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    call.SetArray(Named("_Tint"), kShaderPropVector, tints, 3);
    call.SetFloat(Named("_Glow"), 0.75f);
    call.SetTextureId(Named("_MainTex"), 42, 2, 0);

    ASSERT_TRUE(DrawMeshInstancedFromCommandBuffer(params, device, &call, InstancingLightProbeValues{}, *mesh, 1, FakeBatchMesh::kChannels));
    ASSERT_EQ(device.applied.size(), 1u);
    const ShaderPropertySheet& applied = *device.applied[0];
    // A command-buffer draw starts at a base of 0.0, without the half that the node runs carry.
    EXPECT_EQ(device.BaseInstanceIds(), std::vector<float>{0.0f});
    EXPECT_EQ(applied.GetFloat(applied.FindProperty(Named("_Glow"), kShaderPropFloat)), 0.75f);
    const int texture = applied.FindProperty(Named("_MainTex"), kShaderPropTexture);
    ASSERT_GE(texture, 0);
    EXPECT_EQ(applied.GetTextureValue(texture).textureID, 42);
    // Per-instance values and the matrices stay out of the call's own sheet.
    EXPECT_LT(applied.FindProperty(Named("_Tint"), kShaderPropVector), 0);
    EXPECT_LT(applied.FindProperty(Named("orvan_ObjectToWorldArray"), kShaderPropMatrix), 0);

    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].instanceCount, 3u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 12u);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(UploadedTints(0, 3), (std::vector<float>{1, 2, 3}));
    // Whatever references the draw took to the call's sheet have been given back by now.
    EXPECT_EQ(call.GetRefCount(), 1);
}

TEST_F(InstancedSheetDrawTest, SingleInstanceFillNeedsRunTimeSizedBuffers)
{
    Add("orvan_ProbesOcclusionArray", kSheetFloatCode, 1, 4, 16, 0);
    // Replaces the _Tint layout made in SetUp, leaving one member for which no sheet here has a
    // value.
    params.layout = layout;
    // Without run-time sized buffers the fill declines and uploads nothing; with them it uploads
    // the constants once.
    EXPECT_FALSE(FillSingleInstanceConstants(params, device));
    EXPECT_TRUE(device.uploads.empty());
    params.runtimeSized = true;
    EXPECT_TRUE(FillSingleInstanceConstants(params, device));
    ASSERT_EQ(device.uploads.size(), 1u);
    // Occlusion found nowhere packs as ones.
    EXPECT_EQ(UploadedTints(0, 1), std::vector<float>{1.0f});
}
