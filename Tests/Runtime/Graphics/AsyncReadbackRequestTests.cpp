// Asynchronous read-back requests: where the destination lives, the validation of buffer and
// texture reads with their texts (sizes compared without wrapping), the descriptor the device is
// given, polling and the wait on reset, and a device without read-backs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/AsyncReadbackRequest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace orvan::test
{
inline namespace async_readback_request_tests
{
// Compute support, as the device's capabilities say it.
constexpr uint32_t kComputeShaderCapsBit = 1u << 14;

// Copies finish when the test says so (or when waited for); a buffer read copies from `source`.
class ReadbackDevice : public NullGfxDevice
{
public:
    // Counting starts at 1, so an ID of 0 is never handed out, and the bounds test can match
    // desc.sourceId against the buffer's own ID.
    ComputeBufferID AllocateComputeBufferID() override { return ++lastBufferID; }
    // The descriptor is kept twice: `started` is the history the tests assert on, while `inFlight`
    // is what a later poll copies from. There is a single `inFlight`, so a second start replaces
    // the first one's descriptor.
    void StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& desc) override
    {
        started.push_back(desc);
        record->status = GfxAsyncReadbackData::kStatusInFlight;
        inFlight = desc;
    }
    // Every poll is noted with its wait flag, even one that changes nothing, so a test can tell a
    // blocking poll from a passing one. A record that is not in flight is left as it is; one in
    // flight finishes when `wait` or `complete` is set.
    void PollReadbackRecord(GfxAsyncReadbackData* record, bool wait) override
    {
        polls.push_back(wait);
        if (record->status != GfxAsyncReadbackData::kStatusInFlight || !(wait || complete))
            return;
        // Kind 0 is a buffer read, with x and width in bytes. The copy is skipped when `source` is
        // too short, yet the record still finishes, so tests that don't care about the bytes can
        // leave `source` empty. With 16 source bytes, x 4 and width 8 give 12 <= 16, and bytes 4
        // to 11 are copied.
        if (inFlight.kind == 0 && size_t(inFlight.x) + size_t(inFlight.width) <= source.size())
            std::memcpy(inFlight.destination, source.data() + inFlight.x, size_t(inFlight.width));
        // The request reports this 0 as kStatusDone on the Update that polled.
        record->status = 0;
    }

    std::vector<ReadbackDesc> started;
    std::vector<bool> polls;
    std::vector<uint8_t> source;
    ReadbackDesc inFlight;
    // False by default, so a started read stays in flight until a test sets this or something
    // waits.
    bool complete = false;
    ComputeBufferID lastBufferID = 0;
};

// Puts a ReadbackDevice behind both global device pointers, with compute support switched on.
// GoogleTest builds a new fixture for each test, so the device's lists start empty every time.
class AsyncReadbackRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The capabilities are global to the process, so the old value is kept for TearDown to put
        // back.
        m_SavedCaps = GetGraphicsCaps().shaderCaps;
        GetGraphicsCaps().shaderCaps |= kComputeShaderCapsBit;
        SetGfxDeviceInstance(&m_Device);
        SetBackendDevice(&m_Device);
    }
    void TearDown() override
    {
        // m_Device dies with the fixture, right after this; global pointers left set would dangle
        // into the next test.
        SetGfxDeviceInstance(nullptr);
        SetBackendDevice(nullptr);
        GetGraphicsCaps().shaderCaps = m_SavedCaps;
    }

    ReadbackDevice m_Device;
    uint32_t m_SavedCaps = 0;
};

// The limit for storage inside the request is 64 bytes: 48 and 64 stay inline, 65 goes to the
// heap.
TEST_F(AsyncReadbackRequestTest, SmallResultsLiveInsideTheRequestAndLargerOnesOnTheHeap)
{
    AsyncReadbackRequest request;
    EXPECT_FALSE(request.IsInitialised());
    // Later counts are compared with this one, so the test does not depend on no other request
    // being alive.
    const size_t before = AsyncReadbackRequest::GetInitialisedCount();
    request.Init(48, false);
    EXPECT_TRUE(request.UsesInlineStorage());
    EXPECT_EQ(request.GetStatus(), AsyncReadbackRequest::kStatusNone);
    EXPECT_EQ(AsyncReadbackRequest::GetInitialisedCount(), before + 1);
    // Initialising again reuses the same request: after three Init calls the count is still before
    // + 1, not before + 3.
    request.Init(64, true);
    EXPECT_TRUE(request.UsesInlineStorage());
    request.Init(65, false);
    EXPECT_FALSE(request.UsesInlineStorage());
    EXPECT_NE(request.GetDestination(), nullptr);
    EXPECT_EQ(AsyncReadbackRequest::GetInitialisedCount(), before + 1);
    request.Reset();
    EXPECT_EQ(AsyncReadbackRequest::GetInitialisedCount(), before);
    EXPECT_EQ(request.GetDestination(), nullptr);
}

TEST_F(AsyncReadbackRequestTest, BufferReadsAreBoundedWithoutWrapping)
{
    // Ten elements of 16 bytes.
    ComputeBuffer buffer(10, 16, 0);
    // Stops here if no device buffer was made, since the cases below would then fail for a reason
    // other than their bounds.
    ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        const char* message;
    };
    // The source holds 160 bytes. 32 + 128 ends exactly at 160 and is accepted, 48 + 128 = 176 is
    // not. A size of 0 is refused although it would fit. The first case is also the one whose
    // descriptor is checked after the loop, so it has to stay first.
    const Case cases[] = {
        {32, 128, nullptr},
        {0, 160, nullptr},
        {48, 128, "AsyncGPUReadback - Out of bounds arguments - src offset:48 dst size:128 src size:160"},
        {0, 0, "AsyncGPUReadback - Out of bounds arguments - src offset:0 dst size:0 src size:160"},
        {161, 1, "AsyncGPUReadback - Out of bounds arguments - src offset:161 dst size:1 src size:160"},
        // offset + size wraps to 16 in 32 bits.
        {0xFFFFFFF0u, 0x20, "AsyncGPUReadback - Out of bounds arguments - src offset:4294967280 dst size:32 src size:160"},
    };
    for (const Case& c : cases)
    {
        AsyncReadbackRequest request;
        // 256 bytes exceed every size in the table, so the destination is never the reason for a
        // refusal here.
        request.Init(256, false);
        LogCapture log;
        // RequestBuffer takes the size before the offset, the reverse of the order in Case.
        const int32_t status = request.RequestBuffer(&buffer, c.size, c.offset);
        if (c.message == nullptr)
        {
            EXPECT_EQ(status, AsyncReadbackRequest::kStatusInFlight) << c.offset;
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_EQ(request.GetLayerSize(), c.size);
        }
        else
        {
            EXPECT_EQ(status, AsyncReadbackRequest::kStatusNone) << c.offset;
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        }
    }
    // Describes the first case: a buffer read is a box one row high and one slice deep, with the
    // byte offset in x, the byte count in width and no graphics format.
    const ReadbackDesc& desc = m_Device.started.front();
    EXPECT_EQ(desc.sourceId, uint32_t(buffer.GetBufferID()));
    EXPECT_EQ(desc.kind, 0);
    EXPECT_EQ(desc.graphicsFormat, 0);
    EXPECT_EQ(desc.x, 32);
    EXPECT_EQ(desc.width, 128);
    EXPECT_EQ(desc.height, 1);
    EXPECT_EQ(desc.depth, 1);
    // Two of the six cases were accepted, so the refused ones never reached the device.
    EXPECT_EQ(m_Device.started.size(), 2u);
}

TEST_F(AsyncReadbackRequestTest, BufferReadsAreRefusedForMissingBuffersAndShortDestinations)
{
    ComputeBuffer buffer(10, 16, 0);
    AsyncReadbackRequest request;
    // One byte less than the 128 asked for below. Those 128 bytes lie within the 160-byte source,
    // so just the destination can refuse them.
    request.Init(127, false);
    {
        LogCapture log;
        EXPECT_EQ(request.RequestBuffer(nullptr, 16, 0), AsyncReadbackRequest::kStatusNone);
        EXPECT_EQ(request.RequestBuffer(&buffer, 128, 0), AsyncReadbackRequest::kStatusNone);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"AsyncGPUReadback - ComputeBuffer is NULL",
                                      "AsyncGPUReadback - Not enough space in the destination buffer: 128/127"}));
    }
    // A request made before any device is a disposed one.
    SetGfxDeviceInstance(nullptr);
    AsyncReadbackRequest orphan;
    orphan.Init(16, false);
    SetGfxDeviceInstance(&m_Device);
    LogCapture log;
    EXPECT_EQ(orphan.RequestBuffer(&buffer, 16, 0), AsyncReadbackRequest::kStatusNone);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"AsyncGPUReadback - Buffer has been disposed"});
    // Even a waiting Update returns at once with no status, as no read was started.
    EXPECT_EQ(orphan.Update(true), AsyncReadbackRequest::kStatusNone);
}

TEST_F(AsyncReadbackRequestTest, ARefusalAfterAFinishedReadLeavesNoStaleStatus)
{
    ComputeBuffer buffer(4, 4, 0);
    // Each byte is its index plus 1, so a read from offset 4 must begin with 5.
    m_Device.source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    AsyncReadbackRequest request;
    request.Init(8, false);
    ASSERT_EQ(request.RequestBuffer(&buffer, 8, 4), AsyncReadbackRequest::kStatusInFlight);
    // The device has not been told to finish, so a poll without waiting leaves the read in flight.
    EXPECT_EQ(request.Update(false), AsyncReadbackRequest::kStatusInFlight);
    m_Device.complete = true;
    EXPECT_EQ(request.Update(false), AsyncReadbackRequest::kStatusDone);
    const uint8_t* bytes = static_cast<const uint8_t*>(request.GetDestination());
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 11, 12}));
    // After a finished read, a refusal by the bounds and one by the destination's size (8 bytes).
    const uint32_t refused[][2] = {{16, 4}, {16, 0}};
    // The first pair ends at 4 + 16 = 20, past the 16-byte source. The second fits the source
    // exactly but needs 16 bytes in a destination of 8.
    for (const auto& sizeAndOffset : refused)
    {
        // Each round has to begin from a finished read, otherwise the None expected after the
        // refusal would prove nothing. The good read at the end of the loop body sets this up for
        // the next round.
        ASSERT_EQ(request.GetStatus(), AsyncReadbackRequest::kStatusDone);
        LogCapture log;
        EXPECT_EQ(request.RequestBuffer(&buffer, sizeAndOffset[0], sizeAndOffset[1]), AsyncReadbackRequest::kStatusNone);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(request.GetStatus(), AsyncReadbackRequest::kStatusNone);
        ASSERT_EQ(request.RequestBuffer(&buffer, 8, 0), AsyncReadbackRequest::kStatusInFlight);
        EXPECT_EQ(request.Update(false), AsyncReadbackRequest::kStatusDone);
    }
    // A new request while one is in flight waits for it first.
    m_Device.complete = false;
    ASSERT_EQ(request.RequestBuffer(&buffer, 8, 0), AsyncReadbackRequest::kStatusInFlight);
    // Forgets earlier polls, so the list holds just those made by the next request.
    m_Device.polls.clear();
    LogCapture log;
    // 12 + 8 = 20 is out of bounds, so this request is refused, yet the read already in flight is
    // waited for first: exactly one poll, with wait set.
    EXPECT_EQ(request.RequestBuffer(&buffer, 8, 12), AsyncReadbackRequest::kStatusNone);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(m_Device.polls, std::vector<bool>{true});
}

// With 16 bytes the destination lies inside the request itself. If Reset did not wait, the device
// could still write there after the storage was given up.
TEST_F(AsyncReadbackRequestTest, ResetWaitsForACopyStillInFlight)
{
    ComputeBuffer buffer(4, 4, 0);
    m_Device.source.assign(16, 7);
    AsyncReadbackRequest request;
    request.Init(16, false);
    // `complete` stays false, so nothing but a waiting poll can end this read.
    ASSERT_EQ(request.RequestBuffer(&buffer, 16, 0), AsyncReadbackRequest::kStatusInFlight);
    m_Device.polls.clear();
    request.Reset();
    EXPECT_EQ(m_Device.polls, std::vector<bool>{true});
}

TEST_F(AsyncReadbackRequestTest, TextureReadsAreBoundedByTheMipAndDescribeTheBox)
{
    Texture2D* texture = CreateObject<Texture2D>();
    // A full chain from 256 down to 1 has nine levels, 0 to 8, so mip 9 below is the first invalid
    // one.
    ASSERT_TRUE(texture->InitTexture(256, 256, kTexFormatRGBA32, Texture2D::kMipChain));
    Texture3D* volume = CreateObject<Texture3D>();
    ASSERT_TRUE(volume->CreateStorage(4, 4, 16, kTexFormatRGBA32, true));
    struct Case
    {
        const Texture* texture;
        int32_t mip, x, width, y, height, z, depth, format;
        const char* message;
    };
    // Extents are those of the chosen mip: 256 at mip 2 is 64, so x 1 with width 64 runs one texel
    // over. An x of -1 is compared and printed as unsigned; in 32 bits -1 + 2 would wrap to 1 and
    // seem to fit.
    const Case cases[] = {
        {texture, 2, 0, 64, 0, 64, 0, 1, kTexFormatRGBA32, nullptr},
        {texture, 2, 1, 64, 0, 1, 0, 1, kTexFormatRGBA32,
            "AsyncGPUReadback - Out of bounds arguments - src offset:(1,0,0) dst dim:(64,1,1) src dim:(64,64,1)"},
        {texture, 9, 0, 1, 0, 1, 0, 1, kTexFormatRGBA32, "AsyncGPUReadback - Invalid mipIndex: 9"},
        {texture, 0, 0, 0, 0, 1, 0, 1, kTexFormatRGBA32, "AsyncGPUReadback - width, height and depth cannot be 0"},
        {texture, 0, -1, 2, 0, 1, 0, 1, kTexFormatRGBA32,
            "AsyncGPUReadback - Out of bounds arguments - src offset:(4294967295,0,0) dst dim:(2,1,1) src dim:(256,256,1)"},
        {nullptr, 0, 0, 1, 0, 1, 0, 1, kTexFormatRGBA32, "AsyncGPUReadback - Texture is NULL"},
        // Depth 16 at mip 1 is 8 deep.
        {volume, 1, 0, 2, 0, 2, 0, 8, kTexFormatRGBA32, nullptr},
        {volume, 1, 0, 2, 0, 2, 1, 8, kTexFormatRGBA32,
            "AsyncGPUReadback - Out of bounds arguments - src offset:(0,0,1) dst dim:(2,2,8) src dim:(2,2,8)"},
    };
    for (const Case& c : cases)
    {
        AsyncReadbackRequest request;
        // 65536 bytes, well above the largest accepted read of 64 x 64 x 4 = 16384, so the
        // destination's size plays no part.
        request.Init(1 << 16, false);
        LogCapture log;
        const int32_t status = request.RequestTexture(c.texture, c.mip, c.x, c.width, c.y, c.height, c.z, c.depth, c.format);
        if (c.message == nullptr)
        {
            EXPECT_EQ(status, AsyncReadbackRequest::kStatusInFlight);
            EXPECT_EQ(log.Count(), 0u) << (log.Count() != 0 ? log.Messages()[0] : std::string());
            // The layer size covers one depth slice: the accepted volume read gives 2 x 2 x 4 =
            // 16, although it is 8 slices deep.
            EXPECT_EQ(request.GetLayerSize(), uint64_t(c.width) * uint64_t(c.height) * 4);
        }
        else
        {
            EXPECT_EQ(status, AsyncReadbackRequest::kStatusNone);
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        }
    }
    // The two accepted cases, in table order: the 2D texture has kind 1 and the volume kind 2.
    ASSERT_EQ(m_Device.started.size(), 2u);
    const ReadbackDesc& flat = m_Device.started[0];
    EXPECT_EQ(flat.kind, 1);
    EXPECT_EQ(flat.sourceId, uint32_t(texture->GetTextureID()));
    EXPECT_EQ(flat.graphicsFormat, int32_t(kFormatRGBA8_UNorm));
    EXPECT_EQ(flat.mipLevel, 2);
    EXPECT_EQ(m_Device.started[1].kind, 2);
    EXPECT_EQ(m_Device.started[1].depth, 8);

    // A compressed source is refused before its sizes are looked at.
    Texture2D* compressed = CreateObject<Texture2D>();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT1, 0));
    AsyncReadbackRequest request;
    request.Init(1024, false);
    LogCapture log;
    // The box fits the texture and the destination format is uncompressed, so the DXT1 source
    // alone causes the refusal.
    EXPECT_EQ(request.RequestTexture(compressed, 0, 0, 8, 0, 8, 0, 1, kTexFormatRGBA32), AsyncReadbackRequest::kStatusNone);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"AsyncGPUReadback - Compressed texture format is not supported"});
    DeleteObject(compressed);
    DeleteObject(volume);
    DeleteObject(texture);
}

TEST_F(AsyncReadbackRequestTest, AnSrgbTextureInALinearProjectIsReadIntoTheSrgbVariantWhereThereIsOne)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    // Marks the texture's stored data as sRGB; the cases below vary the project's colour space and
    // the destination format around it.
    texture->SetStoredColorSpaceNoApply(1);
    struct Case
    {
        ColorSpace space;
        int32_t destination;
        GraphicsFormat expected;
    };
    const Case cases[] = {
        {kLinearColorSpace, kTexFormatRGBA32, kFormatRGBA8_SRGB},
        // No sRGB variant: the linear one.
        {kLinearColorSpace, kTexFormatRFloat, kFormatR32_SFloat},
        {kGammaColorSpace, kTexFormatRGBA32, kFormatRGBA8_UNorm},
    };
    for (const Case& c : cases)
    {
        // Has to be in force before RequestTexture, which picks the graphics format.
        ColorSpaceScope space(c.space);
        AsyncReadbackRequest request;
        request.Init(64, false);
        ASSERT_EQ(request.RequestTexture(texture, 0, 0, 4, 0, 1, 0, 1, c.destination), AsyncReadbackRequest::kStatusInFlight);
        EXPECT_EQ(request.GetDesc().graphicsFormat, int32_t(c.expected)) << c.destination;
    }
    DeleteObject(texture);
}

// Uses NullGfxDevice itself, without the overrides above, and so does the fixture's set-up and
// clean-up by hand.
TEST(AsyncReadbackOnAPlainDevice, TheBaseDeviceSaysItCannotReadBack)
{
    EnsureObjectSystemStarted();
    NullGfxDevice device;
    const uint32_t savedCaps = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps |= kComputeShaderCapsBit;
    SetGfxDeviceInstance(&device);
    SetBackendDevice(&device);
    {
        // The inner block destroys the request and the buffer while the device is still installed.
        ComputeBuffer buffer(4, 4, 0);
        AsyncReadbackRequest request;
        request.Init(16, false);
        LogCapture log;
        // A valid read that the device declines ends with no status instead of staying in flight,
        // so the waiting Update below has nothing to wait for.
        EXPECT_EQ(request.RequestBuffer(&buffer, 16, 0), AsyncReadbackRequest::kStatusNone);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"This GfxDevice does not support asynchronous readback"});
        EXPECT_EQ(request.Update(true), AsyncReadbackRequest::kStatusNone);
    }
    SetGfxDeviceInstance(nullptr);
    SetBackendDevice(nullptr);
    GetGraphicsCaps().shaderCaps = savedCaps;
}

TEST(ReadbackDescValidation, ChecksIdsFormatsAndTheMipsExtent)
{
    // Nothing is copied in this test, so four bytes serve as a non-null destination.
    uint8_t destination[4];
    ReadbackDesc desc;
    desc.sourceId = 3;
    desc.destination = destination;
    desc.graphicsFormat = int32_t(kFormatRGBA8_UNorm);
    desc.kind = 1;
    desc.width = 8;
    desc.height = 8;
    desc.depth = 1;
    desc.mipLevel = 1;
    // The texture is 16 x 16 x 1 with two mips. At mip 1 it measures 8 x 8, which the box fills
    // exactly. Each copy below changes one field of this accepted descriptor.
    EXPECT_TRUE(ValidateReadbackDesc(desc, 16, 16, 1, 2));
    ReadbackDesc wide = desc;
    // 1 + 8 = 9 is past the 8 texels of mip 1.
    wide.x = 1;
    EXPECT_FALSE(ValidateReadbackDesc(wide, 16, 16, 1, 2));
    ReadbackDesc noFormat = desc;
    noFormat.graphicsFormat = 0;
    EXPECT_FALSE(ValidateReadbackDesc(noFormat, 16, 16, 1, 2));
    ReadbackDesc lastMip = desc;
    // Two mips means levels 0 and 1, so 2 is the first one outside.
    lastMip.mipLevel = 2;
    EXPECT_FALSE(ValidateReadbackDesc(lastMip, 16, 16, 1, 2));
    ReadbackDesc compressed = desc;
    compressed.graphicsFormat = int32_t(kFormatRGB_DXT1_UNorm);
    EXPECT_FALSE(ValidateReadbackDesc(compressed, 16, 16, 1, 2));
}
}
}
