// Recording input as script lines that replay the same run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Host/Foundation/Log.h"
#include "Host/Input/InputRecorder.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Tests/Support/TempFolder.h"

using namespace host::input;

// Each line goes through the parser, the formatter and both once more. Text and number forms must
// come out exact, or a recorded run would drift from the original.
TEST(HostInputRecorder, EveryEventTypeIsWrittenAsTheLineThatReadsItBack)
{
    struct Case
    {
        std::string line;
        std::string written;    // empty: the line itself
    };
    // Where the second text is given, the writer settles on one form: a scale of 1 becomes 1.0,
    // and a button without a value is written with 0.0. The other lines are already in that form
    // and must come back unchanged.
    const Case cases[] = {
        {R"({"frame":30,"type":"touch","touches":[{"id":1,"phase":"began","x":160.5,"y":300.0},{"id":2,"phase":"moved","nx":0.25,"ny":0.75,"force":0.5}]})", ""},
        {R"({"frame":31,"type":"touch","touches":[{"id":3,"phase":"began","x":10.0,"y":20.0,"force":2.0,"kind":"stylus","altitude":0.5,"azimuth":1.25}]})", ""},
        {R"({"t":1.5,"type":"accel","x":0.3,"y":-0.9,"z":0.1})", ""},
        {R"({"frame":60,"type":"key","input":"a","modifiers":["shift","command"]})", ""},
        {R"({"frame":61,"type":"key","input":"\u001B"})", ""},
        {R"({"frame":70,"type":"text","insert":"Bob \"the\" 😀"})", ""},
        {R"({"frame":71,"type":"keyboard","button":"done"})", ""},
        {R"({"frame":80,"type":"app","event":"resign-active"})", ""},
        {R"({"frame":90,"type":"device-orientation","value":"landscape-left"})", ""},
        {R"({"frame":1,"type":"screen-connect","id":2,"width":1920,"height":1080,"scale":1})",
         R"({"frame":1,"type":"screen-connect","id":2,"width":1920,"height":1080,"scale":1.0})"},
        {R"({"frame":2,"type":"screen-disconnect","id":2})", ""},
        {R"({"frame":3,"type":"controller-connect","index":0,"profile":"extended","vendor":"Pad"})", ""},
        {R"({"frame":3,"type":"controller-connect","index":1,"profile":"basic"})", ""},
        {R"({"frame":4,"type":"controller","index":0,"button":"a","pressed":true})",
         R"({"frame":4,"type":"controller","index":0,"button":"a","pressed":true,"value":0.0})"},
        {R"({"frame":5,"type":"controller-disconnect","index":0})", ""},
        {R"({"frame":6,"type":"open-url","url":"orvan://level/3","source":"com.example"})", ""},
        {R"({"frame":7,"type":"local-notification","alertBody":"Come back"})", ""},
        {R"({"frame":8,"type":"remote-notification","payload":{"aps":{"alert":"x","badge":1},"list":[1,2.5,null]}})", ""},
        {R"({"frame":9,"type":"dismiss-presented"})", ""},
        {R"({"t":0.0,"type":"gc-signin","ok":false})", ""},
        {R"({"frame":10,"type":"gyro","x":0.5,"y":0.0,"z":-1.5})", ""},
        {R"({"frame":11,"type":"motion","gravity":[0.0,-1.0,0.0],"attitude":[0.0,0.0,0.5,0.5]})", ""},
        {R"({"frame":12,"type":"controller-pause","index":1})", ""},
        // Numbers whose shortest form a fast, inexact reader turns into a neighbouring double.
        {R"({"t":2.5,"type":"accel","x":-0.29820377243416087,"y":58041.106183845084,"z":-0.00009757019231092367})", ""},
        {R"({"frame":13,"type":"remote-notification","payload":{"badge":1.111111111111111e69}})", ""},
        // A long run of zeros, a number below the smallest double and the smallest one.
        {R"({"t":3.0,"type":"accel","x":0.)" + std::string(80, '0') + R"(,"y":1e-400,"z":4.9e-324})",
         R"({"t":3.0,"type":"accel","x":0.0,"y":0.0,"z":5e-324})"},
    };
    for (const Case& c : cases)
    {
        InputScript first = ParseInputScript(c.line, "case");
        ASSERT_EQ(first.error, "") << c.line;
        ASSERT_EQ(first.events.size(), 1u);
        const std::string written = FormatInputEvent(first.events[0]);
        EXPECT_EQ(written, c.written.empty() ? c.line : c.written);
        // The second pass shows that the written form is stable: reading it and writing it again
        // gives the same line.
        InputScript again = ParseInputScript(written, "written");
        ASSERT_EQ(again.error, "") << written;
        EXPECT_EQ(FormatInputEvent(again.events.at(0)), written);
    }
}

namespace
{
// When and in what order a text event arrived. The defaulted comparison includes the exact time,
// which is possible because both runs use a virtual clock.
struct Delivery
{
    std::string text;
    uint64_t ticksBefore;
    double secondsSinceStart;
    bool operator==(const Delivery&) const = default;
};

// Leaving out both frame and time makes an event with no due moment, as injected input has; a
// script line would be refused without one of them.
InputEvent Text(std::optional<uint64_t> frame, std::optional<double> time, std::string text)
{
    InputEvent event;
    event.type = EventType::Text;
    event.frame = frame;
    event.time = time;
    event.text = std::move(text);
    return event;
}

// Runs six frames at 10 fps with `events` added before the start and `late` injected after tick 2;
// records what arrived when, and writes the arrivals to `record` when given.
std::vector<Delivery> RunSixFrames(std::vector<InputEvent> events, std::vector<InputEvent> late, InputRecorder* record)
{
    host::darwin::Clock clock(host::darwin::ClockMode::Virtual);
    host::foundation::RunLoop loop(clock);
    // The callback does nothing; the link is here to count ticks and give the run its frame rate.
    auto link = host::quartzcore::DisplayLink::Create([](auto&) {}, 10);
    link->AddToRunLoop(loop);
    const double start = clock.Uptime();
    auto input = std::make_shared<ScriptedInput>();
    std::vector<Delivery> deliveries;
    input->SetHandler(EventType::Text, [&](const InputEvent& e) {
        // The time is taken relative to the start, so two runs compare equal whatever their clocks
        // began at.
        deliveries.push_back({e.text, link->TickCount(), clock.Uptime() - start});
    });
    if (record)
        input->SetObserver([record](const InputEvent& e) { record->Record(e); });
    input->Add(std::move(events));
    input->Attach(loop);
    while (link->TickCount() < 6)
    {
        loop.RunOnce();
        // The emptiness check covers the run without late events and, once the vector has been
        // moved out, further turns while the count is still 2.
        if (link->TickCount() == 2 && !late.empty())
            input->Add(std::move(late));
    }
    // The handler holds references to locals of this function, so the input is taken off the loop
    // before they go away.
    input->Detach();
    return deliveries;
}
}

TEST(HostInputRecorder, ARecordedRunReplaysAsAScript)
{
    orvan::test::TempFolder folder;
    const auto file = folder / "recorded.jsonl";
    std::vector<Delivery> original;
    {
        // The block closes the recorder before the file is loaded, so the script read below is
        // complete.
        std::string error;
        auto recorder = InputRecorder::Open(file, &error);
        ASSERT_NE(recorder, nullptr) << error;
        // Mixes the ways an event can be due: by frame, by time, at frame 0, at no stated moment,
        // and at frame 1 when tick 2 has already passed. The events are deliberately not in order
        // of arrival.
        original = RunSixFrames({Text(3, {}, "frame3"), Text({}, 0.25, "t0.25"), Text(0, {}, "frame0")},
                       {Text({}, {}, "injected"), Text(1, {}, "late frame1")}, recorder.get());
        EXPECT_FALSE(recorder->Failed());
    }
    // Three events from the start and two added late.
    ASSERT_EQ(original.size(), 5u);

    InputScript script = LoadInputScript(file);
    ASSERT_EQ(script.error, "");
    // No late events are passed here: the recorded lines alone must bring the injected ones back
    // at the same tick and time.
    EXPECT_EQ(RunSixFrames(script.events, {}, nullptr), original);
}

TEST(HostInputRecorder, AnInjectedPayloadThatIsNotAnObjectStillGivesAReadableLine)
{
    // No text, an array, an object that breaks off and two objects in a row. Writing any of them
    // as they stand would make the recorded line unreadable or refused on replay.
    for (const char* payload : {"", "[1,2]", "{\"a\":", "{} {}"})
    {
        InputEvent event;
        event.type = EventType::RemoteNotification;
        event.frame = 1;
        // Set directly on the event, so the checks of ParseInputScript have not been applied to
        // it.
        event.payload = payload;
        host::foundation::LogCaptureScope capture;
        const std::string line = FormatInputEvent(event);
        EXPECT_EQ(line, R"({"frame":1,"type":"remote-notification","payload":{}})") << payload;
        EXPECT_EQ(ParseInputScript(line, "line").error, "");
        // The scope is opened anew in each round, so every payload has to give exactly one
        // message.
        EXPECT_EQ(capture.Messages(),
                  std::vector<std::string>{"A remote-notification payload that is not a JSON object is recorded as {}"});
    }
}

TEST(HostInputRecorder, AFileThatCantBeMadeOrWrittenIsReported)
{
    std::string error;
    // The parent folder is not made on demand; the caller gets a null recorder and the reason in
    // the error text.
    EXPECT_EQ(InputRecorder::Open("/nonexistent-folder/in.jsonl", &error), nullptr);
    EXPECT_EQ(error, "can't record input to /nonexistent-folder/in.jsonl: No such file or directory");

    // On Linux /dev/full can be opened but refuses every write for lack of space, so the failure
    // appears only after Open has succeeded.
    auto full = InputRecorder::Open("/dev/full", &error);
    ASSERT_NE(full, nullptr);
    host::foundation::LogCaptureScope capture;
    full->Record(Text(1, {}, "a"));
    full->Record(Text(2, {}, "b"));
    // Checked before the recorder is closed: the failure has to be known while the run is still
    // going.
    EXPECT_TRUE(full->Failed());
    // Destroyed while the capture is still active, so a further message on closing would be caught
    // too. Two failed records and the close together must give a single message.
    full.reset();
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Recording input to '/dev/full' failed: No space left on device"});
}
