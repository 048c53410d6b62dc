// A script's vibration in the real player reaches the host: the player's registration binds the
// call and its shell hook plays the vibrate system sound, which the host counts and logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Host/AudioToolbox/SystemSounds.h"
#include "Host/FrameSink/FrameSink.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Vibrates once at the second presented frame, as a script would, and writes the host's count.
class VibrateOnce final : public host::framesink::FrameConsumer
{
public:
    explicit VibrateOnce(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        if (++m_Frames == 2)
        {
            Managed::OrvanEngine::Handheld::Vibrate();
            std::ofstream(m_Path) << host::audiotoolbox::PlayedSystemSoundCount(host::audiotoolbox::kSystemSoundVibrate) << "\n";
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
    mutable int m_Frames = 0;
};
}

TEST(PlayerVibrationRun, AScriptsVibrationIsPlayedAndLoggedByTheHost)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string count = (folder / "count.txt").string();
    auto run = [&] {
        std::fflush(stdout);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<VibrateOnce>(count));
        std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "3"}));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "vibration 1 \\(system sound 4095\\)");
    std::ifstream in(count);
    std::string played;
    std::getline(in, played);
    EXPECT_EQ(played, "1");
}
