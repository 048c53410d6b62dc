// The boot configuration beside the data, as the platform entry point reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/PlayerStartup.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"

namespace orvan::test
{
namespace
{
using BootConfigReadTest = SampleDataFolderTest;

TEST_F(BootConfigReadTest, TheKeyIsReadWhenTheFileIsThereAndTheDefaultsApplyWithoutIt)
{
    struct Case
    {
        bool bootConfig;
        // Null marks the case where the key must be absent: the lookup must then return a null
        // pointer, not an empty text.
        const char* value;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {true, "0", {}},
        {false, nullptr, {"no boot config - using default values"}},
    };
    int app = 0;
    for (const Case& c : cases)
    {
        sample::BootDataVariation variation;
        variation.bootConfig = c.bootConfig;
        const std::string data = WriteDataFolder(BootDataOf(variation), "App" + std::to_string(++app));
        // The initializer takes the folder that holds Data, so the last five characters are cut
        // off: a path ending in "App1/Data" becomes one ending in "App1".
        const std::string appFolder = data.substr(0, data.size() - std::string("/Data").size());
        const char* const arguments[] = {"orvan-player"};
        // Made after the folder is written, so the exact comparison below sees just what the
        // initialization logs.
        LogCapture capture;
        InitializeBootConfigAndCommandLine(1, arguments, appFolder.c_str());
        EXPECT_EQ(capture.Messages(), c.warnings) << c.bootConfig;
        // The lookup goes through the global configuration that the call above filled, so it must
        // come after it.
        const char* value = BootConfigGetValue(GetBootConfig(), "gfx-enable-gfx-jobs", 0);
        if (c.value == nullptr)
            EXPECT_EQ(value, nullptr);
        else
            EXPECT_STREQ(value, c.value);
    }
}
}
}
