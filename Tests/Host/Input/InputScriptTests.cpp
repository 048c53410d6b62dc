// Reading scripted input: every event type, comments, and bad lines reported by file and line.
#include <gtest/gtest.h>

#include <fstream>

#include "Host/Input/InputScript.h"
#include "Tests/Support/TempFolder.h"

using namespace host::input;

TEST(HostInputScript, ReadsEveryEventTypeAndSkipsCommentsAndBlankLines)
{
    const std::string text = R"(# a comment
{"frame":30,"type":"touch","touches":[{"id":1,"phase":"began","x":160,"y":300}]}
{"frame":31,"type":"touch","touches":[{"id":1,"phase":"moved","nx":0.5,"ny":0.25,"force":0.5},{"id":2,"phase":"began","x":1,"y":2}]}

{"frame":50,"type":"accel","x":0.3,"y":-0.9,"z":0.1}
   # indented comment
{"frame":60,"type":"key","input":"a","modifiers":["shift"]}
{"t":1.5,"type":"text","insert":"Bob"}
{"t":0,"type":"keyboard","button":"done"}
{"frame":80,"type":"app","event":"resign-active"}
{"frame":90,"type":"device-orientation","value":"landscape-left"}
{"frame":91,"type":"screen-connect","id":2,"width":1920,"height":1080,"scale":1}
{"frame":92,"type":"screen-disconnect","id":2}
{"frame":93,"type":"controller-connect","index":0,"profile":"extended","vendor":"Pad"}
{"frame":94,"type":"controller","index":0,"button":"a","pressed":true,"value":1}
{"frame":95,"type":"controller-disconnect","index":0}
{"frame":96,"type":"open-url","url":"orvan://level/3","source":"com.example"}
{"frame":97,"type":"local-notification","alertBody":"Hi"}
{"frame":98,"type":"remote-notification","payload":{"aps":{"alert":"x"},"n":[1,2]}}
{"frame":99,"type":"dismiss-presented"}
{"frame":100,"type":"gc-signin","ok":false}
)";
    InputScript script = ParseInputScript(text, "s.jsonl");
    ASSERT_EQ(script.error, "");
    // Comments, indented or not, and the blank line give no event.
    ASSERT_EQ(script.events.size(), 18u);
    const auto& e = script.events;
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[0].frame, 30u);
    ASSERT_EQ(e[1].touches.size(), 2u);
    // "nx" and "ny" land in the same x and y as plain coordinates; the flag tells a reader which
    // kind they are. One event may mix both kinds across its touches.
    EXPECT_TRUE(e[1].touches[0].normalised);
    EXPECT_EQ(e[1].touches[0].x, 0.5);
    EXPECT_EQ(e[1].touches[0].force, 0.5);
    EXPECT_EQ(e[1].touches[1].phase, "began");
    // A force that was left out stays unset, which is different from a force of 0.
    EXPECT_FALSE(e[1].touches[1].force);
    // Skipped lines still count: a comment, two touches and a blank line come before this one.
    EXPECT_EQ(e[2].line, 5);
    EXPECT_EQ(e[2].y, -0.9);
    EXPECT_EQ(e[3].modifiers, std::vector<std::string>{"shift"});
    // An event due by "t" has a time and no frame. The next line goes back to t = 0 and is still
    // accepted, since times need not rise.
    EXPECT_EQ(e[4].time, 1.5);
    EXPECT_FALSE(e[4].frame);
    EXPECT_EQ(e[4].text, "Bob");
    EXPECT_EQ(e[6].type, EventType::App);
    // The text field is shared: it holds "insert" for a text event and the event name for an app
    // event, so it has to be read together with the type.
    EXPECT_EQ(e[6].text, "resign-active");
    EXPECT_EQ(e[8].width, 1920);
    EXPECT_EQ(e[11].type, EventType::Controller);
    // For a controller event the flag carries "pressed".
    EXPECT_TRUE(e[11].flag);
    EXPECT_EQ(e[13].source, "com.example");
    // The payload is kept as JSON text, nested values included, and not taken apart.
    EXPECT_EQ(e[15].payload, R"({"aps":{"alert":"x"},"n":[1,2]})");
    EXPECT_EQ(e[16].type, EventType::DismissPresented);
    EXPECT_EQ(EventTypeName(e[17].type), std::string("gc-signin"));
}

// The wording is compared in full, so changing a message in the parser means changing it here too.
TEST(HostInputScript, ABadLineFailsTheScriptWithFileLineAndReason)
{
    struct Case
    {
        // A string of its own rather than a pointer, because some lines are put together at run
        // time.
        std::string line;
        std::string error;
    };
    // The payload object is one level and the 70 arrays inside it make 71, past the limit of 64.
    const std::string deep = R"({"frame":1,"type":"remote-notification","payload":{"a":)" + std::string(70, '[') +
                             std::string(70, ']') + "}}";
    // Columns count from 1 and point at the place of the fault: the first line has 25 characters,
    // so the missing brace is reported at 26. For a number that is too big, the column is where
    // the number starts. 1.7976931348623159e308 is just past the largest double, and frame
    // 18446744073709551616 is one more than 64 bits can hold. The byte \xff can't occur in UTF-8.
    // The last line nests 100000 arrays and must still be answered with a plain message, so the
    // parser can't rely on a deep call stack.
    const Case cases[] = {
        {R"({"frame":1,"type":"touch")", "bad JSON at column 26: Missing a comma or '}' after an object member."},
        {R"({"frame":1,"type":"text","insert":"a"} extra)",
         "bad JSON at column 40: The document root must not be followed by other values."},
        {R"([1,2])", "an event must be a JSON object"},
        {R"({"frame":1})", "missing \"type\" in the event"},
        {R"({"frame":1,"type":"jump"})", "unknown event type \"jump\""},
        {R"({"type":"dismiss-presented"})", "give either \"frame\" or \"t\" for when the event is due"},
        {R"({"frame":1,"t":2,"type":"dismiss-presented"})", "give either \"frame\" or \"t\" for when the event is due"},
        {R"({"frame":-1,"type":"dismiss-presented"})", "\"frame\" must be a whole number of at least 0"},
        {R"({"t":-0.5,"type":"dismiss-presented"})", "\"t\" must not be negative"},
        {R"({"frame":1,"type":"accel","x":0,"y":"up","z":0})", "\"y\" must be a number"},
        {R"({"frame":1,"type":"accel","x":0,"y":0})", "missing \"z\" in a accel event"},
        {R"({"frame":1,"type":"touch","touches":[]})", "\"touches\" must be a list of one or more touches"},
        {R"({"frame":1,"type":"touch","touches":[{"id":1,"phase":"tap","x":1,"y":1}]})",
         "\"phase\" must be one of began, moved, stationary, ended, cancelled, not \"tap\""},
        {R"({"frame":1,"type":"touch","touches":[{"id":1,"phase":"began","x":1,"ny":1}]})",
         "give either \"x\" and \"y\" or \"nx\" and \"ny\" in a touch"},
        {R"({"frame":1,"type":"touch","touches":[{"id":1,"phase":"began","x":1,"y":1,"size":3}]})",
         "unknown key \"size\" in a touch"},
        {R"({"frame":1,"type":"touch","touches":[{"id":1,"phase":"began","x":1,"y":1,"kind":"pencil"}]})",
         "\"kind\" must be one of direct, indirect, stylus, not \"pencil\""},
        {R"({"frame":1,"type":"app","event":"explode"})",
         "\"event\" must be one of resign-active, become-active, enter-background, enter-foreground, memory-warning, "
         "terminate, not \"explode\""},
        {R"({"frame":1,"type":"key","input":"a","modifiers":["hyper"]})",
         "each modifier must be one of shift, control, alternate, command, alpha-shift"},
        {R"({"frame":1,"type":"screen-connect","id":2,"width":0,"height":5,"scale":1})",
         "\"width\" must be a whole number of at least 1"},
        {R"({"frame":1,"type":"screen-connect","id":2,"width":5,"height":5,"scale":0})", "\"scale\" must be above 0"},
        {R"({"frame":1,"type":"gc-signin","ok":"yes"})", "\"ok\" must be true or false"},
        {R"({"frame":1,"type":"motion","gravity":[0,-1]})", "\"gravity\" must be a list of 3 numbers"},
        {R"({"frame":1,"type":"motion","attitude":[0,0,0,"w"]})", "\"attitude\" must be a list of 4 numbers"},
        {R"({"frame":1,"type":"motion"})",
         "a motion event sets at least one of \"rotationRate\", \"userAcceleration\", \"gravity\", \"attitude\""},
        {R"({"frame":1,"type":"controller-pause","index":-1})", "\"index\" must be a whole number of at least 0"},
        {R"({"frame":1,"type":"text","insert":"a","colour":"red"})", "unknown key \"colour\" in a text event"},
        {"{\"frame\":1,\"type\":\"text\",\"insert\":\"\xff\"}", "bad JSON at column 36: Invalid encoding in string."},
        {R"({"frame":1,"type":"accel","x":1e400,"y":0,"z":0})",
         "bad JSON at column 31: Number too big to be stored in double."},
        {R"({"frame":1,"type":"accel","x":0,"y":-1.8e308,"z":0})",
         "bad JSON at column 37: Number too big to be stored in double."},
        {R"({"frame":1,"type":"remote-notification","payload":{"a":)" + std::string(400, '9') + "}}",
         "bad JSON at column 56: Number too big to be stored in double."},
        {R"({"frame":1,"type":"accel","x":1.7976931348623159e308,"y":0,"z":0})",
         "bad JSON at column 31: Number too big to be stored in double."},
        {R"({"frame":18446744073709551616,"type":"dismiss-presented"})", "\"frame\" must be a whole number of at least 0"},
        {deep, "\"payload\" is nested deeper than 64 levels"},
        {std::string(100000, '[') + std::string(100000, ']'), "an event must be a JSON object"},
    };
    for (const Case& c : cases)
    {
        InputScript script = ParseInputScript("{\"frame\":0,\"type\":\"dismiss-presented\"}\n" + c.line + "\n", "in.jsonl");
        // Cut to 80 characters so that a failure on the line with 200000 brackets stays readable.
        EXPECT_EQ(script.error, "in.jsonl:2: " + c.error) << c.line.substr(0, 80);
        EXPECT_TRUE(script.events.empty());
    }
}

// A frame before one an earlier line reached is in the past when its line comes: the whole script is refused,
// naming the line and the frame it falls behind; lines due by time and frames that repeat do not count.
TEST(HostInputScript, RefusesAFrameThatGoesBackAndNamesTheLineItFallsBehind)
{
    // The shared end of a touch line; only the frame in front of it differs.
    const std::string touch = R"(,"type":"touch","touches":[{"id":1,"phase":"began","x":1,"y":1}]})";
    const std::string early = "{\"frame\":10" + touch + "\n";
    const std::string late = "{\"frame\":240" + touch + "\n";
    const std::string timed = "{\"t\":0.5,\"type\":\"app\",\"event\":\"terminate\"}\n";
    InputScript refused = ParseInputScript(late + "# a comment\n" + timed + early, "in.jsonl");
    EXPECT_EQ(refused.error, "in.jsonl:4: frame 10 is in the past: line 1 is at frame 240 (frames never go back)");
    EXPECT_TRUE(refused.events.empty());
    // Frame 10 twice, a timed line and then frame 240 never go back, so all four events are kept.
    InputScript kept = ParseInputScript(early + early + timed + late, "in.jsonl");
    EXPECT_EQ(kept.error, "");
    EXPECT_EQ(kept.events.size(), 4u);
}

TEST(HostInputScript, LoadsAFileAndReportsOneThatCantBeRead)
{
    orvan::test::TempFolder folder;
    // The temporary stream closes at the end of this statement, which puts the text on disk before
    // the load.
    std::ofstream(folder / "a.jsonl") << "{\"t\":0.25,\"type\":\"app\",\"event\":\"terminate\"}\n";
    InputScript script = LoadInputScript(folder / "a.jsonl");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].time, 0.25);
    EXPECT_EQ(LoadInputScript(folder / "missing.jsonl").error,
              "can't read input script " + (folder / "missing.jsonl").string());
    // On Linux a folder can be opened for reading and fails only when it is read, so a loader that
    // checked just the opening would take it for an empty script.
    EXPECT_EQ(LoadInputScript(folder.Path()).error, "can't read input script " + folder.Path().string());
}
