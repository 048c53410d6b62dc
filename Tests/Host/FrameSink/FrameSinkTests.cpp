// Capture selections, PNG files and the sink's dispatch to consumers.
#include <gtest/gtest.h>
#include <png.h>

#include "Host/FrameSink/MemoryObserver.h"
#include "Host/FrameSink/PngWriter.h"
#include "Host/Foundation/Log.h"
#include "Tests/Support/TempFolder.h"

using namespace host::framesink;

namespace
{
// A 2x2 image, bottom row first as GL reads it: bottom red, green; top blue, white.
const std::vector<uint8_t> kBottomUp = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// The pixels are a view of kBottomUp, which lives as long as the program, so the returned frame
// never points at a dead buffer.
Frame SmallFrame(uint64_t tick, int screen = 0)
{
    return Frame{screen, tick, 2, 2, PixelFormat::Rgba8BottomUp, kBottomUp};
}

// Reads through libpng's simplified interface and gives packed RGBA rows, top row first. An empty
// result means failure; width and height are left untouched when the header can't be read.
std::vector<uint8_t> ReadPng(const std::filesystem::path& path, uint32_t& width, uint32_t& height)
{
    png_image image{};
    // libpng checks this field and refuses an image whose version was not set.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The begin call fills in the file's own format. Replacing it asks the finish call to convert,
    // and it has to happen before PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}
}

TEST(HostCaptureSelection, ParsesEveryFormAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        std::vector<uint64_t> selected;    // of ticks 1..12 with 12 the last
    };
    // Ticks past the end of the run are simply not met: "1,10,100" gives 1 and 10. "every:5" picks
    // the multiples of 5, not tick 1 and every fifth one after it.
    const Case good[] = {
        {"last", {12}},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"every:5", {5, 10}},
        {"1,10,100", {1, 10}},
        {"7", {7}},
    };
    for (const Case& c : good)
    {
        auto selection = CaptureSelection::Parse(c.text);
        ASSERT_TRUE(selection) << c.text;
        std::vector<uint64_t> selected;
        for (uint64_t tick = 1; tick <= 12; ++tick)
            if (selection->Selects(tick, 12))
                selected.push_back(tick);
        EXPECT_EQ(selected, c.selected) << c.text;
    }
    // Empty list entries are refused wherever they stand, as in "1,,2" and "3,". The last text is
    // larger than 18446744073709551615, the greatest 64-bit value, and must be refused rather than
    // wrapped or clamped.
    for (const char* bad : {"", "every:", "every:0", "every:-2", "0", "1,,2", "1,x", "first", "3,", "99999999999999999999"})
    {
        std::string error;
        EXPECT_FALSE(CaptureSelection::Parse(bad, &error)) << bad;
        EXPECT_EQ(error, std::string("expected last, all, every:K or a list of frame numbers such as 1,10,100, got \"") +
                             bad + "\"");
    }
    // With no known end, no tick can be called the last one. PngWriter covers this case by holding
    // the newest frame until Finish.
    EXPECT_FALSE(CaptureSelection::LastFrame().Selects(12, std::nullopt));
}

TEST(HostPngWriter, WritesNamedTopDownFilesForTheSelectedFrames)
{
    orvan::test::TempFolder folder;
    PngWriter writer(folder.Path(), *CaptureSelection::Parse("every:2"), 4);
    FrameSink sink;
    // The sink takes shared pointers but the writer is a local, so the deleter does nothing. The
    // writer is declared before the sink and therefore outlives it.
    auto shared = std::shared_ptr<PngWriter>(&writer, [](PngWriter*) {});
    sink.AddConsumer(shared);
    for (uint64_t tick = 1; tick <= 4; ++tick)
        if (sink.WantsFrame(0, tick))
            sink.Deliver(SmallFrame(tick));
    // Screen 1 gets a "-display1" suffix while screen 0 has none, so the same tick on two screens
    // gives two files.
    sink.Deliver(SmallFrame(2, 1));
    sink.Finish();

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. After sorting, "frame-000002-display1.png" comes
    // first because '-' sorts before '.'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000002-display1.png", "frame-000002.png", "frame-000004.png"}));

    uint32_t width = 0, height = 0;
    auto pixels = ReadPng(folder / "frame-000002.png", width, height);
    ASSERT_EQ(width, 2u);
    ASSERT_EQ(height, 2u);
    // The file's first row is the top one: blue, white.
    const std::vector<uint8_t> topDown = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(pixels, topDown);
    EXPECT_EQ(writer.FailedWrites(), 0u);
}

TEST(HostPngWriter, FramesAreOpaqueWhateverTheSurfaceHoldsInAlpha)
{
    orvan::test::TempFolder folder;
    // A clear to transparent black and a half-transparent red, as a camera may leave them.
    const std::vector<uint8_t> bottomUp = {0, 0, 0, 0, 200, 0, 0, 128};
    // The frame views this copy, which leaves bottomUp as the untouched reference for the check
    // that writing changed nothing.
    const std::vector<uint8_t> surface = bottomUp;
    ASSERT_TRUE(WritePng(folder / "frame.png", Frame{0, 1, 2, 1, PixelFormat::Rgba8BottomUp, surface}));
    uint32_t width = 0, height = 0;
    // Alpha 0 and 128 both become 255, while the red stays 200: the colour is not scaled by the
    // alpha.
    EXPECT_EQ(ReadPng(folder / "frame.png", width, height), (std::vector<uint8_t>{0, 0, 0, 255, 200, 0, 0, 255}));
    // The file is written from the frame's own pixels, which other consumers of the frame still read.
    EXPECT_EQ(surface, bottomUp);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder / "frame.png").c_str()));
    // Before a finish call the format still describes the file itself. ReadPng can't show this,
    // since it asks for RGBA and gets a filled-in alpha of 255 even from a file without one.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "the file carries an alpha channel";
    // Needed because no finish call follows to release what the begin call allocated.
    png_image_free(&image);
}

TEST(HostPngWriter, LastWithoutAKnownEndWritesTheFinalFrameAtTheEnd)
{
    orvan::test::TempFolder folder;
    PngWriter writer(folder.Path(), CaptureSelection::LastFrame(), std::nullopt);
    for (uint64_t tick = 1; tick <= 3; ++tick)
    {
        // Any tick may turn out to be the last, so the writer has to ask for each one.
        ASSERT_TRUE(writer.WantsFrame(0, tick));
        writer.Receive(SmallFrame(tick));
    }
    // Nothing may reach the disk before Finish, or frames 1 and 2 would leave files behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    writer.Finish();
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-000003.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame-000002.png"));
}

TEST(HostPngWriter, AFailedWriteIsReportedAndCounted)
{
    orvan::test::TempFolder folder;
    host::foundation::LogCaptureScope capture;
    // The folder "missing" is never created, so the write fails on the path and not on the frame.
    PngWriter writer(folder / "missing", CaptureSelection::AllFrames(), std::nullopt);
    writer.Receive(SmallFrame(1));
    Frame shortFrame = SmallFrame(2);
    // A 2x2 frame needs 2 * 2 * 4 = 16 bytes; 8 bytes cover only one row. The size is checked
    // before the file is made, so no short.png may appear.
    shortFrame.pixels = std::span<const uint8_t>(kBottomUp).first(8);
    EXPECT_FALSE(WritePng(folder / "short.png", shortFrame));
    // WritePng was called directly for the short frame, so only the failure inside Receive counts
    // for the writer.
    EXPECT_EQ(writer.FailedWrites(), 1u);
    auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].starts_with("Can't write " + (folder / "missing" / "frame-000001.png").string() + ": "))
        << messages[0];
    EXPECT_EQ(messages[1], "Can't write " + (folder / "short.png").string() + ": the frame is 2x2 with 8 bytes of pixels");
    EXPECT_FALSE(std::filesystem::exists(folder / "short.png"));
}

TEST(HostFrameSink, OnlyConsumersThatWantAFrameReceiveIt)
{
    FrameSink sink;
    auto evens = std::make_shared<MemoryObserver>([](int, uint64_t tick) { return tick % 2 == 0; });
    auto screenOne = std::make_shared<MemoryObserver>([](int screen, uint64_t) { return screen == 1; });
    sink.AddConsumer(evens);
    sink.AddConsumer(screenOne);
    // The sink wants a frame as soon as one consumer does. Tick 1 on screen 0 is neither even nor
    // on screen 1, while tick 1 on screen 1 satisfies the second consumer.
    EXPECT_FALSE(sink.WantsFrame(0, 1));
    EXPECT_TRUE(sink.WantsFrame(0, 2));
    EXPECT_TRUE(sink.WantsFrame(1, 1));
    // Presents are counted per screen, so screen 1 starts at 1 after two on screen 0.
    EXPECT_EQ(sink.CountPresent(0), 1u);
    EXPECT_EQ(sink.CountPresent(0), 2u);
    EXPECT_EQ(sink.CountPresent(1), 1u);
    // Deliver asks the consumers again: the first frame goes only to evens and the second only to
    // screenOne.
    sink.Deliver(SmallFrame(2));
    sink.Deliver(SmallFrame(1, 1));
    ASSERT_EQ(evens->Frames().size(), 1u);
    ASSERT_EQ(screenOne->Frames().size(), 1u);
    // PixelAt counts from the top left, so row 0 is the last row of the bottom-up buffer: (0, 0)
    // is found at bytes 8 to 11.
    EXPECT_EQ(evens->Frames()[0].PixelAt(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255})) << "top-left is blue";
    EXPECT_EQ(evens->Frames()[0].PixelAt(1, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    sink.RemoveConsumer(evens.get());
    EXPECT_FALSE(sink.WantsFrame(0, 2));
    // Sizes that can't be used give 0. A side of 70000 means 4.9 billion pixels and 19.6 billion
    // bytes, more than 32 bits can hold.
    EXPECT_EQ(Rgba8ByteCount(-1, 4), 0u);
    EXPECT_EQ(Rgba8ByteCount(70000, 70000), 0u);
}
