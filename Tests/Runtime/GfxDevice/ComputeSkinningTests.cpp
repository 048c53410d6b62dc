/*
 * Tests compute skinning and blend shapes without a GPU, by recording what the device asks of its
 * compute shaders, and then the release of shared records. The fixture swaps the name lookup and
 * the shader lookup for fakes, and the fake shaders write each call down as text. Found shaders
 * are kept for the life of the process, so the two fakes are static and their logs are cleared
 * before every test. The test for a missing shader needs a process of its own for the same reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

using orvan::test::GeometryTestDevice;

namespace
{
// The position in this list serves as the property number, which lets the recorder turn a number
// back into a name. A name the device looks up must be listed here, or the recorder would be
// handed -1 as an index.
const char* const kNames[] = {"g_VertCount", "g_mBones", "g_SourceVBO", "g_SourceSkin", "g_MeshVertsOut", "g_FirstVert", "g_Weight", "inOutMeshVertices",
    "inBlendShapeVertices"};

int32_t FakePropertyName(const char* name)
{
    for (int i = 0; i < int(sizeof(kNames) / sizeof(kNames[0])); ++i)
    {
        if (std::strcmp(kNames[i], name) == 0)
            return i;
    }
    return -1;
}

class RecordingComputeShader : public BuiltinComputeShader
{
public:
    void SetValueParam(int32_t name, const void* data, int size) override
    {
        // Reads the first 4 bytes as an integer, so a float parameter would be logged as its raw
        // bits. The size is logged after the slash.
        int32_t value = 0;
        std::memcpy(&value, data, 4);
        calls.push_back("value " + std::string(kNames[name]) + "=" + std::to_string(value) + "/" + std::to_string(size));
    }
    // The buffer itself is not logged, which is why the tests can pass null buffers.
    void SetBufferParam(int kernel, int32_t name, GfxBuffer*) override
    {
        calls.push_back("buffer " + std::to_string(kernel) + " " + kNames[name]);
    }
    void Dispatch(int kernel, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(kernel) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    std::vector<std::string> calls;
};

RecordingComputeShader s_Skinning;
RecordingComputeShader s_BlendShape;

BuiltinComputeShader* FindFakeShader(const char* name)
{
    if (std::strcmp(name, kSkinningComputeShaderName) == 0)
        return &s_Skinning;
    if (std::strcmp(name, kBlendShapeComputeShaderName) == 0)
        return &s_BlendShape;
    return nullptr;
}

class ComputeSkinningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lookup is saved and put back because the services are global and shared with other
        // tests.
        m_SavedLookup = GetGfxDeviceServices().lookupPropertyName;
        GetGfxDeviceServices().lookupPropertyName = &FakePropertyName;
        GetComputeShaderServices().findBuiltinComputeShader = &FindFakeShader;
        s_Skinning.calls.clear();
        s_BlendShape.calls.clear();
    }
    void TearDown() override
    {
        GetGfxDeviceServices().lookupPropertyName = m_SavedLookup;
        GetComputeShaderServices().findBuiltinComputeShader = nullptr;
    }

    int32_t (*m_SavedLookup)(const char*) = nullptr;
    GeometryTestDevice device;
    GfxBuffer* streams[2] = {nullptr, nullptr};
};
}

TEST(ComputeSkinningKernels, ByBonesAndChannels)
{
    struct Case
    {
        int bones;
        uint32_t mask;
        int kernel;
    };
    // Valid masks are 1, 3, 5 and 7: bit 0 must be set and nothing above bit 2. They give 0 to 3,
    // and 1, 2 or 4 bones add 0, 4 or 8, so 4 bones with mask 3 give 8 + 1 = 9. Any other bone
    // count or mask here gives -1.
    const Case cases[] = {
        {1, 1, 0}, {1, 3, 1}, {1, 5, 2}, {1, 7, 3}, {2, 1, 4}, {4, 3, 9}, {4, 7, 11},
        {4, 2, -1}, {4, 9, -1}, {4, 0, -1}, {3, 1, -1}, {8, 1, -1}, {0, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinningKernel(c.bones, c.mask), c.kernel) << c.bones << " bones, mask " << c.mask;

    // Mask 5 falls back to kernel 0, the same as mask 1, so its bit 2 does not select a kernel of
    // its own.
    const std::pair<uint32_t, int> blend[] = {{1, 0}, {3, 1}, {5, 0}, {7, 2}, {2, -1}, {8, -1}};
    for (const auto& [mask, kernel] : blend)
        EXPECT_EQ(BlendShapeKernel(mask), kernel) << mask;

    // Groups hold 64 vertices and the division rounds up, so a single vertex over needs another
    // group.
    EXPECT_EQ(ComputeThreadGroups(64), 1);
    EXPECT_EQ(ComputeThreadGroups(65), 2);
}

TEST_F(ComputeSkinningTest, SkinningBindsAndDispatches)
{
    // 65 vertices need 2 groups, and 4 bones with mask 7 select kernel 11. The whole list is
    // compared, so the order of the bindings matters too, with the dispatch last.
    device.RunComputeSkinning(streams, nullptr, nullptr, 65, 4, 7);
    EXPECT_EQ(s_Skinning.calls, (std::vector<std::string>{"value g_VertCount=65/4", "buffer 11 g_mBones", "buffer 11 g_SourceVBO", "buffer 11 g_SourceSkin",
                                    "buffer 11 g_MeshVertsOut", "dispatch 11 2,1,1"}));
    s_Skinning.calls.clear();
    // Mask 2 and 3 bones both have no kernel. The device must stop before setting even the vertex
    // count, so nothing at all is recorded.
    device.RunComputeSkinning(streams, nullptr, nullptr, 65, 4, 2);
    device.RunComputeSkinning(streams, nullptr, nullptr, 65, 3, 1);
    EXPECT_TRUE(s_Skinning.calls.empty());
}

TEST_F(ComputeSkinningTest, BlendShapesBindAndDispatch)
{
    // Starts at vertex 10 with 64 vertices, exactly one group; mask 5 selects kernel 0.
    device.RunComputeBlendShapes(nullptr, nullptr, 10, 64, 5, 1.0f);
    ASSERT_EQ(s_BlendShape.calls.size(), 6u);
    EXPECT_EQ(s_BlendShape.calls[0], "value g_FirstVert=10/4");
    EXPECT_EQ(s_BlendShape.calls[1], "value g_VertCount=64/4");
    EXPECT_EQ(s_BlendShape.calls[3], "buffer 0 inOutMeshVertices");
    EXPECT_EQ(s_BlendShape.calls[5], "dispatch 0 1,1,1");
}

// The shaders are kept for the process's lifetime, so this runs in a fresh process where none has
// been found yet.
TEST_F(ComputeSkinningTest, NothingWithoutTheShader)
{
    // The threadsafe style starts the test program anew for the child, so no shader kept by an
    // earlier test is present there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [this] {
        GeometryTestDevice other;
        // SetUp has just installed the fake lookup, in the child as well, so it must be removed
        // first.
        GetComputeShaderServices().findBuiltinComputeShader = nullptr;
        other.RunComputeBlendShapes(nullptr, nullptr, 0, 1, 1, 0.0f);
        other.RunComputeSkinning(streams, nullptr, nullptr, 65, 4, 7);
        const bool nothingWithout = s_BlendShape.calls.empty() && s_Skinning.calls.empty();

        // Once found, the shader stays even when the lookup goes away.
        GetComputeShaderServices().findBuiltinComputeShader = &FindFakeShader;
        other.RunComputeBlendShapes(nullptr, nullptr, 0, 1, 1, 0.0f);
        GetComputeShaderServices().findBuiltinComputeShader = nullptr;
        other.RunComputeBlendShapes(nullptr, nullptr, 0, 1, 1, 0.0f);
        // Each blend shape run makes 6 calls, so 12 prove that the run after the lookup was
        // removed still dispatched. Entry 11 is the last call of that second run.
        const bool kept = s_BlendShape.calls.size() == 12u && s_BlendShape.calls[11] == "dispatch 0 1,1,1" && s_Skinning.calls.empty();
        // The exit code tells which part failed: 1 for calls without a shader, 2 for a shader that
        // was not kept, 3 for both.
        return (nothingWithout ? 0 : 1) | (kept ? 0 : 2);
    };
    EXPECT_EXIT(std::exit(run()), testing::ExitedWithCode(0), "");
}

TEST(SharedRecordReleases, TheLastReferenceFrees)
{
    GeometryTestDevice device;
    SharedMeshData* mesh = ORVAN_NEW(SharedMeshData, kMemGfxDevice, kMemGfxDevice);
    // Gives the record memory of its own, which must go with it when the last reference is
    // dropped.
    mesh->m_IndexBuffer.resize_initialized(16);
    mesh->refCount.store(2);
    device.ReleaseSharedMeshData(mesh);
    // Reading the count is allowed only here, while one reference is left; after the next release
    // the record is gone.
    EXPECT_EQ(mesh->refCount.load(), 1);
    device.ReleaseSharedMeshData(mesh); // frees; the sanitizer build catches a leak or a double free

    SharedTextureData* texture = ORVAN_NEW(SharedTextureData, kMemGfxDevice, kMemGfxDevice);
    device.ReleaseSharedTextureData(texture);

    struct CountingArg : GfxDeviceAsyncCommandArg
    {
        // Counts through a pointer to a local variable, since the object cannot be read once it
        // has been destroyed.
        explicit CountingArg(int* destroyed) : GfxDeviceAsyncCommandArg(kMemGfxDevice), m_Destroyed(destroyed) {}
        ~CountingArg() override { ++*m_Destroyed; }
        int* m_Destroyed;
    };
    int destroyed = 0;
    GfxDeviceAsyncCommandArg* arg = ORVAN_NEW(CountingArg, kMemGfxDevice, &destroyed);
    // One drop destroys it although no count was set, so a new argument starts with a single
    // reference held by its creator.
    device.DropAsyncCommandArg(arg);
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedRecordReleases, BoneUploadWritesAndDropsItsReference)
{
    class ComputeWriteDevice : public GeometryTestDevice
    {
    public:
        // Notes the target, size and offset of a write and ignores the data, so the matrices need
        // no values.
        void WriteComputeBuffer(ComputeBufferID buffer, const void*, int size, int offset) override
        {
            writes.push_back({int(buffer), size, offset});
        }
        std::vector<std::vector<int>> writes;
    };
    ComputeWriteDevice device;
    Matrix4x4f matrices[3];
    BoneMatrixRecord* bones = ORVAN_NEW(BoneMatrixRecord, kMemGfxDevice);
    bones->label = kMemGfxDevice;
    // The record only points at the local array, which outlives both uploads.
    bones->bones = matrices;
    bones->boneCount = 3;
    bones->refCount.store(2);
    GfxBufferDesc desc;
    // Three matrices of 16 floats make 3 * 64 = 192 bytes, the size expected in the recorded
    // write.
    desc.size = 192;
    desc.bufferID = 7;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    device.UploadBonesToComputeBuffer(buffer, bones);
    EXPECT_EQ(device.writes, (std::vector<std::vector<int>>{{7, 192, 0}}));
    EXPECT_EQ(bones->refCount.load(), 1);
    // This upload drops the last reference, so bones must not be used afterwards.
    device.UploadBonesToComputeBuffer(buffer, bones);
    device.ReleaseGpuBuffer(buffer);
}
