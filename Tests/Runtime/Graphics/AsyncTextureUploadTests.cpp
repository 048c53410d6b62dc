/*
 * Runs asynchronous texture loads from a stream file to the upload on the device and checks the
 * bytes and descriptors that arrive. A test texture fills a pooled load record, the upload layout
 * is computed from it, a synchronous manager reads the file, and decoding, mip dropping or image
 * conversion may follow before the recording device gets the result. The tests share the global
 * upload manager, the graphics capabilities and the record pool; the fixture restores the first
 * two, while the pool keeps any records it has grown by. A texture must have its stream written
 * before a load is requested, because writing it also sets the path, the offset and the sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/Graphics/AsyncTextureLoadPool.h"
#include "Runtime/Graphics/AsyncTextureUpload.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Graphics/SynchronousAsyncUploadManager.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using Bytes = std::vector<uint8_t>;
namespace pts = packed_texture_settings;

// Keeps what reaches the device: uploads with a copy of their bytes, releases, samplers and names.
class UploadRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    // Tests should compare `bytes`, not desc.data: the pointer refers to memory of the load, which
    // need not outlast the upload call.
    struct Upload
    {
        std::string kind;
        TextureID texture;
        TextureUploadDesc desc;
        Bytes bytes;
    };
    // Each upload entry point differs just in the kind it notes, so a test can tell which one the
    // load chose for the texture's dimension.
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override { Keep("2D", texture, desc); }
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override { Keep("Cube", texture, desc); }
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override { Keep("3D", texture, desc); }
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override { Keep("2DArray", texture, desc); }
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override { Keep("CubeArray", texture, desc); }
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override
    {
        samplerTextures.push_back(texture);
        samplers.push_back(sampler);
    }
    // Kept as the ID and the name with a space between, for example "5 tex".
    void LabelTexture(TextureID texture, const char* name) override { labels.push_back(std::to_string(texture) + " " + name); }

    std::vector<Upload> uploads;
    std::vector<TextureID> samplerTextures;
    std::vector<GfxSamplerDesc> samplers;
    std::vector<std::string> labels;

private:
    void Keep(const char* kind, TextureID texture, const TextureUploadDesc& desc)
    {
        const uint8_t* data = static_cast<const uint8_t*>(desc.data);
        // Copies the whole of dataSize, so desc.data has to be readable for that many bytes,
        // padding included if the load counted it.
        uploads.push_back({kind, texture, desc, Bytes(data, data + desc.dataSize)});
    }
};

// A texture whose stream is a file: it fills the record as the texture classes will.
class TestTexture final : public AsyncTextureLoadOwner
{
public:
    void FillAsyncLoadRecord(AsyncTextureLoadRecord& record, int32_t mipLimit, bool) override
    {
        // The order of events matters to the tests: "fill" comes before "arrived", and "arrived"
        // is missing when the caller asked for no notification.
        events.push_back("fill");
        record.textureID = textureID;
        record.secondTextureID = secondTextureID;
        // The record borrows these pointers, so the texture has to outlive the load and its
        // strings must not change meanwhile. The synchronous manager makes that easy here.
        record.name = name.c_str();
        record.path = path.c_str();
        record.fileOffset = offset;
        record.dataSize = dataSize;
        // For a cubemap the stream is six equal faces, one after another; other dimensions have no
        // face size. For crunched data this is a sixth of the compressed size, not the size of a
        // decoded face.
        record.perFaceSize = dimension == kTexDimCUBE ? dataSize / 6 : 0;
        record.elementDataSize = elementDataSize;
        record.imageCount = 1;
        record.cubemapCount = cubemapCount;
        record.dataWidth = record.textureWidth = width;
        record.dataHeight = record.textureHeight = height;
        record.elementCount = elementCount;
        record.textureFormat = format;
        record.packedSettings = pts::Pack(uint32_t(mipCount), 1, uint32_t(dimension), uint32_t(lightmapFormat), 0, 0, 0, 0);
        // Derived from mipCount, so the flag and the packed count cannot disagree.
        record.flags = flags | (mipCount > 1 ? kAsyncLoadHasMips : 0);
        record.mipLimit = mipLimit;
        record.streamSize = streamSize;
        record.imageSetA = setA;
        record.imageSetB = setB;
    }
    void OnAsyncLoadDataArrived() override { events.push_back("arrived"); }

    // The two IDs differ so that a split load's uploads can be told apart.
    TextureID textureID = 5;
    TextureID secondTextureID = 6;
    std::string name = "tex";
    std::string path;
    uint32_t offset = 0;
    uint64_t dataSize = 0;
    uint64_t elementDataSize = 0;
    uint64_t streamSize = 0;
    int32_t cubemapCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t elementCount = 1;
    int32_t format = kTexFormatRGBA32;
    int32_t mipCount = 1;
    int32_t dimension = kTexDim2D;
    int32_t lightmapFormat = 0;
    uint8_t flags = 0;
    UploadImageSet setA;
    UploadImageSet setB;
    std::vector<std::string> events;
};

class AsyncTextureUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The manager was built with the recording device, so every load requested through the
        // global pointer ends there.
        SetAsyncUploadManager(&manager);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotSupport;
        savedShaderCaps = caps.shaderCaps;
        // Fixed so that the wrap mode expected for a width of 100 does not depend on the machine
        // running the test.
        caps.npotSupport = 1;
    }
    void TearDown() override
    {
        // The manager is a member of the fixture and is destroyed after this, so the global
        // pointer must be cleared first.
        SetAsyncUploadManager(nullptr);
        GetGraphicsCaps().npotSupport = savedNpot;
        GetGraphicsCaps().shaderCaps = savedShaderCaps;
    }

    // Writes the bytes to a file of their own behind `offset` bytes of padding and points the texture at it.
    void Stream(TestTexture& texture, const Bytes& bytes, uint32_t offset = 12)
    {
        // The counter gives every stream a name of its own, so a test can write several without
        // one replacing another.
        const std::string path = (folder / ("stream" + std::to_string(files++))).string();
        // Binary mode keeps bytes equal to a line feed from being expanded on Windows. The file is
        // flushed and closed when `out` leaves scope, before any load opens it.
        std::ofstream out(path, std::ios::binary);
        // Filler in front of the data: a read that ignored the offset would return these bytes and
        // fail the comparison.
        out << std::string(offset, '\x7F');
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        texture.path = path;
        texture.offset = offset;
        // Both sizes leave out the padding. Tests that want a mismatch have to change streamSize
        // after this call, or it is overwritten.
        texture.dataSize = bytes.size();
        texture.streamSize = bytes.size();
    }

    static Bytes Sequence(size_t size)
    {
        Bytes bytes(size);
        // Gives 1, 8, 15 and so on. As 7 is odd, the values repeat after 256 bytes and not sooner,
        // so data shifted by a few bytes does not compare equal.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 + 1);
        return bytes;
    }

    orvan::test::TempFolder folder;
    int files = 0;
    UploadRecordingDevice device;
    // Declared after `device` because it is initialised with it; members are built in order of
    // declaration and destroyed in reverse.
    orvan::test::SynchronousAsyncUploadManager manager{device};
    int32_t savedNpot = 0;
    uint32_t savedShaderCaps = 0;
};

TEST_F(AsyncTextureUploadTest, ThirtyTwoLoadsTakePooledRecordsAndMoreAreMadeAndKept)
{
    // May be above 32, since records added by earlier loads stay in the pool, so the test works
    // with the actual count.
    const size_t before = GetAsyncTextureLoadRecordCount();
    ASSERT_GE(before, 32u);
    std::vector<AsyncTextureLoadRecord*> taken;
    // Reserved before the counter exists, so that growth of this vector is not counted as an
    // allocation.
    taken.reserve(before + 1);
    {
        orvan::test::AllocationCounter counter;
        for (size_t i = 0; i < before; ++i)
            taken.push_back(AcquireAsyncTextureLoadRecord());
        EXPECT_EQ(counter.Allocations(), 0);
    }
    orvan::test::AllocationCounter counter;
    // With every pooled record taken, one more costs exactly one allocation and raises the count
    // for good.
    taken.push_back(AcquireAsyncTextureLoadRecord());
    EXPECT_EQ(counter.Allocations(kMemGfxDevice), 1);
    EXPECT_EQ(GetAsyncTextureLoadRecordCount(), before + 1);
    for (AsyncTextureLoadRecord* record : taken)
    {
        // Records are handed out blank, without a job kind or an owner from an earlier load.
        EXPECT_EQ(record->jobKind, kAsyncTextureJobNone);
        EXPECT_EQ(record->owner, nullptr);
        ReleaseAsyncTextureLoadRecord(record);
    }
    // Releasing puts records back for reuse, the extra one too, so no memory is freed.
    EXPECT_EQ(counter.Frees(kMemGfxDevice), 0);
    EXPECT_EQ(GetAsyncTextureLoadRecordCount(), before + 1);
}

TEST_F(AsyncTextureUploadTest, TheLayoutPadsTheMainDataAndRoundsUp)
{
    AsyncTextureLoadRecord record;
    record.dataSize = 10;
    record.imageCount = 3;
    record.textureFormat = kTexFormatRGB24;
    record.packedSettings = pts::Pack(1, 1, kTexDim2D, 0, 1, 0, 0, 0);
    // Three images of 10 bytes make 30; the spare texel brings that to 33, which rounds up to 36.
    AsyncTextureUploadLayout layout = ComputeUploadLayout(record);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.main, 30u);
    EXPECT_EQ(layout.total, 36u); // 30 + one 3-byte texel, rounded up to 4

    record.flags = kAsyncLoadSplit;
    record.imageSetA = UploadImageSet{nullptr, 16, 2, 2, 2, kTexFormatRGBA32, 1};
    record.imageSetB = UploadImageSet{nullptr, 8, 2, 2, 1, kTexFormatDXT1, 1};
    layout = ComputeUploadLayout(record);
    ASSERT_TRUE(layout.valid);
    // Set A begins after the 33 bytes of main data and spare texel. Its two images of 16 bytes and
    // one spare RGBA32 texel follow, so set B starts at 69.
    EXPECT_EQ(layout.sourceB, 33u + 32u + 4u);
    // The 8 bytes of set B end at 77, which rounds up to 80.
    EXPECT_EQ(layout.total, 72u + 8u);

    // Sizes that overflow, or main data beyond the stream, are refused.
    record.flags = 0;
    // 2^40 bytes times 2^30 images is 2^70, more than 64 bits hold, so the product must be checked
    // before it is used.
    record.dataSize = uint64_t(1) << 40;
    record.imageCount = 1 << 30;
    EXPECT_FALSE(ComputeUploadLayout(record).valid);
    // 64 bytes of main data against a stream of 32.
    record.dataSize = 64;
    record.imageCount = 1;
    record.streamSize = 32;
    EXPECT_FALSE(ComputeUploadLayout(record).valid);
    record.streamSize = 0;
    // The data alone still fits 32 bits, but one more RGB24 texel takes it past them: 0xFFFFFFFF +
    // 3 = 0x100000002.
    record.dataSize = 0xFFFFFFFFull;
    EXPECT_FALSE(ComputeUploadLayout(record).valid);
}

TEST_F(AsyncTextureUploadTest, TwoDTexturesUploadTheirDataAndSendNonPowerOfTwoSizesAsSuch)
{
    struct Case
    {
        int32_t width;
        int32_t expectedWrap;
    };
    // 100 is not a power of two and is expected with wrapU 1, while 128 is one and keeps 0. The
    // height of 64 is a power of two in both cases, so the width decides.
    for (const Case& c : {Case{100, 1}, Case{128, 0}})
    {
        device.uploads.clear();
        device.samplers.clear();
        TestTexture texture;
        texture.width = c.width;
        texture.height = 64;
        const Bytes pixels = Sequence(size_t(c.width) * 64 * 4);
        Stream(texture, pixels);
        orvan::test::LogCapture log;
        // The manager reads synchronously, so the upload, the sampler and the events can be
        // checked as soon as this returns.
        ASSERT_NE(RequestAsyncTextureLoad(texture, 0, true), kInvalidAsyncUploadHandle);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        EXPECT_EQ(texture.events, (std::vector<std::string>{"fill", "arrived"}));
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].kind, "2D");
        EXPECT_EQ(device.uploads[0].texture, 5);
        EXPECT_EQ(device.uploads[0].desc.width, uint32_t(c.width));
        EXPECT_EQ(device.uploads[0].bytes, pixels);
        ASSERT_EQ(device.samplers.size(), 1u);
        EXPECT_EQ(device.samplers[0].wrapU, c.expectedWrap) << c.width;
        EXPECT_EQ(device.samplers[0].textureKind, 2);
        EXPECT_EQ(device.labels.back(), "5 tex");
    }
    // The read asked for the data after the offset, with room for one texel.
    EXPECT_EQ(manager.requests.back().offset, 12u);
    // The last request is the 128-wide case. The spare texel is asked for separately, as 4 extra
    // bytes for RGBA32, and is not part of the read size.
    EXPECT_EQ(manager.requests.back().readSize, 128u * 64u * 4u);
    EXPECT_EQ(manager.requests.back().extraSize, 4u);
}

TEST_F(AsyncTextureUploadTest, AFailedReadNotifiesTheOwnerLogsOnceAndUploadsNothing)
{
    const size_t records = GetAsyncTextureLoadRecordCount();
    TestTexture texture;
    texture.width = texture.height = 4;
    // No file is written under this name, so the read itself fails, after the record was filled
    // and the layout accepted.
    texture.path = (folder / "missing").string();
    texture.dataSize = 64;
    orvan::test::LogCapture log;
    RequestAsyncTextureLoad(texture, 0, true);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"async texture load: failed to load tex from " + texture.path + "\n"});
    // The owner is told even though the read failed, so one that waits for its data is not left
    // waiting.
    EXPECT_EQ(texture.events, (std::vector<std::string>{"fill", "arrived"}));
    EXPECT_TRUE(device.uploads.empty());
    // The failed load took a pooled record and did not make the pool grow.
    EXPECT_EQ(GetAsyncTextureLoadRecordCount(), records);
    // Without notify the owner hears nothing.
    TestTexture quiet = texture;
    // The copy brought along the events of the first load.
    quiet.events.clear();
    orvan::test::LogCapture again;
    RequestAsyncTextureLoad(quiet, 0, false);
    EXPECT_EQ(again.Count(), 1u);
    EXPECT_EQ(quiet.events, std::vector<std::string>{"fill"});
}

TEST_F(AsyncTextureUploadTest, UnknownDimensionsFailAndUnsupportedArraysUploadNothingSilently)
{
    TestTexture texture;
    texture.width = texture.height = 4;
    Stream(texture, Sequence(64));
    // Changed after the stream was written, so the read succeeds and the failure comes when the
    // upload has to be chosen.
    texture.dimension = 0;
    orvan::test::LogCapture log;
    RequestAsyncTextureLoad(texture, 0, false);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"AsyncResourceUpload failed."});
    // The texture is labelled before its dimension is looked at, so the name arrives although no
    // upload does.
    EXPECT_EQ(device.labels, std::vector<std::string>{"5 tex"});

    // Clears the support bits for both kinds of array. Without them a load ends quietly: no
    // upload, but no message either.
    GetGraphicsCaps().shaderCaps &= ~((1u << 10) | (1u << 13));
    for (int32_t dimension : {kTexDim2DArray, kTexDimCubeArray})
    {
        texture.dimension = dimension;
        // Four slices of 16 bytes account for the whole 64-byte stream.
        texture.elementDataSize = 16;
        texture.elementCount = 4;
        texture.cubemapCount = 1;
        orvan::test::LogCapture quiet;
        RequestAsyncTextureLoad(texture, 0, false);
        EXPECT_EQ(quiet.Count(), 0u);
    }
    EXPECT_TRUE(device.uploads.empty());

    // With support the array's slices are sent; data shorter than the slices is refused.
    GetGraphicsCaps().shaderCaps |= 1u << 10;
    texture.dimension = kTexDim2DArray;
    RequestAsyncTextureLoad(texture, 0, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].kind, "2DArray");
    EXPECT_EQ(device.uploads[0].desc.depth, 4u);
    EXPECT_EQ(device.uploads[0].desc.sliceSize, 16u);
    // Five slices need 80 bytes and the stream has 64, so the load fails and the earlier upload
    // stays the only one.
    texture.elementCount = 5;
    orvan::test::LogCapture shortData;
    RequestAsyncTextureLoad(texture, 0, false);
    EXPECT_EQ(shortData.Messages(), std::vector<std::string>{"AsyncResourceUpload failed."});
    EXPECT_EQ(device.uploads.size(), 1u);
}

// Six 16 x 16 RGBA32 faces with 3 mips; every byte of a face is its face number plus 1.
Bytes CubeFaces(uint64_t& face)
{
    // The size of one face is handed back too, as the tests need it for offsets. Tightly packed it
    // is 1024 + 256 + 64 = 1344 bytes.
    face = ComputeMipChainSize(16, 16, kTexFormatRGBA32, 3);
    Bytes bytes;
    for (int f = 0; f < 6; ++f)
        bytes.insert(bytes.end(), face, uint8_t(f + 1));
    return bytes;
}

TEST_F(AsyncTextureUploadTest, CubemapsWithAMipLimitAreCompactedWithoutAllocating)
{
    uint64_t face = 0;
    const Bytes faces = CubeFaces(face);
    TestTexture texture;
    texture.dimension = kTexDimCUBE;
    texture.width = texture.height = 16;
    texture.mipCount = 3;
    Stream(texture, faces);
    // A limit of 1 drops the top mip of each face: 16 x 16 with 3 mips becomes 8 x 8 with 2.
    RequestAsyncTextureLoad(texture, 1, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const UploadRecordingDevice::Upload& upload = device.uploads[0];
    const uint64_t n = ComputeMipChainSize(8, 8, kTexFormatRGBA32, 2);
    EXPECT_EQ(upload.kind, "Cube");
    EXPECT_EQ(upload.desc.width, 8u);
    EXPECT_EQ(upload.desc.mipCount, 2u);
    EXPECT_EQ(upload.desc.sliceSize, n);
    ASSERT_EQ(upload.bytes.size(), 6 * n);
    // The first byte of each compacted face names its source. With the dropped mips still in
    // place, offset n would lie inside face 0 and read 1 instead of 2.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(upload.bytes[size_t(f) * n], f + 1) << f;
    // The read reserved the room for the compacted faces.
    EXPECT_EQ(manager.requests.back().extraSize, 4 + 6 * n);

    // Job kind 3 itself allocates nothing.
    AsyncTextureLoadRecord* record = AcquireAsyncTextureLoadRecord();
    texture.FillAsyncLoadRecord(*record, 1, false);
    const AsyncTextureUploadLayout layout = ComputeUploadLayout(*record);
    // layout.total covers the six full faces and the room behind them; a buffer of just the faces
    // would be too small for the job.
    Bytes buffer(layout.total);
    std::copy(faces.begin(), faces.end(), buffer.begin());
    // Started after the buffer is made, so that the vector's own allocation is not counted.
    orvan::test::AllocationCounter counter;
    const JobGroupHandle job = OnTextureDataRead(true, AsyncUploadReadResult{record, buffer.data()});
    // A null handle: there is no job left to wait for, and the record can be checked at once.
    EXPECT_TRUE(job.IsNull());
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(record->jobKind, kAsyncTextureJobCubemapMipLimit);
    // The job rewrites the face size in the record, so the upload that follows steps by the
    // shortened faces.
    EXPECT_EQ(record->perFaceSize, n);
    ReleaseAsyncTextureLoadRecord(record);

    // Without a limit no job is needed and the faces go up whole.
    device.uploads.clear();
    RequestAsyncTextureLoad(texture, 0, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].desc.sliceSize, face);
    EXPECT_EQ(device.uploads[0].bytes, faces);
}

TEST_F(AsyncTextureUploadTest, CrunchDataIsDecodedByAJobAndAFailedJobUploadsTheRawData)
{
    // Eight bytes are one ETC1 block, which covers the whole 4 x 4 texture.
    const Bytes block = {0x12, 0x34, 0x56, 0x02, 0xF0, 0x0F, 0xA5, 0x5A};
    crunch::TextureInfo info;
    info.width = info.height = 4;
    info.levels = info.faces = 1;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    const Bytes crunched = crunch::WriteContainer(info, {{block}});
    ASSERT_FALSE(crunched.empty());

    // Runs once without a job system and once with one, as decoding must give the same bytes
    // either way.
    for (bool workers : {false, true})
    {
        device.uploads.clear();
        std::unique_ptr<orvan::test::JobSystemScope> jobs;
        if (workers)
            jobs = std::make_unique<orvan::test::JobSystemScope>();
        TestTexture texture;
        texture.width = texture.height = 4;
        texture.format = kTexFormatETC_RGB4Crunched;
        Stream(texture, crunched);
        orvan::test::LogCapture log;
        RequestAsyncTextureLoad(texture, 0, false);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        ASSERT_EQ(device.uploads.size(), 1u);
        // The decoded buffer holds the block's whole mip chain; the texture's one level leads it.
        ASSERT_GE(device.uploads[0].bytes.size(), block.size());
        // Just the first 8 bytes are compared, since smaller mips may follow them in the decoded
        // buffer.
        EXPECT_EQ(Bytes(device.uploads[0].bytes.begin(), device.uploads[0].bytes.begin() + 8), block) << workers;
        EXPECT_EQ(device.uploads[0].desc.mipCount, 1u);
        // The upload must name the plain ETC format: the crunched one describes the stream, not
        // what the device receives.
        EXPECT_EQ(device.uploads[0].desc.format, GetGraphicsFormatForTextureFormat(kTexFormatETC_RGB4, false));
    }

    device.uploads.clear();
    TestTexture broken;
    broken.width = broken.height = 4;
    broken.format = kTexFormatDXT1Crunched;
    // Forty equal bytes that are no crunch container, so decoding fails although the read
    // succeeds.
    const Bytes garbage(40, 0x33);
    Stream(broken, garbage);
    orvan::test::LogCapture log;
    RequestAsyncTextureLoad(broken, 0, false);
    EXPECT_TRUE(log.HasMessage("DoDeCruncherJob failed."));
    ASSERT_EQ(device.uploads.size(), 1u);
    // A failed job does not stop the upload: the bytes go up as they were read, so the texture
    // holds undecoded data and the log message is the sign of it.
    EXPECT_EQ(device.uploads[0].bytes, garbage);
}

TEST_F(AsyncTextureUploadTest, SplitLoadsConvertTheMainImageIntoBothSets)
{
    // Main: 2 x 2 RGBA32. Set A: the same size and format. Set B: 4 x 4, a zero-padded copy.
    const Bytes main = Sequence(16);
    TestTexture texture;
    texture.width = texture.height = 2;
    texture.flags = kAsyncLoadSplit | kAsyncLoadHasSecondTexture;
    // The sizes match the images: 2 x 2 x 4 = 16 bytes here and 4 x 4 x 4 = 64 for set B. The data
    // pointers stay null because both sets are made from the main image.
    texture.setA = UploadImageSet{nullptr, 16, 2, 2, 1, kTexFormatRGBA32, 1};
    texture.setB = UploadImageSet{nullptr, 64, 4, 4, 1, kTexFormatRGBA32, 1};
    Stream(texture, main);
    orvan::test::LogCapture log;
    RequestAsyncTextureLoad(texture, 0, false);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // One upload per set; the main image is a source and is not sent separately.
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].texture, 5);
    EXPECT_EQ(device.uploads[0].bytes, main);
    EXPECT_EQ(device.uploads[1].texture, 6);
    ASSERT_EQ(device.uploads[1].bytes.size(), 64u);
    // Rows of main are 8 bytes and rows of set B are 16, so the second row lands at byte 16. The
    // right half of these two rows and the last two rows stay zero.
    Bytes padded(64, 0);
    std::copy(main.begin(), main.begin() + 8, padded.begin());
    std::copy(main.begin() + 8, main.end(), padded.begin() + 16);
    EXPECT_EQ(device.uploads[1].bytes, padded);
}

TEST_F(AsyncTextureUploadTest, ALayoutBeyondTheStreamIsRefusedBeforeAnyRead)
{
    const size_t records = GetAsyncTextureLoadRecordCount();
    TestTexture texture;
    texture.width = texture.height = 4;
    Stream(texture, Sequence(64));
    texture.streamSize = 32; // the texture claims more data than its stream holds
    orvan::test::LogCapture log;
    // The layout is checked before anything is queued, so the caller gets an invalid handle and
    // the manager sees no request.
    EXPECT_EQ(RequestAsyncTextureLoad(texture, 0, true), kInvalidAsyncUploadHandle);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"AsyncResourceUpload failed."});
    EXPECT_TRUE(manager.requests.empty());
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(GetAsyncTextureLoadRecordCount(), records);

    // Without an upload manager nothing is queued either, and the reason is given.
    SetAsyncUploadManager(nullptr);
    // Made valid again, so that the missing manager is the one reason left for a refusal.
    texture.streamSize = 64;
    orvan::test::LogCapture missing;
    EXPECT_EQ(RequestAsyncTextureLoad(texture, 0, true), kInvalidAsyncUploadHandle);
    EXPECT_EQ(missing.Messages(), std::vector<std::string>{"Asynchronous texture upload is not available: no upload manager is running."});
}

TEST_F(AsyncTextureUploadTest, CrunchCubemapsDropTheirTopMipsWhileDecoding)
{
    // Six ETC1 faces of 16 x 16 with 3 levels; every block of level l of face f is 16 f + l + 1.
    crunch::TextureInfo info;
    info.width = info.height = 16;
    info.levels = 3;
    info.faces = 6;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    // Indexed by level first and then by face, the order WriteContainer is given.
    std::vector<std::vector<Bytes>> levels(3);
    for (uint32_t level = 0; level < 3; ++level)
        for (uint32_t face = 0; face < 6; ++face)
            levels[level].push_back(Bytes(crunch::GetLevelByteSize(info, level), uint8_t(16 * face + level + 1)));
    const Bytes crunched = crunch::WriteContainer(info, levels);
    ASSERT_FALSE(crunched.empty());

    TestTexture texture;
    texture.dimension = kTexDimCUBE;
    texture.width = texture.height = 16;
    texture.mipCount = 3;
    texture.format = kTexFormatETC_RGB4Crunched;
    Stream(texture, crunched);
    orvan::test::LogCapture log;
    // Limit 1 again, but here the mips are dropped as part of decoding, with no separate
    // compaction of decoded faces.
    RequestAsyncTextureLoad(texture, 1, false);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    ASSERT_EQ(device.uploads.size(), 1u);
    const UploadRecordingDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.kind, "Cube");
    EXPECT_EQ(upload.desc.width, 8u);
    EXPECT_EQ(upload.desc.mipCount, 2u);
    EXPECT_EQ(upload.desc.format, GetGraphicsFormatForTextureFormat(kTexFormatETC_RGB4, false));
    // Six faces and nothing else: neither the dropped level nor spare room is sent.
    ASSERT_EQ(upload.bytes.size(), 6 * upload.desc.sliceSize);
    for (size_t face = 0; face < 6; ++face)
    {
        const uint8_t* faceBytes = upload.bytes.data() + face * upload.desc.sliceSize;
        EXPECT_EQ(faceBytes[0], 16 * face + 2) << face;  // level 1 leads the face
        // Level 1 is 8 x 8, which is four ETC1 blocks of 8 bytes, so level 2 begins at byte 32 of
        // the face.
        EXPECT_EQ(faceBytes[32], 16 * face + 3) << face; // then level 2, after 4 blocks
    }
}
}
