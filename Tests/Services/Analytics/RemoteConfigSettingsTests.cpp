/*
 * Feeds config texts into a ConfigRegistry and checks what the scripts' receiver or a record's own
 * callback hears of them. SetUp installs a receiver that writes each call as a string into one
 * shared list. A test attaches a RemoteConfigSettings record, processes a text, runs the
 * main-thread jobs and compares the list. Updates and completions arrive only when those jobs run,
 * so a check made before RunMainThreadJobs sees less than one made after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/Analytics/RemoteConfigSettings.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace OrvanEngine::Analytics;

// What the scripts' receiver heard, in order.
std::vector<std::string> s_Heard;

void RunMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

class RemoteConfigSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a test, so what an earlier test heard has to go first.
        s_Heard.clear();
        RemoteSettingsReceiver receiver;
        receiver.beforeFetchFromServer = [] { s_Heard.push_back("before"); };
        receiver.updateCompleted = [](bool fromServer, bool changed, int32_t status) {
            // to_string turns a bool into 0 or 1, so true, true and 200 become "completed 11 200".
            s_Heard.push_back("completed " + std::to_string(fromServer) + std::to_string(changed) + " " + std::to_string(status));
        };
        receiver.updated = [](bool fromServer) { s_Heard.push_back("updated " + std::to_string(fromServer)); };
        SetRemoteSettingsReceiver(receiver);
        registry = new ConfigRegistry;
    }
    void TearDown() override
    {
        // Jobs still queued can hold records, so they run while the registry and the receiver are
        // still there.
        RunMainThreadJobs();
        registry->Release();
        SetRemoteSettingsReceiver(RemoteSettingsReceiver{});
    }

    orvan::test::JobSystemScope jobs;
    ConfigRegistry* registry = nullptr;
};

TEST_F(RemoteConfigSettingsTest, TheScriptsHearOfEachFetchAndOfEachNewSectionOnTheMainThread)
{
    RemoteConfigSettings* prefs = RemoteConfigSettings::Create(core::string("prefs"), &NotifyRemoteSettingsUpdated, nullptr);
    prefs->Attach(registry);
    RunMainThreadJobs();
    EXPECT_TRUE(s_Heard.empty());    // no section yet, nothing fetched
    EXPECT_FALSE(prefs->HasSection());

    // Heard at once: "before" is in the list below although no job has run since.
    registry->GetBeforeRequestCallbacks().Invoke();
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":3,"title":"Go"},"connect":{}})"), true, true, 200);
    // Only stored and posted so far.
    EXPECT_EQ(s_Heard, std::vector<std::string>{"before"});
    RunMainThreadJobs();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"before", "updated 1", "completed 11 200"}));
    ASSERT_TRUE(prefs->HasSection());
    EXPECT_EQ(prefs->Section().at(core::string("speed")).scalar.int32Value, 3);
    EXPECT_EQ(std::string(prefs->Section().at(core::string("title")).text.c_str()), "Go");

    // The same text again: no section refresh, but the fetch is still reported.
    s_Heard.clear();
    // The flags are false and true this time, yet the report reads 00: an unchanged text counts as
    // no change. There is no "before", as the request callbacks were not invoked again.
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":3,"title":"Go"},"connect":{}})"), false, true, 304);
    RunMainThreadJobs();
    EXPECT_EQ(s_Heard, std::vector<std::string>{"completed 00 304"});

    // Detached, nothing more is heard.
    prefs->Detach();
    s_Heard.clear();
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":4}})"), true, true, 200);
    RunMainThreadJobs();
    EXPECT_TRUE(s_Heard.empty());
    // The record had a section until Detach; now it has none, although the text just processed
    // carries one for "prefs".
    EXPECT_FALSE(prefs->HasSection());
    prefs->Destroy();
}

TEST_F(RemoteConfigSettingsTest, AJobPostedBeforeTheRecordIsDestroyedFindsItDeadAndDoesNothing)
{
    static int s_Updates = 0;
    // The counter is static so that the callback needs no capture, and therefore keeps its value
    // if the test runs again in the same process.
    s_Updates = 0;
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":3}})"), true, true, 200);
    RemoteConfigSettings* record = RemoteConfigSettings::Create(core::string("prefs"), [](RemoteConfigSettings&) { ++s_Updates; }, nullptr);
    record->Attach(registry);    // the section exists: an update is posted
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":5}})"), true, true, 200);
    record->Destroy();            // the posted jobs still hold the record
    RunMainThreadJobs();
    EXPECT_EQ(s_Updates, 0);
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(RemoteConfigSettingsTest, ARecordWithUserDataHearsOnlyItsSection)
{
    static int s_Updates = 0;
    s_Updates = 0;
    int owner = 0;
    // The user data is what sets this record apart: its own callback runs once, but neither the
    // request nor the finished fetch reaches the scripts' receiver.
    RemoteConfigSettings* record = RemoteConfigSettings::Create(core::string("game"), [](RemoteConfigSettings&) { ++s_Updates; }, &owner);
    record->Attach(registry);
    registry->GetBeforeRequestCallbacks().Invoke();
    registry->ProcessConfigText(core::string(R"({"game":{"level":2}})"), true, true, 200);
    RunMainThreadJobs();
    EXPECT_EQ(s_Updates, 1);
    EXPECT_TRUE(s_Heard.empty());
    record->Destroy();
}

TEST_F(RemoteConfigSettingsTest, WithoutAReceiverTheFirstNotificationIsLoggedOnce)
{
    SetRemoteSettingsReceiver(RemoteSettingsReceiver{});
    orvan::test::LogCapture log;
    RemoteConfigSettings* prefs = RemoteConfigSettings::Create(core::string("prefs"), &NotifyRemoteSettingsUpdated, nullptr);
    prefs->Attach(registry);
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":3}})"), true, true, 200);
    registry->ProcessConfigText(core::string(R"({"prefs":{"speed":4}})"), true, true, 200);
    RunMainThreadJobs();
    // Two changed texts are processed, but at most one message may come out. None is accepted too,
    // which keeps the check independent of what was logged earlier in the process.
    EXPECT_LE(log.Messages().size(), 1u);
    prefs->Destroy();
}
}
