// The audio manager's frame outside the listeners: host state, device-list and configuration changes, plug-in
// names and the fast powers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioEffectHostState.h"
#include "Modules/Audio/Public/AudioFastMath.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Tests/Modules/Audio/Public/ConfigurationChangeCounter.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::SoundManagerTest;

constexpr const char* kRecursionError =
    "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted "
    "after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to "
    "device changes.";
constexpr const char* kFailedSwitchWarning =
    "Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system.";

TEST(AudioFastMathTest, PowersOfTwoFollowTheLibraryClosely)
{
    // The fit is within about 0.6 % of the library's power.
    for (float x : {-100.5f, -20.25f, -3.7f, -1.0f, -0.3f, 0.0f, 0.5f, 1.0f, 2.9f, 15.0f})
        EXPECT_NEAR(audio::fastmath::Exp2(x) / std::exp2(x), 1.0f, 6e-3f) << x;
    // Whole exponents are exact, and anything below -127 counts as -127.
    EXPECT_EQ(audio::fastmath::Exp2(3.0f), 8.0f);
    EXPECT_EQ(audio::fastmath::Exp2(-1.0f), 0.5f);
    EXPECT_EQ(audio::fastmath::Exp2(-400.0f), audio::fastmath::Exp2(-127.0f));
    for (float v : {1e-30f, 0.001f, 0.3f, 1.0f, 1.5f, 7.0f, 1e20f})
        EXPECT_NEAR(audio::fastmath::Log2(v), std::log2(v), 6e-3f) << v;
    const struct
    {
        float a, b, expected;
    } rates[] = {{0.5f, 2.0f, 0.2929f}, {0.5f, 1.0f, 0.5f}, {0.3f, 0.0f, 1.0f}, {0.3f, -2.0f, 1.0f}, {0.9f, 4.0f, 0.4377f}};
    for (const auto& r : rates)
        EXPECT_NEAR(audio::fastmath::OneMinusPowRate(r.a, r.b), r.expected, 5e-3f) << r.a << " " << r.b;
}

class AudioManagerFrameTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        m_Listener.emplace();
    }
    void TearDown() override
    {
        m_Listener.reset();
        SoundManagerTest::TearDown();
    }
    std::optional<orvan::test::ConfigurationChangeCounter> m_Listener;
};

TEST_F(AudioManagerFrameTest, AChangeRaisedWhileItIsToldIsToldOnceMoreThenRefused)
{
    int restarts = 2;
    m_Listener->onChange = [&] {
        if (restarts-- > 0)
            m_Manager->RestartSoundSystem();
    };
    orvan::test::LogCapture log;
    m_Manager->RestartSoundSystem();
    // A restart tells of itself at once. The one made inside that notification is told too; the one made inside
    // the second is refused.
    EXPECT_EQ(m_Listener->calls, 2);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kRecursionError});
    EXPECT_FALSE(m_Manager->IsConfigurationChangePending());
    // Nothing pending, nothing told; the depth is back to 0, so the next change is told again.
    m_Manager->ProcessConfigurationChange();
    EXPECT_EQ(m_Listener->calls, 2);
    m_Listener->onChange = nullptr;
    m_Manager->RestartSoundSystem();
    EXPECT_EQ(m_Listener->calls, 3);
}

TEST_F(AudioManagerFrameTest, ADeviceListChangeKeepsTheDeviceOrRestartsOnAFailedSwitch)
{
    // No drivers at all: nothing changes.
    m_Profile.drivers.clear();
    kittest::SetDeviceProfile(m_System, m_Profile);
    kittest::RaiseDeviceListChanged(m_System);
    m_Manager->Update();
    EXPECT_EQ(m_Listener->calls, 0);

    // The device is still there: the switch succeeds and the change is told in the same frame.
    m_Profile.drivers = {{"Default device"}, {"Headphones"}};
    kittest::SetDeviceProfile(m_System, m_Profile);
    kittest::RaiseDeviceListChanged(m_System);
    m_Manager->Update();
    EXPECT_EQ(m_Listener->calls, 1);

    // Raised on another thread, the change waits for the main thread's next frame.
    std::thread kitThread([&] { m_Manager->OnDeviceListChanged(); });
    kitThread.join();
    EXPECT_FALSE(m_Manager->IsConfigurationChangePending());
    EXPECT_FALSE(m_Manager->WasDeviceChanged());
    m_Manager->Update();
    EXPECT_EQ(m_Listener->calls, 2);

    // The switch fails: a warning, and the sound system restarts at the next frame, which tells of it.
    m_Profile.setDriverFails = true;
    kittest::SetDeviceProfile(m_System, m_Profile);
    orvan::test::LogCapture log;
    m_Manager->OnDeviceListChanged();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kFailedSwitchWarning});
    EXPECT_TRUE(m_Manager->IsRestartRequested());
    EXPECT_EQ(m_Listener->calls, 2);
    kittest::EnableTrace(m_System, true);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsRestartRequested());
    EXPECT_EQ(CountCalls("System::close"), 1u);
    EXPECT_EQ(m_Listener->calls, 3);
}

TEST_F(AudioManagerFrameTest, EachFrameMarksTheHostStateWithTheRateAndThePause)
{
    AudioEffectHostState& host = GetAudioEffectHostState();
    const uint32_t saved = host.flags.load();
    host.flags.store(1u << 5);
    host.sampleRate.store(0);
    m_Manager->Update();
    int rate = 0;
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.sampleRate.load(), rate);
    EXPECT_EQ(host.flags.load(), (1u << 5) | kAudioEffectHostUpdated);
    m_Manager->SetApplicationPause(true);
    m_Manager->Update();
    EXPECT_EQ(host.flags.load(), (1u << 5) | kAudioEffectHostUpdated | kAudioEffectHostPaused);
    m_Manager->SetApplicationPause(false);
    m_Manager->Update();
    EXPECT_EQ(host.flags.load(), (1u << 5) | kAudioEffectHostUpdated);
    host.flags.store(saved);
}

NativeEffectDefinition gSpatializer{};
NativeEffectDefinition* gSpatializerList[] = {&gSpatializer};
int SpatializerPlugin(NativeEffectDefinition*** out)
{
    *out = gSpatializerList;
    return 1;
}

TEST_F(AudioManagerFrameTest, PluginNamesAreFoundAmongTheirKindOnlyAndCachedWhenFound)
{
    gSpatializer.structSize = sizeof(NativeEffectDefinition);
    gSpatializer.paramStructSize = sizeof(NativeEffectParameter);
    std::strcpy(gSpatializer.name, "Ears");
    gSpatializer.flags = kNativeEffectSpatializer;
    RegisterNativeAudioPlugin(&SpatializerPlugin);
    const struct
    {
        const char* setting;
        const char* spatializer;
    } cases[] = {{"", ""}, {"Nobody", ""}, {"Ears", "Ears"}};
    for (const auto& c : cases)
    {
        m_Manager->SetSpatializerPlugin(c.setting);
        EXPECT_EQ(m_Manager->GetSpatializerPluginName(), c.spatializer) << c.setting;
        // A spatializer is no ambisonic decoder.
        m_Manager->SetAmbisonicDecoderPlugin(c.setting);
        EXPECT_EQ(m_Manager->GetAmbisonicDecoderPluginName(kNativeEffectAmbisonicDecoder), "") << c.setting;
    }
    // Once found, the name is answered from the cache, even after the plug-in went away; another name is looked up.
    UnregisterNativeAudioPlugin(&SpatializerPlugin);
    int count = 0;
    GetNativeEffectDefinitions(&count);
    EXPECT_EQ(m_Manager->GetSpatializerPluginName(), "Ears");
    m_Manager->SetSpatializerPlugin("Nobody");
    EXPECT_EQ(m_Manager->GetSpatializerPluginName(), "");
    m_Manager->SetSpatializerPlugin("Ears");
    EXPECT_EQ(m_Manager->GetSpatializerPluginName(), "Ears");
}
}
