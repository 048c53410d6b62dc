// The player's start-up failures on data folders that lack what it needs, and the debugger wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using orvan::test::LogCapture;
using orvan::test::TempFolder;

// Each message is appended with a closing bar, so two messages would show as two bars and a repeat
// cannot go unnoticed.
std::string gModalMessages;

// Runs starts that are expected to fail on a temporary data folder, then undoes the process-wide
// state they leave behind.
class PlayerStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gModalMessages.clear();
        GetPlayerPlatformServices().showModalMessage = [](const char* text) { gModalMessages += std::string(text) + "|"; };
        PlayerInitializeRuntime();
    }
    void TearDown() override
    {
        GetPlayerPlatformServices() = {};
        // A failed start leaves the job workers running, and they read the boot configuration.
        ShutdownJobSystem();
        // The workers are shut down before their system is destroyed, and the configuration they
        // read is cleared last.
        DestroyJobSystem();
        GetBootConfig().Clear();
    }

    std::string Data() const { return (folder / "Data").string(); }

    TempFolder folder;
};

TEST_F(PlayerStartupTest, AFolderWithoutGlobalManagersFailsAfterTheArchiveOffer)
{
    // One start attempt: whether the archive file is present, the console lines expected in order,
    // and the exact list of captured messages.
    struct Case
    {
        bool archive;
        std::vector<std::string> consoleLines;
        std::vector<std::string> errors;
    };
    folder.WriteFile("Data/readme", "");
    const std::string archive = Data() + "/data.orvan3d";
    // The path is part of the expected text, so it is built from the same Data() string that is
    // passed to the start.
    const std::string noManagers = "No GlobalGameManagers file was found at " + Data() + ", quitting player!";
    const Case cases[] = {
        {false, {noManagers}, {}},
        // Not an archive: the reader says why, mounting fails and the loose files are still looked at.
        {true,
            {"Loading player data from " + archive, "Failed to install Player data archive: " + archive + "!", noManagers},
            {"Unable to read header from archive file: " + archive}},
    };
    // The order of the cases matters: the archive written for the second stays in the folder, so
    // the case without one has to run first.
    for (const Case& c : cases)
    {
        if (c.archive)
            folder.WriteFile("Data/data.orvan3d", "not an archive");
        // A fresh capture for each pass keeps the first case's output out of the second's checks.
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineNoGraphics(Data().c_str(), folder.Path().string().c_str()));
        EXPECT_EQ(log.Messages(), c.errors);
        // The lines come in order; the reader's error entry sits between them.
        const std::string console = log.ConsoleText();
        size_t at = 0;
        for (const std::string& line : c.consoleLines)
        {
            // Each search starts where the previous line was found, so a line that appears only
            // earlier is a failure. The assertion below stops the test before a failed search
            // could become the next starting point.
            at = console.find(line + "\n", at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << console;
        }
        // The final line must end the output. With 100 characters of console and a 60-character
        // line, it has to start at 39, leaving room for the line and its newline.
        EXPECT_EQ(console.rfind(noManagers + "\n"), console.size() - noManagers.size() - 1);
    }
}

TEST_F(PlayerStartupTest, AManagerOfTheWrongClassIsReportedThroughTheSettingsLine)
{
    // One PreloadData object where the player settings belong.
    orvan::test::SerializedFileContents contents;
    contents.typeTreesPresent = false;
    // The file carries the running engine's own version, so the failure under test comes from the
    // object's class and not from a version difference.
    contents.engineVersion = kEngineVersionText;
    orvan::test::WrittenType type;
    type.classID = 150;
    contents.types.push_back(type);
    orvan::test::SerializedByteWriter preload;
    preload.WriteLengthString("");
    preload.WriteInt32(0);
    preload.WriteInt32(0);
    preload.WriteUInt8(0);
    orvan::test::WrittenObject object;
    object.localID = 1;
    object.data = preload.Bytes();
    contents.objects.push_back(object);
    const std::vector<uint8_t> bytes = orvan::test::WriteSerializedFile(contents);
    // Building the string from a range keeps the zero bytes in the data; building it from a C
    // string would stop at the first one.
    folder.WriteFile("Data/globalgamemanagers", std::string(bytes.begin(), bytes.end()));

    LogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(Data().c_str(), folder.Path().string().c_str()));
    // The whole console is compared, so any additional line fails the test. The mix of \r\n and \n
    // is part of the expected text.
    EXPECT_EQ(log.ConsoleText(),
              "PlayerInitEngineNoGraphics settings: Failed to load PlayerSettings (internal index #0).\r\n"
              "Most likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.\n");
}

TEST_F(PlayerStartupTest, TheNativeDebuggerWaitIsOfferedOnlyWhenAskedAndOnce)
{
    folder.WriteFile("Data/readme", "");
    {
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineNoGraphics(Data().c_str(), folder.Path().string().c_str()));
    }
    EXPECT_EQ(gModalMessages, "");
    // Set after a first start that must stay silent. The value lasts across both starts below,
    // until TearDown clears the configuration.
    BootConfigSet(GetBootConfig(), "wait-for-native-debugger", "1");
    for (int run = 0; run < 2; ++run)
    {
        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineNoGraphics(Data().c_str(), folder.Path().string().c_str()));
    }
    // Two starts ran with the key set, yet there is a single bar: the second start did not offer
    // the wait again.
    EXPECT_EQ(gModalMessages, "You can attach a native debugger now if you want|");
}
}
