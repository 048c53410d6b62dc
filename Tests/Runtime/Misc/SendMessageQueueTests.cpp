/*
 * Drives the queue from enqueue to delivery with a fake in place of the scripting host. Messages
 * go into either the shared queue or a local one, and a drain looks up the object by path,
 * converts the argument to a managed value and hands both to the scripts. The fake records each
 * accepted call, and the captured console text shows the refused ones. Further tests cover nested
 * arguments, producers on other threads, creation of the shared queue and a drain with no delivery
 * installed.
 */
#include "Runtime/Misc/SendMessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace
{
// Stands in for the managed objects the scripting host would make.
struct FakeManaged
{
    std::string kind;
    int32_t integer = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<FakeManaged*> elements;
};

// One accepted call. The argument points into the storage of the FakeDelivery that made it, so it
// must not be read after that object is gone.
struct Delivered
{
    std::string object;
    std::string method;
    FakeManaged* argument;
};

// Constructing this object installs it as the process-wide delivery and destroying it uninstalls
// it, so a test keeps one alive across its drains and never needs two at once.
class FakeDelivery : public SendMessageDelivery
{
public:
    FakeDelivery() { SetSendMessageDelivery(this); }
    ~FakeDelivery() override { SetSendMessageDelivery(nullptr); }

    // An object with scripts that receive the given methods.
    void AddObject(const std::string& path, std::vector<std::string> methods) { m_Objects[path] = std::move(methods); }

    GameObject* FindGameObjectByPath(const char* path) override
    {
        const auto it = m_Objects.find(path);
        // The address of the method list serves as an opaque handle and is never used as a real
        // GameObject. Map nodes do not move, so adding further objects leaves earlier handles
        // valid.
        return it == m_Objects.end() ? nullptr : reinterpret_cast<GameObject*>(&it->second);
    }
    bool SendMessageToGameObjectScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument) override
    {
        const auto& methods = *reinterpret_cast<std::vector<std::string>*>(&gameObject);
        std::string object;
        // The handle leads only to the method list, so the object's name is recovered by comparing
        // addresses. Comparing contents would confuse two objects that have equal lists.
        for (const auto& [name, list] : m_Objects)
            if (&list == &methods)
                object = name;
        if (std::find(methods.begin(), methods.end(), methodName) == methods.end())
            return false;
        // The call is recorded before the callback runs, so the callback sees its own message as
        // the last entry. It receives a reference into this vector and must not cause another
        // append while using it.
        delivered.push_back({object, methodName, static_cast<FakeManaged*>(argument)});
        if (onDeliver)
            onDeliver(delivered.back());
        return true;
    }
    ScriptingObjectPtr NewBoxedInt32(int32_t value) override { return Make("int", [&](FakeManaged& m) { m.integer = value; }); }
    ScriptingObjectPtr NewBoxedFloat(float value) override { return Make("float", [&](FakeManaged& m) { m.floatValue = value; }); }
    ScriptingObjectPtr NewManagedStringLen(const char* utf8, uint32_t length) override
    {
        // The text is bounded by length and not by a terminator, which lets a shortened or empty
        // text arrive exactly as given.
        return Make("string", [&](FakeManaged& m) { m.text.assign(utf8, length); });
    }
    ScriptingObjectPtr NewObjectArray(uint32_t length) override { return Make("array", [&](FakeManaged& m) { m.elements.resize(length); }); }
    void SetScriptingArrayElementRef(ScriptingObjectPtr array, uint32_t index, ScriptingObjectPtr element) override
    {
        // at() throws on an index outside the array, so a bad conversion fails the test instead of
        // writing out of bounds.
        static_cast<FakeManaged*>(array)->elements.at(index) = static_cast<FakeManaged*>(element);
    }

    std::vector<Delivered> delivered;
    std::function<void(const Delivered&)> onDeliver;

private:
    template<typename Fill>
    FakeManaged* Make(const char* kind, Fill fill)
    {
        // Appending to a deque leaves references to its elements valid. The pointers held in
        // delivered and in elements rely on that; a vector would break them as it grew.
        FakeManaged& m = m_Managed.emplace_back();
        m.kind = kind;
        fill(m);
        return &m;
    }

    std::map<std::string, std::vector<std::string>> m_Objects;
    std::deque<FakeManaged> m_Managed;
};

// Builds a message for a local queue. Length -1 takes the whole C string, whereas an explicit
// length cuts it, as "tx" with 1 gives "t" further down.
QueuedSendMessage Message(const char* object, const char* method, const SendMessageValue& argument)
{
    QueuedSendMessage m;
    m.objectName = SendMessageText(object, -1);
    m.methodName = SendMessageText(method, -1);
    m.argument = argument;
    return m;
}

TEST(SendMessageQueue, DeliversInQueueOrderAndReportsMissingTargets)
{
    FakeDelivery delivery;
    delivery.AddObject("Bridge", {"OnLogin", "OnScore"});
    orvan::test::LogCapture log;

    // Of the five messages only the first and fourth have both an object and a receiver. The
    // refused ones lie between and after them, which shows that a failure is logged and the drain
    // carries on.
    EnqueueSendMessage("Bridge", "OnLogin", "ok");
    EnqueueSendMessage("Nobody", "OnLogin", "x");
    EnqueueSendMessage("Bridge", "OnLogout", "y");
    EnqueueSendMessage("Bridge", "OnScore", "");
    EnqueueSendMessage("", "OnLogin", "z");
    ProcessSendMessageQueue(GetSendMessageQueue());

    ASSERT_EQ(delivery.delivered.size(), 2u);
    EXPECT_EQ(delivery.delivered[0].method, "OnLogin");
    EXPECT_EQ(delivery.delivered[0].argument->kind, "string");
    EXPECT_EQ(delivery.delivered[0].argument->text, "ok");
    // An empty text arrives as an empty managed string.
    EXPECT_EQ(delivery.delivered[1].method, "OnScore");
    ASSERT_NE(delivery.delivered[1].argument, nullptr);
    EXPECT_EQ(delivery.delivered[1].argument->text, "");
    EXPECT_EQ(log.ConsoleText(),
        "SendMessage: object Nobody not found!\n"
        "SendMessage: object Bridge does not have receiver for function OnLogout!\n"
        "SendMessage: object  not found!\n");

    // Every message was dropped: a second drain delivers nothing.
    log.Clear();
    ProcessSendMessageQueue(GetSendMessageQueue());
    EXPECT_EQ(delivery.delivered.size(), 2u);
    EXPECT_EQ(log.ConsoleText(), "");
}

TEST(SendMessageQueue, MessagesQueuedByScriptsArriveInTheSameDrain)
{
    FakeDelivery delivery;
    delivery.AddObject("A", {"Ping", "Pong"});
    SendMessageQueue queue;
    delivery.onDeliver = [&](const Delivered& d) {
        // Only Ping queues a follow-up, so the chain ends at Pong. Answering every delivery with a
        // new message would keep the drain running forever.
        if (d.method == "Ping")
            EnqueueSendMessage(queue, Message("A", "Pong", SendMessageValue::MakeInteger(7)));
    };
    EnqueueSendMessage(queue, Message("A", "Ping", SendMessageValue()));
    ProcessSendMessageQueue(queue);

    ASSERT_EQ(delivery.delivered.size(), 2u);
    EXPECT_EQ(delivery.delivered[0].argument, nullptr);  // kind none
    EXPECT_EQ(delivery.delivered[1].method, "Pong");
    EXPECT_EQ(delivery.delivered[1].argument->kind, "int");
    EXPECT_EQ(delivery.delivered[1].argument->integer, 7);
    EXPECT_TRUE(queue.messages.empty());
}

TEST(SendMessageQueue, ArgumentsConvertUpToTenLevels)
{
    FakeDelivery delivery;
    // [1.5, [2, "t"]]
    SendMessageValue root;
    ASSERT_TRUE(root.MakeArray(2));
    root.GetElement(0) = SendMessageValue::MakeFloat(1.5f);
    ASSERT_TRUE(root.GetElement(1).MakeArray(2));
    root.GetElement(1).GetElement(0) = SendMessageValue::MakeInteger(2);
    root.GetElement(1).GetElement(1) = SendMessageValue::MakeString(SendMessageText("tx", 1));

    const SendMessageValue copy = root;  // deep: the copy converts on its own
    // Changed after the copy was taken: the conversion below must still see 2, not 99.
    root.GetElement(1).GetElement(0).integer = 99;
    const FakeManaged* converted = static_cast<FakeManaged*>(SendMessageValueToManaged(copy));
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->elements.size(), 2u);
    EXPECT_EQ(converted->elements[0]->floatValue, 1.5f);
    EXPECT_EQ(converted->elements[1]->elements[0]->integer, 2);
    EXPECT_EQ(converted->elements[1]->elements[1]->text, "t");

    // Eleven nested arrays, each holding the next: the eleventh level arrives as null.
    SendMessageValue nested;
    // The pointer moves one level down per pass, each pass turning the current value into a
    // one-element array. After eleven passes the innermost array holds a value that was never set.
    SendMessageValue* level = &nested;
    for (int depth = 1; depth <= 11; ++depth)
    {
        ASSERT_TRUE(level->MakeArray(1));
        level = &level->GetElement(0);
    }
    const FakeManaged* node = static_cast<FakeManaged*>(SendMessageValueToManaged(nested));
    // Nine steps lead from level 1 to level 10, the deepest array that is still converted.
    for (int depth = 1; depth < 10; ++depth)
    {
        ASSERT_NE(node, nullptr) << depth;
        node = node->elements[0];
    }
    ASSERT_NE(node, nullptr);  // level 10
    EXPECT_EQ(node->elements[0], nullptr);  // level 11
    // The depth is restored: a plain value converts again.
    EXPECT_NE(SendMessageValueToManaged(SendMessageValue::MakeInteger(1)), nullptr);
}

TEST(SendMessageQueue, OtherThreadsEnqueueWhileTheMainThreadDrains)
{
    FakeDelivery delivery;
    delivery.AddObject("Sink", {"Receive"});
    SendMessageQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&queue, t] {
            // The value encodes its sender and position: thread 2 with i = 203 sends 2 * 500 + 203
            // = 1203.
            for (int i = 0; i < kPerThread; ++i)
                EnqueueSendMessage(queue, Message("Sink", "Receive", SendMessageValue::MakeInteger(t * kPerThread + i)));
        });
    }
    // Scripts that enqueue while other threads do, too.
    int echoes = 0;
    // Runs on the draining thread alone, so echoes needs no lock. The values 0 to 1999 contain 20
    // multiples of 100, which matches the limit of 2000 / 100. An echo carries -1, and -1 % 100 is
    // -1, so it causes no further echo.
    delivery.onDeliver = [&](const Delivered& d) {
        if (d.argument->integer % 100 == 0 && echoes < kThreads * kPerThread / 100)
        {
            ++echoes;
            EnqueueSendMessage(queue, Message("Sink", "Receive", SendMessageValue::MakeInteger(-1)));
        }
    };
    // A drain can find the queue empty while producers are still running, so it is repeated until
    // 2000 messages and 20 echoes have arrived. The threads are joined only afterwards, so that
    // draining really overlaps with enqueuing.
    while (delivery.delivered.size() < kThreads * kPerThread + kThreads * kPerThread / 100)
        ProcessSendMessageQueue(queue);
    for (std::thread& thread : threads)
        thread.join();
    // With all producers finished, this would bring out any surplus message, which the exact count
    // at the end would then catch.
    ProcessSendMessageQueue(queue);

    // Each thread's messages arrive in the order it queued them.
    std::vector<int> last(kThreads, -1);
    int echoed = 0;
    for (const Delivered& d : delivery.delivered)
    {
        if (d.argument->integer < 0)
        {
            ++echoed;
            continue;
        }
        // Reverses the encoding: 1203 / 500 is 2. Echoes were skipped above, since -1 / 500 is 0
        // and would be charged to thread 0.
        const int thread = d.argument->integer / kPerThread;
        EXPECT_GT(d.argument->integer, last[thread]);
        last[thread] = d.argument->integer;
    }
    EXPECT_EQ(echoed, kThreads * kPerThread / 100);
    EXPECT_EQ(delivery.delivered.size(), size_t(kThreads * kPerThread + echoed));
}

TEST(SendMessageQueue, TheQueueIsCreatedOnceWhenThreadsRace)
{
    // Each thread writes only its own slot and the vector never changes size, so the slots need no
    // lock. The joins make the writes visible before they are compared.
    std::vector<SendMessageQueue*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &GetSendMessageQueue(); });
    for (std::thread& thread : threads)
        thread.join();
    for (SendMessageQueue* queue : seen)
        EXPECT_EQ(queue, &GetSendMessageQueue());
}

TEST(SendMessageQueue, WithoutDeliveryEveryMessageHasNoObject)
{
    orvan::test::LogCapture log;
    SendMessageQueue queue;
    // No FakeDelivery exists in this test, so there is nothing to look the object up with. The
    // message is reported just like one whose object is missing.
    EnqueueSendMessage(queue, Message("A", "B", SendMessageValue()));
    ProcessSendMessageQueue(queue);
    EXPECT_EQ(log.ConsoleText(), "SendMessage: object A not found!\n");
}
}  // namespace
