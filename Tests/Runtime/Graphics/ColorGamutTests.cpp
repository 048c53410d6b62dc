// The active colour gamut from the player settings' list: support is asked once a frame, and before the
// time manager exists the first entry stands.
#include "Runtime/Graphics/ColorGamut.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// These are file-level variables because the query lambda captures nothing. They outlive a single
// test, so the fixture's constructor resets them.
int s_Queries = 0;
bool s_ScreenIsP3 = false;

class ColorGamutTest : public testing::Test
{
protected:
    ColorGamutTest()
    {
        EnsureObjectSystemStarted();
        m_SavedWide = GetGraphicsCaps().hasWideColorOutput;
        s_Queries = 0;
        s_ScreenIsP3 = false;
        SetMainScreenP3Query([] {
            ++s_Queries;
            return s_ScreenIsP3;
        });
        // Drops a gamut cached by an earlier test, which could otherwise be returned without
        // calling the query.
        ResetColorGamutCache();
    }
    ~ColorGamutTest() override
    {
        // The manager slots are cleared before the objects are deleted, so they never point at a
        // destroyed object.
        SetGlobalManager(kTimeManagerIndex, nullptr);
        SetGlobalManager(kPlayerSettingsIndex, nullptr);
        for (Object* object : m_Objects)
            DeleteObject(object);
        SetMainScreenP3Query(nullptr);
        ResetColorGamutCache();
        GetGraphicsCaps().hasWideColorOutput = m_SavedWide;
    }

    // Each call installs a new settings object in place of the last. The replaced ones stay in
    // m_Objects until the destructor deletes them.
    void UseSettings(std::vector<int32_t> gamuts)
    {
        auto* settings = CreateObject<PlayerSettings>(kMemResource);
        dynamic_array<int32_t> list(kMemTempAlloc);
        list.assign(gamuts.data(), gamuts.data() + gamuts.size());
        settings->SetColorGamuts(list);
        SetGlobalManager(kPlayerSettingsIndex, settings);
        m_Objects.push_back(settings);
    }
    TimeManager& UseTimeManager()
    {
        auto* time = CreateObject<TimeManager>(kMemResource);
        time->Reset();
        SetGlobalManager(kTimeManagerIndex, time);
        m_Objects.push_back(time);
        return *time;
    }

    std::vector<Object*> m_Objects;
    bool m_SavedWide = false;
};
}

// Gamut 3 needs both wide output and a P3 screen, while 0 is accepted without either. With both
// present, {1, 2, 3} skips 1 and 2 and gives 3. A list with no usable entry, an empty list or no
// settings at all gives 0.
TEST_F(ColorGamutTest, TheFirstAvailableGamutOfTheListWins)
{
    const struct
    {
        std::vector<int32_t> gamuts;
        bool wide;
        bool screenP3;
        int32_t expected;
    } cases[] = {
        {{3, 0}, false, true, 0},
        {{3, 0}, true, false, 0},
        {{3, 0}, true, true, 3},
        {{1, 2, 3}, true, true, 3},
        {{1, 2}, true, true, 0},
        {{}, true, true, 0},
    };
    for (const auto& c : cases)
    {
        UseSettings(c.gamuts);
        GetGraphicsCaps().hasWideColorOutput = c.wide;
        s_ScreenIsP3 = c.screenP3;
        EXPECT_EQ(FirstSupportedColorGamut(), c.expected) << c.gamuts.size() << " " << c.wide << " " << c.screenP3;
    }
    SetGlobalManager(kPlayerSettingsIndex, nullptr);
    EXPECT_EQ(FirstSupportedColorGamut(), 0);
}

TEST_F(ColorGamutTest, BeforeTheTimeManagerTheFirstEntryStandsUnasked)
{
    UseSettings({3, 0});
    // The screen is not P3 here, so 3 would fail a support check. It is returned because no check
    // is made.
    EXPECT_EQ(SelectColorGamut(), 3);
    EXPECT_EQ(s_Queries, 0);
}

TEST_F(ColorGamutTest, SupportIsAskedOnceAFrame)
{
    UseSettings({3, 0});
    // Without wide output gamut 3 could not be chosen, whatever the screen reports.
    GetGraphicsCaps().hasWideColorOutput = true;
    TimeManager& time = UseTimeManager();
    EXPECT_EQ(SelectColorGamut(), 0);
    EXPECT_EQ(SelectColorGamut(), 0);
    EXPECT_EQ(s_Queries, 1);
    s_ScreenIsP3 = true;
    // The screen has changed, but the answer stored for this frame still stands. Only after
    // AdvanceFrame does a second query run and 3 win.
    EXPECT_EQ(SelectColorGamut(), 0);
    time.AdvanceFrame();
    EXPECT_EQ(SelectColorGamut(), 3);
    EXPECT_EQ(s_Queries, 2);
}
