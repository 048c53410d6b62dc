#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/OrvanGeoStream.h"
#include "Runtime/GI/Enlighten/SceneGIDataLoading.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Tests/Runtime/GI/Enlighten/GIDataFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::H;
using SceneGIDataLoadingTest = orvan::test::GIDataFixture;

std::string Bytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

TEST_F(SceneGIDataLoadingTest, TheStreamServesSmallReadsFromOnePageAndLargerOnesDirectly)
{
    const std::string contents = Bytes(12000);
    File file;
    ASSERT_TRUE(file.Open(Write("data.bin", contents).c_str(), kFileOpenRead));
    OrvanGeoStream stream(file);
    char out[100];

    // 100 bytes at 5000 load the page at 4096; 50 more at 5100 need no file access.
    ASSERT_TRUE(stream.SetPosition(5000));
    handler.reads = 0;
    ASSERT_EQ(stream.Read(out, 4, 25), 25u);
    EXPECT_EQ(std::string(out, 100), contents.substr(5000, 100));
    EXPECT_EQ(handler.reads, 1u);
    ASSERT_EQ(stream.Read(out, 1, 50), 50u);
    EXPECT_EQ(std::string(out, 50), contents.substr(5100, 50));
    EXPECT_EQ(handler.reads, 1u);
    EXPECT_EQ(stream.GetPosition(), 5150);
    EXPECT_FALSE(stream.GetDirectReadDone());

    // 8 bytes at 4092 cross the page end, so they are read straight from the file.
    ASSERT_TRUE(stream.SetPosition(4092));
    ASSERT_EQ(stream.Read(out, 8, 1), 1u);
    EXPECT_EQ(std::string(out, 8), contents.substr(4092, 8));
    EXPECT_TRUE(stream.GetDirectReadDone());
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(SceneGIDataLoadingTest, FourByteReadsCostOneFileReadPerPage)
{
    const std::string contents = Bytes(4 * 4096);
    File file;
    ASSERT_TRUE(file.Open(Write("pages.bin", contents).c_str(), kFileOpenRead));
    OrvanGeoStream stream(file);
    handler.reads = 0;
    uint32_t value = 0;
    for (size_t i = 0; i < contents.size() / 4; ++i)
        ASSERT_EQ(stream.Read(&value, 4, 1), 1u) << i;
    EXPECT_EQ(handler.reads, 4u);
    EXPECT_EQ(std::memcmp(&value, contents.data() + contents.size() - 4, 4), 0);
}

TEST_F(SceneGIDataLoadingTest, AReadPastTheEndFailsTheStreamForGood)
{
    File file;
    ASSERT_TRUE(file.Open(Write("short.bin", Bytes(10)).c_str(), kFileOpenRead));
    OrvanGeoStream stream(file);
    uint32_t value = 0;
    EXPECT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_EQ(stream.Read(&value, 4, 1), 1u);
    // The page holds 10 bytes; the direct read gets the last 2 and then nothing.
    EXPECT_EQ(stream.Read(&value, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk());
    ASSERT_TRUE(stream.SetPosition(0));
    EXPECT_EQ(stream.Read(&value, 4, 1), 1u);
    EXPECT_FALSE(stream.IsOk());
}

TEST(SceneGIDataFolderTest, TheFolderSitsBesideTheSceneNamedAfterIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A/B/Level.ext", "A/B/GI/Level"},
        {"Assets/Scenes/Main.scene", "Assets/Scenes/GI/Main"},
        {"A/B.c/Level", "A/B.c/GI/Level"},
        {"A/Level.many.dots", "A/GI/Level.many"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(std::string(GIDataFolderForScenePath(path).c_str()), folder) << path;
    EXPECT_TRUE(GetSceneGIDataFolder(12345).empty());
}

TEST_F(SceneGIDataLoadingTest, SystemsLoadWholeInHashOrderAndReportWhatFailed)
{
    WriteSystem(H(1));
    WriteSystem(H(3));
    WriteSystem(H(2));
    std::filesystem::remove(PathOf("GI/Level/" + std::string(BuildGIDataRelativePath(H(2), kGIMaterialDataTag).c_str())));
    HashSet wanted;
    wanted.Append(H(3));
    wanted.Append(H(2));
    wanted.Append(H(1));
    orvan::test::LogCapture log;
    const int32_t left = LoadSystemsData(*store, folder, wanted, 100000);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 100000);
    ASSERT_EQ(log.Count(), 2u) << log.ConsoleText();   // the opener's message, then the system's
    EXPECT_EQ(log.Messages()[1], "Failed loading Enlighten system data for hash: 0x0200000000000000000000000000005a");
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(store->FindRadiosityData(H(uint8_t(i))), nullptr) << i;
    // The parts that loaded stay; the missing one is not tried again for a system in the store.
    EXPECT_NE(store->FindRadiosityData(H(2))->systemCore, nullptr);
    EXPECT_EQ(store->FindRadiosityData(H(2))->materialData, nullptr);
    log.Clear();
    EXPECT_GE(LoadSystemsData(*store, folder, wanted, 100000), 99999);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(SceneGIDataLoadingTest, ABudgetOfZeroStopsAfterTheFirstSystemItLoads)
{
    WriteSystem(H(1));
    WriteSystem(H(2));
    HashSet wanted;
    wanted.Append(H(1));
    wanted.Append(H(2));
    wanted.Append(H(9));   // no files: would log if reached
    orvan::test::LogCapture log;
    EXPECT_EQ(LoadSystemsData(*store, folder, wanted, 0), -1);
    EXPECT_NE(store->FindRadiosityData(H(1)), nullptr);
    EXPECT_EQ(store->FindRadiosityData(H(2)), nullptr);
    EXPECT_EQ(LoadSystemsData(*store, folder, wanted, 0), -1);
    EXPECT_NE(store->FindRadiosityData(H(2)), nullptr);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    // With everything loaded the walk costs no time check: the whole budget is left, never -1.
    HashSet loaded;
    loaded.Append(H(1));
    loaded.Append(H(2));
    EXPECT_EQ(LoadSystemsData(*store, folder, loaded, 0), 0);
    EXPECT_EQ(LoadSystemsData(*store, folder, loaded, 7), 7);
}

TEST_F(SceneGIDataLoadingTest, ProbeSetsLoadSilentlyAndCountTheBudgetAfterEveryOne)
{
    WriteProbeSet(H(4), 2);
    WriteProbeSet(H(5), 2);
    HashSet wanted;
    wanted.Append(H(4));
    wanted.Append(H(5));
    EXPECT_EQ(LoadProbeSetsData(*store, folder, wanted, 0), -1);
    EXPECT_NE(store->FindProbeSetData(H(4)), nullptr);
    EXPECT_EQ(store->FindProbeSetData(H(5)), nullptr);
    EXPECT_GT(LoadProbeSetsData(*store, folder, wanted, 100000), 0);
    EXPECT_NE(store->FindProbeSetData(H(5)), nullptr);
    // Already loaded, yet a budget of 0 is used up after the first.
    EXPECT_EQ(LoadProbeSetsData(*store, folder, wanted, 0), -1);

    wanted.Append(H(6));   // missing: only the opener's message
    orvan::test::LogCapture log;
    EXPECT_GT(LoadProbeSetsData(*store, folder, wanted, 100000), 0);
    EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
}

TEST_F(SceneGIDataLoadingTest, PreloadingClearsTheSuspensionOnlyWithBudgetLeft)
{
    store.reset();
    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager manager;
    manager.suspended = true;
    // No scene has the handle, so the folder is empty and there is nothing to load: 0 ms are
    // left of a budget of 0, which is not enough.
    EXPECT_FALSE(manager.PreloadSceneData(0, 777, settings));
    EXPECT_TRUE(manager.suspended);
    EXPECT_TRUE(manager.PreloadSceneData(50, 777, settings));
    EXPECT_FALSE(manager.suspended);
}
}
