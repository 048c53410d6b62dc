// The scripts' analytics calls over the engine's custom-event records: sending with and without an analytics
// instance, the parameters a dictionary becomes, and the record's own rules for keys and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Managed/Engine/AnalyticsModule/RemoteSettings.h"
#include "Managed/Engine/ConnectModule/OrvanAdsSettings.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Services/Analytics/AnalyticsSessionService.h"
#include "Services/Analytics/RemoteConfigSettings.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/Analytics/RecordingAnalyticsInstance.h"
#include "Zorbel/Registration.h"

namespace
{
using Managed::OrvanEngine::Analytics::Analytics;
using Managed::OrvanEngine::Analytics::CustomEventData;
using Managed::OrvanEngine::Analytics::ParameterDictionary;
using Managed::System::Object;
using Managed::System::String;
using zorbel::Ref;

// Shorthands for the managed strings, boxed values and dictionaries that the calls take.
class AnalyticsBindingTest : public BindingTest
{
protected:
    static Ref<String> S(const char* text) { return String::FromUtf8(text); }
    template<class T>
    static Ref<Object> Boxed(const T& value)
    {
        return Ref<Object>::FromObject(zorbel::Box(value));
    }
    // Takes a list of pairs and adds them one by one in the order written, because the tests
    // compare the parameters in that order.
    static Ref<ParameterDictionary> Entries(std::vector<std::pair<const char*, Ref<Object>>> entries)
    {
        Ref<ParameterDictionary> dictionary = zorbel::New<ParameterDictionary>();
        for (auto& [key, value] : entries)
            dictionary->Add(S(key), value);
        return dictionary;
    }
};

TEST_F(AnalyticsBindingTest, WithoutAnInstanceNothingIsSentAndScriptsHearNotInitialised)
{
    // No recording instance is made here, so every send that gets as far as looking for one
    // answers 1.
    EXPECT_FALSE(Analytics::IsInitialized());
    EXPECT_EQ(Analytics::CustomEvent(S("level_done")), 1);
    EXPECT_EQ(Analytics::CustomEvent(S("level_done"), Entries({{"score", Boxed(int32_t{3})}})), 1);
    EXPECT_EQ(Analytics::SendCustomEventName(S("level_done")), 1);
    // A missing record is invalid before the missing instance is looked at.
    EXPECT_EQ(Analytics::SendCustomEvent(nullptr), 6);
    Ref<CustomEventData> record = zorbel::New<CustomEventData>(S("level_done"));
    EXPECT_EQ(Analytics::SendCustomEvent(record), 1);
    record->Dispose();
    // A disposed record counts as a missing one: 6 again, where the same record gave 1 before.
    EXPECT_EQ(Analytics::SendCustomEvent(record), 6);
}

TEST_F(AnalyticsBindingTest, ANullOrEmptyNameRaisesAndSendsNothing)
{
    // With an instance present, an empty list of sent events means the calls were refused, not
    // that there was nobody to send to.
    orvan::test::RecordingAnalyticsInstance analytics;
    // Both overloads, each with a null and an empty name. The dictionary, null or empty, makes no
    // difference to the message.
    const std::function<void()> calls[] = {
        [] { Analytics::CustomEvent(nullptr); },
        [] { Analytics::CustomEvent(S("")); },
        [] { Analytics::CustomEvent(nullptr, nullptr); },
        [] { Analytics::CustomEvent(S(""), zorbel::New<ParameterDictionary>()); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), "ArgumentException: Cannot send a custom event with a null or empty name");
    EXPECT_TRUE(analytics.sent.empty());
}

TEST_F(AnalyticsBindingTest, ANameAloneOrANullDictionaryGoesByNameAndADictionaryAsARecord)
{
    // The instance answers 5 to each send. A number other than the 0, 1 and 6 seen elsewhere shows
    // that the instance's own answer comes back to the script unchanged.
    orvan::test::RecordingAnalyticsInstance analytics(5);
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(Analytics::CustomEvent(S("first")), 5);
    EXPECT_EQ(Analytics::CustomEvent(S("second"), nullptr), 5);
    // An empty dictionary is not treated like a null one: it still makes a record, whose
    // parameters read "{}".
    EXPECT_EQ(Analytics::CustomEvent(S("third"), zorbel::New<ParameterDictionary>()), 5);
    ASSERT_EQ(analytics.sent.size(), 3u);
    EXPECT_EQ(analytics.sent[0].name, "first");
    EXPECT_FALSE(analytics.sent[0].withRecord);
    EXPECT_EQ(analytics.sent[1].name, "second");
    EXPECT_FALSE(analytics.sent[1].withRecord);
    EXPECT_EQ(analytics.sent[2].name, "third");
    EXPECT_TRUE(analytics.sent[2].withRecord);
    EXPECT_EQ(analytics.sent[2].params, "{}");
}

TEST_F(AnalyticsBindingTest, EachValueTypeBecomesItsKindOfParameterInDictionaryOrder)
{
    orvan::test::RecordingAnalyticsInstance analytics;
    // Several values sit where a wrong width or sign would change them: 200 is negative as a
    // signed byte, 65535 as a signed short, 4000000000 as a signed int, and 18000000000000000000
    // as a signed long.
    Ref<ParameterDictionary> entries = Entries({
        {"text", Ref<Object>(S("abc"))},
        {"none", Ref<Object>()},
        {"letter", Boxed(char16_t{'Q'})},
        {"sbyte", Boxed(int8_t{-8})},
        {"byte", Boxed(uint8_t{200})},
        {"short", Boxed(int16_t{-300})},
        {"int", Boxed(int32_t{-7})},
        {"ushort", Boxed(uint16_t{65535})},
        {"uint", Boxed(uint32_t{4000000000u})},
        {"long", Boxed(int64_t{-5000000000})},
        {"ulong", Boxed(uint64_t{18000000000000000000u})},
        {"flag", Boxed(true)},
        {"float", Boxed(0.1f)},
        {"small", Boxed(1.5e-30f)},
        {"double", Boxed(0.25)},
        {"kind", Boxed(Managed::OrvanEngine::LogType::Warning)},
    });
    EXPECT_EQ(Analytics::CustomEvent(S("values"), entries), 0);
    ASSERT_EQ(analytics.sent.size(), 1u);
    // A null becomes the text "null", a character a text of one letter, and an enum value its
    // name. The float 0.1f prints as 0.1 without its binary tail, and 1.5e-30f falls below the 28
    // decimal places a Decimal can hold, so it ends as 0.0, while the double stays 0.25.
    EXPECT_EQ(analytics.sent[0].params,
        "{\"text\":\"abc\",\"none\":\"null\",\"letter\":\"Q\",\"sbyte\":-8,\"byte\":200,\"short\":-300,\"int\":-7,"
        "\"ushort\":65535,\"uint\":4000000000,\"long\":-5000000000,\"ulong\":18000000000000000000,\"flag\":true,"
        "\"float\":0.1,\"small\":0.0,\"double\":0.25,\"kind\":\"Warning\"}");
    // Equals the number of entries above, so the null entry is counted as a parameter and not
    // dropped.
    EXPECT_EQ(analytics.sent[0].paramCount, 16u);
}

TEST_F(AnalyticsBindingTest, AValueOfAnotherReferenceTypeRaisesAndNothingIsSent)
{
    orvan::test::RecordingAnalyticsInstance analytics;
    // The valid entry comes first, so the call fails with a parameter already taken; the
    // half-filled record must not be sent either.
    Ref<ParameterDictionary> entries =
        Entries({{"fine", Boxed(int32_t{1})}, {"list", Ref<Object>(zorbel::New<ParameterDictionary>())}});
    const std::string raised = Raised([&] { Analytics::CustomEvent(S("bad"), entries); });
    // rfind with position 0 tests for a prefix. What follows the prefix is left open, and the
    // whole text is printed on failure.
    EXPECT_EQ(raised.rfind("ArgumentException: Invalid type: ", 0), 0u) << raised;
    EXPECT_TRUE(analytics.sent.empty());
    // A float goes through Decimal on its way into the record, and NaN has no Decimal value, so
    // the conversion raises before a parameter is made.
    EXPECT_EQ(Raised([] { Analytics::CustomEvent(S("nan"), Entries({{"x", Boxed(std::nanf(""))}})); }),
        "OverflowException: Value was either too large or too small for a Decimal.");
}

TEST_F(AnalyticsBindingTest, ARecordKeepsTheFirstValueOfAKeyAndCountsKeysAndValuesInItsSize)
{
    orvan::test::RecordingAnalyticsInstance analytics;
    Ref<CustomEventData> record = zorbel::New<CustomEventData>(S("sized"));
    EXPECT_TRUE(record->AddInt32(S("k"), 1));
    EXPECT_TRUE(record->AddBool(S("kk"), true));
    EXPECT_TRUE(record->AddString(S("kkk"), S("abc")));
    // The key "k" is already taken, so the adder answers false and the first value stays, even
    // though the new one is of another type. A null key is also answered with false and raises
    // nothing.
    EXPECT_FALSE(record->AddString(S("k"), S("x")));
    EXPECT_FALSE(record->AddDouble(nullptr, 1.0));
    EXPECT_EQ(Analytics::SendCustomEvent(record), 0);
    // A record is not used up by a send.
    EXPECT_EQ(Analytics::SendCustomEvent(record), 0);
    ASSERT_EQ(analytics.sent.size(), 2u);
    EXPECT_EQ(analytics.sent[0].params, "{\"k\":1,\"kk\":true,\"kkk\":\"abc\"}");
    // The keys take 1 + 2 + 3 = 6 bytes and the values 4 for the int, 1 for the bool and 3 for
    // "abc", which makes 14. The two refused adds count for nothing.
    EXPECT_EQ(analytics.sent[0].paramsSize, 14u);
    EXPECT_EQ(analytics.sent[1].paramsSize, 14u);
    // Released once, however often it is disposed; then every adder refuses it.
    record->Dispose();
    record->Dispose();
    EXPECT_EQ(record->m_Ptr.value, 0);
    // With the pointer at 0 the adder raises instead of answering false, so a disposed record can
    // be told from a refused key.
    EXPECT_EQ(Raised([&] { record->AddInt64(S("late"), 1); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
}

// What the script handlers heard, in order. It stands outside the test so that the handlers can be
// lambdas without captures; a test clears it before subscribing.
std::vector<std::string> s_ScriptsHeard;

// The scripting runtime with the analytics module's assembly loaded, as the player has it.
class AnalyticsScriptsTest : public ::testing::Test
{
protected:
    ScopedMonoManager manager{{{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.OrvanAnalyticsModule.dll", 4}}};
};

TEST_F(AnalyticsScriptsTest, TheEngineReachesTheRemoteSettingsAndSessionEventsByName)
{
    using Managed::OrvanEngine::RemoteSettings;
    using Managed::OrvanEngine::Analytics::AnalyticsSessionInfo;
    using Managed::OrvanEngine::Analytics::AnalyticsSessionState;
    s_ScriptsHeard.clear();
    RemoteSettings::add_BeforeFetchFromServer(RemoteSettings::UpdatedEventHandler::FromLambda([] { s_ScriptsHeard.push_back("before"); }));
    RemoteSettings::add_Updated(RemoteSettings::UpdatedEventHandler::FromLambda([] { s_ScriptsHeard.push_back("updated"); }));
    // The two flags are written as digits without a space between them: a fetch from the server
    // with nothing changed and status 304 reads "completed 10 304".
    RemoteSettings::add_Completed(RemoteSettings::UpdateCompletedHandler::FromLambda([](bool fromServer, bool changed, int32_t status) {
        s_ScriptsHeard.push_back("completed " + std::to_string(fromServer) + std::to_string(changed) + " " + std::to_string(status));
    }));
    AnalyticsSessionInfo::add_sessionStateChanged(AnalyticsSessionInfo::SessionStateChanged::FromLambda(
        [](AnalyticsSessionState state, int64_t id, int64_t elapsed, bool newSession) {
            s_ScriptsHeard.push_back("session " + std::to_string(static_cast<int32_t>(state)) + " " + std::to_string(id) + " " +
                                     std::to_string(elapsed) + " " + std::to_string(newSession));
        }));

    // The engine's side, as the analytics code calls it.
    const OrvanEngine::Analytics::RemoteSettingsReceiver& receiver = OrvanEngine::Analytics::GetRemoteSettingsReceiver();
    // Makes sure the receiver has been filled in before its function pointers are called.
    ASSERT_NE(receiver.updated, nullptr);
    receiver.beforeFetchFromServer();
    // The script's Updated handler takes no argument, so the flag given here is not passed on to
    // it.
    receiver.updated(true);
    receiver.updateCompleted(true, false, 304);
    EXPECT_EQ(s_ScriptsHeard, (std::vector<std::string>{"before", "updated", "completed 10 304"}));

    OrvanEngine::Analytics::AnalyticsSessionService::Create();
    // The state change raises the session event in the scripts. Neither creating nor releasing the
    // service adds one, hence four entries in all.
    OrvanEngine::Analytics::AnalyticsSessionService::GetSessionService()->SetState(1);
    OrvanEngine::Analytics::AnalyticsSessionService::Release();
    ASSERT_EQ(s_ScriptsHeard.size(), 4u);
    // Only the two ends of the entry are compared, because the session ID in the middle isn't
    // fixed: state 1 at the front, then " 0 1" at the back for no time elapsed and a new session.
    EXPECT_EQ(s_ScriptsHeard[3].rfind("session 1 ", 0), 0u) << s_ScriptsHeard[3];
    EXPECT_EQ(s_ScriptsHeard[3].substr(s_ScriptsHeard[3].size() - 4), " 0 1") << s_ScriptsHeard[3];

    // The handlers sit in static fields that would outlast this test, so each is cleared before
    // the runtime goes.
    RemoteSettings::Updated = nullptr;
    RemoteSettings::BeforeFetchFromServer = nullptr;
    RemoteSettings::Completed = nullptr;
    AnalyticsSessionInfo::sessionStateChanged = nullptr;
}

TEST_F(AnalyticsBindingTest, TheAdsSettingsCallsReadTheCloudServiceSettingsAndADestroyedRecordGoesOnce)
{
    // No cloud-service settings in this runtime: everything reads as off, the game ID as empty, for every platform.
    const bool ads_enabled = Managed::OrvanEngine::Advertisements::OrvanAdsSettings::get_enabled();
    EXPECT_FALSE(ads_enabled);
    const bool ads_initializeOnStartup = Managed::OrvanEngine::Advertisements::OrvanAdsSettings::get_initializeOnStartup();
    EXPECT_FALSE(ads_initializeOnStartup);
    const bool ads_testMode = Managed::OrvanEngine::Advertisements::OrvanAdsSettings::get_testMode();
    EXPECT_FALSE(ads_testMode);
    for (int32_t platform : {0, 8, 11})
    {
        Ref<String> id =
            Managed::OrvanEngine::Advertisements::OrvanAdsSettings::GetGameId(static_cast<Managed::OrvanEngine::RuntimePlatform>(platform));
        // The missing game ID has to be an empty string object and not a null reference, which a
        // script would trip over.
        ASSERT_TRUE(id.Object() != nullptr);
        EXPECT_EQ(id->ToUtf8(), "");
    }
    // A null handle does nothing; disposing twice destroys the record once.
    Managed::OrvanEngine::RemoteConfigSettings::Internal_Destroy(0);
    Ref<Managed::OrvanEngine::RemoteConfigSettings> managed = zorbel::New<Managed::OrvanEngine::RemoteConfigSettings>();
    // Puts a native object straight into the wrapper's pointer. From here the wrapper owns it, and
    // the first Dispose both destroys it and sets the pointer to 0, which turns the second into a
    // no-op.
    managed->m_Ptr.value = reinterpret_cast<intptr_t>(OrvanEngine::Analytics::RemoteConfigSettings::Create(core::string("game"), nullptr, nullptr));
    managed->Dispose();
    EXPECT_EQ(managed->m_Ptr.value, 0);
    managed->Dispose();
    // Its updated event carries the flag.
    static bool s_Flag = false;
    managed->add_Updated(Managed::OrvanEngine::RemoteConfigSettings::UpdatedHandler::FromLambda([](bool flag) { s_Flag = flag; }));
    // The wrapper is already disposed here; the event needs only the managed object and not the
    // native one.
    managed->RemoteConfigSettingsUpdated(true);
    EXPECT_TRUE(s_Flag);
}
}
