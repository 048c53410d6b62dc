// The player connection's subscriptions over a recording native side, GUID texts, and the memory profiler's
// metadata block and one-shot snapshot callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/MemoryProfiler.h"
#include "Managed/Engine/CoreModule/PlayerConnection.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace PlayerConnectionTestScripts
{
// Records what the connection asked of the native side; a poll may deliver a message.
class RecordingConnection final : public Managed::System::Object, public Managed::OrvanEngine::IPlayerConnectionNative
{
    ZORBEL_CLASS(RecordingConnection, Managed::System::Object)
public:
    void Initialize() override { Calls().push_back("initialize"); }
    void DisconnectAll() override { Calls().push_back("disconnect all"); }
    // A null array is written as length -1, which keeps it apart from an empty one, written as 0.
    void SendMessage(Managed::System::Guid id, zorbel::Ref<Managed::System::Array<uint8_t>> data, int32_t player) override
    {
        Calls().push_back("send " + id.ToString()->ToUtf8() + " " + std::to_string(data ? data->get_Length() : -1) + " to " +
                          std::to_string(player));
    }
    void Poll() override
    {
        // Noted before the delivery, so the poll precedes whatever the message callback asks of
        // the native side.
        Calls().push_back("poll");
        if (deliverOnPoll)
        {
            // The payload is a single byte on this stack frame. Its address is good only until the
            // callback returns, so a receiver that keeps the data needs its own copy.
            uint8_t byte = 7;
            Managed::OrvanEngine::Networking::PlayerConnection::PlayerConnection::MessageCallbackInternal(
                Managed::System::IntPtr{reinterpret_cast<intptr_t>(&byte)}, 1, 3, deliverOnPoll);
        }
    }
    void RegisterInternal(Managed::System::Guid id) override { Calls().push_back("register " + id.ToString()->ToUtf8()); }
    void UnregisterInternal(Managed::System::Guid id) override { Calls().push_back("unregister " + id.ToString()->ToUtf8()); }
    bool IsConnected() override { return true; }

    // One list shared by all instances, kept outside the object so that a test can read it without
    // a reference to the recorder. It lasts for the whole process, so the fixture has to clear it
    // for each test.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // Identifier text of the message that a poll delivers. It is not reset after a delivery, so
    // each later poll delivers again; null means that polls deliver nothing.
    zorbel::Ref<Managed::System::String> deliverOnPoll;
};

ZORBEL_CLASS_BEGIN(RecordingConnection, "Tests", "RecordingConnection", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::IPlayerConnectionNative)
    ZORBEL_FIELD(deliverOnPoll, zorbel::kPublic)
ZORBEL_CLASS_END()
}

namespace
{
using Managed::System::Guid;
using Managed::System::String;
using Managed::OrvanEngine::Events::EventAction;
using Managed::OrvanEngine::Networking::PlayerConnection::MessageEventArgs;
using Managed::OrvanEngine::Networking::PlayerConnection::PlayerConnection;
using Managed::OrvanEngine::Profiling::Memory::Experimental::MemoryProfiler;
using Managed::OrvanEngine::Profiling::Memory::Experimental::SnapshotMetadata;
using PlayerConnectionTestScripts::RecordingConnection;
using zorbel::Ref;

// This is the form that ToString() writes, so it serves both as input and as the expected text for
// the other spellings. Its sixteen bytes all differ, so a byte misplaced in reading but not in
// writing changes the text.
constexpr const char* kFirstId = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
constexpr const char* kSecondId = "ffffffff-0000-1111-2222-333344445555";

// For texts known to be well formed; the malformed ones go through TryParse in the test of the
// forms.
Guid IdOf(const char* text) { return Guid::Parse(String::FromUtf8(text)); }

// Puts a fresh recorder and a fresh connection behind the static members of PlayerConnection for
// each test. Those statics outlive the fixture, so TearDown has to reset them.
class PlayerConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingConnection::Calls().clear();
        native = zorbel::New<RecordingConnection>();
        // Must be set before get_instance: making the connection initialises the native side at
        // once, and that call has to reach this recorder.
        PlayerConnection::connectionNative = Ref<Managed::OrvanEngine::IPlayerConnectionNative>::FromObject(native.Get());
        // Drops an instance left from elsewhere, so that get_instance makes a new one.
        PlayerConnection::instance = nullptr;
        connection = PlayerConnection::get_instance();
        // Made and enabled once: the native side was initialised.
        EXPECT_EQ(RecordingConnection::Calls(), std::vector<std::string>{"initialize"});
        EXPECT_TRUE(connection->get_isConnected());
        // Removes "initialize", so a test can compare the whole list with just the calls it caused
        // itself.
        RecordingConnection::Calls().clear();
    }
    void TearDown() override
    {
        // A test may have destroyed the connection already, hence the check. It is destroyed while
        // the recorder is still installed, so it does not outlive its native side.
        if (Managed::OrvanEngine::Object::EngineObjectIsAlive(PlayerConnection::instance.Get()))
            Managed::OrvanEngine::Object::DestroyImmediate(Ref<Managed::OrvanEngine::Object>(PlayerConnection::instance));
        PlayerConnection::connectionNative = nullptr;
        PlayerConnection::instance = nullptr;
        // The tests store lambdas here that capture their own locals by reference. Left in place,
        // they would point into a finished stack frame.
        MemoryProfiler::createMetadata = nullptr;
        MemoryProfiler::snapshotFinished = nullptr;
    }
    // The action keeps the raw pointer, so the counter must outlive every message that can still
    // reach it. Each call makes a separate action, which lets Unregister tell two subscribers
    // apart.
    static Ref<EventAction<Ref<MessageEventArgs>>> Counting(int* count)
    {
        return EventAction<Ref<MessageEventArgs>>::FromLambda([count](Ref<MessageEventArgs>) { ++*count; });
    }

    // Declared first, so it is built before the references below and destroyed after them.
    ScopedMonoManager manager;
    Ref<RecordingConnection> native;
    Ref<PlayerConnection> connection;
};

TEST_F(PlayerConnectionTest, GuidTextsReadAndWriteTheirThreeForms)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // The valid rows are the hyphenated form, 32 bare digits in upper case, and the braced form.
    // The malformed ones include a text one digit short, a plus sign where a hyphen belongs, and a
    // "g" as the last digit.
    const Case cases[] = {
        {kFirstId, true},
        {"0A1B2C3D4E5F60718293A4B5C6D7E8F9", true},
        {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", true},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f", false},
        {"0a1b2c3d+4e5f-6071-8293-a4b5c6d7e8f9", false},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8fg", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        Guid parsed{};
        EXPECT_EQ(Guid::TryParse(String::FromUtf8(c.text), parsed), c.valid) << c.text;
        if (c.valid)
        {
            // Whatever spelling was read, the text written back is lower case with hyphens and no
            // braces.
            EXPECT_EQ(parsed.ToString()->ToUtf8(), kFirstId) << c.text;
        }
    }
    EXPECT_EQ(IdOf(kFirstId).ToString(String::FromUtf8("N"))->ToUtf8(), "0a1b2c3d4e5f60718293a4b5c6d7e8f9");
    EXPECT_EQ(Guid::get_Empty().ToString()->ToUtf8(), "00000000-0000-0000-0000-000000000000");
}

TEST_F(PlayerConnectionTest, OneNativeRegistrationServesEveryCallbackOfAnIdentifier)
{
    int first = 0, second = 0;
    Ref<EventAction<Ref<MessageEventArgs>>> a = Counting(&first), b = Counting(&second);
    connection->Register(IdOf(kFirstId), a);
    connection->Register(IdOf(kFirstId), b);
    ASSERT_EQ(connection->events->subscribers->get_Count(), 1);
    // Both callbacks share the one entry for the identifier, and its count is what decides when
    // the native registration ends.
    EXPECT_EQ(connection->events->subscribers->get_Item(0)->subscriberCount, 2);
    PlayerConnection::MessageCallbackInternal(Managed::System::IntPtr{0}, 0, 4, String::FromUtf8(kFirstId));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    connection->Unregister(IdOf(kFirstId), a);
    // Removing the first callback takes the count from 2 to 1, so the entry stays; removing the
    // second takes it to 0 and the entry goes.
    EXPECT_EQ(connection->events->subscribers->get_Count(), 1);
    connection->Unregister(IdOf(kFirstId), b);
    EXPECT_EQ(connection->events->subscribers->get_Count(), 0);
    // Two Register and two Unregister calls reach the native side as one of each: on the first
    // subscriber and after the last.
    EXPECT_EQ(RecordingConnection::Calls(),
        (std::vector<std::string>{std::string("register ") + kFirstId, std::string("unregister ") + kFirstId}));
}

TEST_F(PlayerConnectionTest, EmptyIdentifiersAreRefusedAndUnsubscribedMessagesLogged)
{
    int count = 0;
    for (int which = 0; which < 2; ++which)
    {
        try
        {
            if (which == 0)
                connection->Register(Guid::get_Empty(), Counting(&count));
            else
                connection->Send(Guid::get_Empty(), nullptr);
            // Reached only when the call above did not throw; the number tells Register (0) from
            // Send (1).
            ADD_FAILURE() << "no exception for " << which;
        }
        catch (const zorbel::ManagedException& e)
        {
            EXPECT_STREQ(zorbel::ObjectClass(e.Get())->name, "ArgumentException");
        }
    }
    orvan::test::LogCapture log;
    // A message without a subscriber is not an error for the caller: it returns normally and
    // leaves one log line, the prefix followed by the identifier.
    PlayerConnection::MessageCallbackInternal(Managed::System::IntPtr{0}, 0, 1, String::FromUtf8(kSecondId));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{std::string(Managed::OrvanEngine::Networking::PlayerConnection::ConnectionEvents::kNoSubscriberPrefix) + kSecondId});
    connection->Send(IdOf(kSecondId), Managed::System::Array<uint8_t>::New(3));
    // The list holds this one entry, which also shows that the two refused calls stopped before
    // the native side. Leaving out the player sends to 0.
    EXPECT_EQ(RecordingConnection::Calls(), std::vector<std::string>{std::string("send ") + kSecondId + " 3 to 0"});
}

TEST_F(PlayerConnectionTest, ALateConnectionListenerHearsOfEveryToolAlreadyConnected)
{
    // Tools 5 and 9 connect, 5 leaves and 11 connects, so 9 and 11 remain when the listener
    // arrives.
    PlayerConnection::ConnectedCallbackInternal(5);
    PlayerConnection::ConnectedCallbackInternal(9);
    PlayerConnection::DisconnectedCallback(5);
    PlayerConnection::ConnectedCallbackInternal(11);
    std::vector<int32_t> heard;
    connection->RegisterConnection(EventAction<int32_t>::FromLambda([&heard](int32_t id) { heard.push_back(id); }));
    // The listener was called for these during RegisterConnection itself, in the order they
    // connected; 12 below then comes as an ordinary live call.
    EXPECT_EQ(heard, (std::vector<int32_t>{9, 11}));
    PlayerConnection::ConnectedCallbackInternal(12);
    EXPECT_EQ(heard, (std::vector<int32_t>{9, 11, 12}));
}

TEST_F(PlayerConnectionTest, WaitingForAMessagePollsUntilItComesAndATimeOutOfZeroDoesNotPoll)
{
    EXPECT_FALSE(connection->BlockUntilRecvMsg(IdOf(kFirstId), 0));
    EXPECT_EQ(std::count(RecordingConnection::Calls().begin(), RecordingConnection::Calls().end(), "poll"), 0);
    // Set after the zero time-out case, so that the first wait has no message to find.
    native->deliverOnPoll = String::FromUtf8(kFirstId);
    EXPECT_TRUE(connection->BlockUntilRecvMsg(IdOf(kFirstId), 60000));
    // The message arrives inside the first poll and ends the wait there, so the long time-out is a
    // bound that is not used up.
    EXPECT_EQ(std::count(RecordingConnection::Calls().begin(), RecordingConnection::Calls().end(), "poll"), 1);
    // The wait leaves no subscription behind, whether it timed out or got its message.
    EXPECT_EQ(connection->events->subscribers->get_Count(), 0);
}

TEST_F(PlayerConnectionTest, TheMetadataBlockHoldsTheLengthsAndCodeUnitsLowByteFirst)
{
    // With no callback assigned there is no metadata at all, and the block is empty, not a row of
    // zero lengths.
    EXPECT_EQ(MemoryProfiler::PrepareMetadata()->get_Length(), 0);
    struct Case
    {
        const char* content;
        const char* platform;
        std::vector<uint8_t> bytes;
    };
    // Each text is a four-byte length followed by two bytes per code unit, and these blocks end in
    // four zero bytes. For "ab" the length is 2 units, not 4 bytes, giving 4 + 4 + 4 + 4 = 16
    // bytes; for the platform "i" the sum is 4 + 4 + 2 + 4 = 14.
    const Case cases[] = {
        {"ab", "", {2, 0, 0, 0, 0x61, 0, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {nullptr, nullptr, std::vector<uint8_t>(12, 0)},
        {"", "i", {0, 0, 0, 0, 1, 0, 0, 0, 0x69, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        MemoryProfiler::createMetadata = Managed::System::Action<Ref<SnapshotMetadata>>::FromLambda([&c](Ref<SnapshotMetadata> m) {
            // A null in the case stays a null reference in the metadata, so the second row checks
            // that it is written as length 0.
            m->content = c.content ? String::FromUtf8(c.content) : nullptr;
            m->platform = c.platform ? String::FromUtf8(c.platform) : nullptr;
        });
        Ref<Managed::System::Array<uint8_t>> block = MemoryProfiler::PrepareMetadata();
        std::vector<uint8_t> bytes(block->get_Length());
        for (int32_t i = 0; i < block->get_Length(); ++i)
            bytes[i] = (*block)[i];
        EXPECT_EQ(bytes, c.bytes) << (c.content ? c.content : "null");
    }
}

TEST_F(PlayerConnectionTest, TheSnapshotCallbackHearsOfOneSnapshotPerAssignment)
{
    int heard = 0;
    // Success adds 1 and failure 100, so a total of 1 means one call with the right flag; 2 would
    // mean two calls, and 100 one call with a wrong flag.
    MemoryProfiler::snapshotFinished =
        Managed::System::Action<Ref<String>, bool>::FromLambda([&heard](Ref<String>, bool ok) { heard += ok ? 1 : 100; });
    MemoryProfiler::FinalizeSnapshot(String::FromUtf8("snap"), true);
    // The first snapshot used up the assignment, so this one finds no callback to run.
    MemoryProfiler::FinalizeSnapshot(String::FromUtf8("snap"), true);
    EXPECT_EQ(heard, 1);
}
}
