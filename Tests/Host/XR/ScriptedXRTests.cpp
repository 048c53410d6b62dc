/*
 * Checks that a line-based JSON script of device events is refused with exact messages when
 * malformed, and otherwise replays frame by frame. A script goes through ParseXRScript first,
 * which either fills its events or leaves an error. Load then hands it to a ScriptedXR, and each
 * Step moves one frame on and returns the devices that came and went. Both tests put the same
 * connect line in front of their own lines, so device 7 exists from frame 2.
 */
#include "Host/XR/ScriptedXR.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace host::xr
{
namespace
{
const char* const kHand =
    "{\"frame\":2,\"connect\":{\"id\":7,\"name\":\"Hand\",\"role\":2,\"features\":["
    "{\"name\":\"button\",\"type\":\"bool\",\"usages\":[\"PrimaryButton\"]},"
    "{\"name\":\"pose\",\"type\":\"rotation\"},{\"name\":\"stick\",\"type\":\"axis2d\",\"usages\":[\"Primary2DAxis\"]}]}}\n";

float FloatAt(const ScriptedXR::Device& device, size_t offset)
{
    // The state is packed without padding, so a float may start at an odd offset such as 17.
    // Copying the bytes avoids a misaligned read through a float pointer. The offset must leave
    // four bytes before the end of the state.
    float value;
    std::memcpy(&value, device.state.data() + offset, sizeof(value));
    return value;
}
}

TEST(ScriptedXRTest, BadLinesFailTheScriptWithTheirLineAndReason)
{
    struct Case
    {
        const char* line;
        const char* error;
    };
    // Several of these lines use frame 1, which is before the connect line's frame 2, yet expect a
    // complaint about their content. The frame order is therefore checked only once the line
    // itself is well formed, as the plain disconnect at frame 1 shows.
    const Case cases[] = {
        {"{\"frame\":1,", "bad JSON at column 12: Missing a name for object member."},
        {"[1]", "an event must be a JSON object"},
        {"{\"connect\":{\"id\":1,\"name\":\"A\"}}", "\"frame\" must be a whole number"},
        {"{\"frame\":1}", "give one of \"connect\", \"values\" or \"disconnect\""},
        {"{\"frame\":1,\"disconnect\":7,\"values\":{\"id\":7}}", "give one of \"connect\", \"values\" or \"disconnect\""},
        {"{\"frame\":1,\"jump\":1}", "unknown key \"jump\""},
        {"{\"frame\":1,\"connect\":{\"id\":0,\"name\":\"A\"}}", "\"id\" must be a whole number from 1"},
        {"{\"frame\":1,\"connect\":{\"id\":1}}", "missing \"name\""},
        {"{\"frame\":1,\"connect\":{\"id\":1,\"name\":\"A\",\"role\":7}}", "\"role\" must be a whole number from 0 to 6"},
        {"{\"frame\":1,\"connect\":{\"id\":1,\"name\":\"A\",\"features\":[{\"name\":\"f\",\"type\":\"axis4d\"}]}}",
            "unknown feature type \"axis4d\" (bool, axis1d, axis2d, axis3d or rotation)"},
        {"{\"frame\":3,\"values\":{\"id\":8,\"button\":true}}", "device 8 is not connected by an earlier line"},
        {"{\"frame\":3,\"values\":{\"id\":7,\"trigger\":0.5}}", "device 7 has no feature \"trigger\""},
        {"{\"frame\":3,\"values\":{\"id\":7,\"stick\":[1]}}", "\"stick\" takes 2 numbers"},
        {"{\"frame\":3,\"values\":{\"id\":7,\"stick\":\"left\"}}", "the value of \"stick\" must be true, false, a number or 1 to 4 numbers"},
        {"{\"frame\":1,\"disconnect\":7}", "frame 1 is before frame 2 of an earlier line (frames never go back)"},
        {"{\"frame\":3,\"disconnect\":\"7\"}", "\"disconnect\" takes the device id: \"id\" must be a whole number from 1"},
    };
    for (const Case& c : cases)
    {
        const Script script = ParseXRScript(std::string(kHand) + "# a comment\n\n" + c.line + "\n", "xr.jsonl");
        EXPECT_EQ(script.error, std::string("xr.jsonl:4: ") + c.error) << c.line;
        // The connect line was good, but one bad line drops the whole script, including events
        // already read.
        EXPECT_TRUE(script.events.empty()) << c.line;
    }
    // A file that can't be read has no line to point at, so the message carries only the path.
    EXPECT_EQ(LoadXRScript("/no/such/xr.jsonl").error, "can't read XR script /no/such/xr.jsonl");
}

TEST(ScriptedXRTest, DevicesConnectChangeAndGoAtTheirFrames)
{
    const Script script = ParseXRScript(std::string(kHand) +
                                            "{\"frame\":2,\"connect\":{\"id\":7,\"name\":\"Again\"}}\n"
                                            "{\"frame\":3,\"values\":{\"id\":7,\"button\":true,\"stick\":[0.5,-1]}}\n"
                                            "{\"frame\":5,\"disconnect\":7}\n",
        "xr.jsonl");
    ASSERT_EQ(script.error, "");
    ScriptedXR xr;
    EXPECT_FALSE(xr.Active());
    xr.Load(script);
    ASSERT_TRUE(xr.Active());

    // Loading does not step: the first Step is frame 1, where the script has nothing.
    EXPECT_TRUE(xr.Step().connected.empty()) << "frame 1";
    ScriptedXR::Changes changes = xr.Step();
    ASSERT_EQ(changes.connected.size(), 1u) << "a second connection of a live id is the same device";
    const ScriptedXR::Device& hand = *changes.connected[0];
    EXPECT_EQ(hand.description.name, "Hand");
    EXPECT_EQ(hand.description.role, 2);
    // The bool takes byte 0, the rotation's four floats take bytes 1 to 16 and the stick's two
    // floats bytes 17 to 24, 25 bytes in all.
    EXPECT_EQ(hand.offsets, (std::vector<uint32_t>{0, 1, 17})) << "a byte, four floats, two floats";
    EXPECT_EQ(hand.state, std::vector<uint8_t>(25, 0));

    // Frame 3 writes into the same device object, so the reference taken at the connection sees
    // the new values.
    xr.Step();
    EXPECT_EQ(hand.state[0], 1);
    EXPECT_FLOAT_EQ(FloatAt(hand, 17), 0.5f);
    EXPECT_FLOAT_EQ(FloatAt(hand, 21), -1.0f);
    EXPECT_EQ(xr.Find(7), &hand);

    // Frame 4 has no events; the step after it is frame 5, with the disconnection.
    xr.Step();
    changes = xr.Step();
    ASSERT_EQ(changes.disconnected.size(), 1u);
    // The reference stays usable here because the returned changes hold the device, although Find
    // no longer knows it.
    EXPECT_EQ(changes.disconnected[0].get(), &hand) << "handed over, still alive";
    EXPECT_EQ(xr.Find(7), nullptr);
    EXPECT_EQ(xr.Frame(), 5u);

    // Values after the device went are refused when the script is read.
    EXPECT_EQ(ParseXRScript(std::string(kHand) + "{\"frame\":3,\"disconnect\":7}\n{\"frame\":4,\"values\":{\"id\":7,\"button\":true}}\n",
                  "xr.jsonl")
                  .error,
        "xr.jsonl:3: device 7 is not connected by an earlier line");
}
}
