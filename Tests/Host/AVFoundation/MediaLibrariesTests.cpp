/*
 * Checks that the table of media functions ends up either completely filled or completely null.
 * The first test reads the shared table; the second hands the loader its own file lists and its
 * own table. Both view the table as an array of pointers, so a new member is covered as long as it
 * is one pointer wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/AVFoundation/MediaLibraries.h"

using namespace host::avfoundation;

TEST(MediaLibraries, TheLibrariesTheHeadersNameLoadWithEveryFunction)
{
    std::string reason;
    const MediaLibraries* api = LoadedMediaLibraries(&reason);
    ASSERT_NE(api, nullptr) << reason;
    // Every member was resolved: a null one would be called on the first movie that needs it.
    const auto* slots = reinterpret_cast<void* const*>(api);
    for (size_t i = 0; i < sizeof(MediaLibraries) / sizeof(void*); ++i)
        EXPECT_NE(slots[i], nullptr) << i;
    EXPECT_EQ(&Media(), api);
    EXPECT_STREQ(api->avcodec_get_name(AV_CODEC_ID_MJPEG), "mjpeg");
}

TEST(MediaLibraries, AMissingLibraryOrFunctionFailsWithItsNameAndLeavesNothingHalfResolved)
{
    const std::vector<std::string> names = MediaLibraryFileNames();
    // Entries 0, 3 and 4 are used below, so a list of another length has to stop the test here.
    ASSERT_EQ(names.size(), 5u);
    ASSERT_NE(names[0].find("libavutil.so."), std::string::npos) << names[0];
    struct Case
    {
        const char* what;
        std::vector<std::string> fileNames;
        std::string reasonHolds;
    };
    std::vector<std::string> missing = names;
    missing[3] = "libavcodec.so.999";
    std::vector<std::string> swapped = names;
    // The format library's functions are looked up in the utility library, which lacks them.
    swapped[4] = names[0];
    const Case cases[] = {
        {"a library is missing", missing, "libavcodec.so.999"},
        {"a function is missing", swapped, "no avio_alloc_context in " + names[0]},
        {"too few libraries", {names[0]}, "expected 5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MediaLibraries api{};
        // One slot is filled beforehand, so the null check below proves that a failed load clears
        // the table, not just that it never wrote to it.
        api.av_free = &::av_free;
        std::string reason;
        EXPECT_FALSE(LoadMediaLibrariesFrom(c.fileNames, api, reason));
        EXPECT_NE(reason.find(c.reasonHolds), std::string::npos) << reason;
        const auto* slots = reinterpret_cast<void* const*>(&api);
        for (size_t i = 0; i < sizeof(MediaLibraries) / sizeof(void*); ++i)
            EXPECT_EQ(slots[i], nullptr) << i;
    }
}
