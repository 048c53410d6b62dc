/*
 * Builds the new-input stage as a variation of the camera-sprite scene and supplies the two
 * scripts of timed input that go with it. MakeNewInputStageData hands MakeCameraSpriteData two
 * callbacks: one puts the probe scripts on the main camera, the other sets the input flags of the
 * boot data. The script functions share no state with it and just return fixed text, one JSON
 * object a line, in which a frame number says when each event happens.
 */
#include "Tools/SampleData/NewInputStageData.h"

#include <optional>

#include "Game/Stages/TouchCountProbe.h"
#include "Game/Stages/XRInputProbe.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace orvan::sample
{
namespace
{
// Past the camera-sprite scene's own objects, as in the imgui stage.
constexpr int64_t kTouchProbeScriptLocalID = 60;
// Local IDs tell the objects of one file apart, so 60, 70 and 71 have to differ from each other as
// well as from the scene's own.
constexpr int64_t kTouchProbeLocalID = 70;
constexpr int64_t kXRProbeLocalID = 71;
}

// The new input system is on in both forms of the stage; disableOldInputManager decides whether
// the old one goes off beside it.
DataFiles MakeNewInputStageData(SampleDataSession& session, bool disableOldInputManager)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    // Captures scripting by reference, so it may run only while this function is still on the
    // stack; it must not be stored for later.
    const auto addProbe = [&scripting](SampleFileBuilder& scene) {
        return AddMainCameraScripts(scripting, scene, kNewInputStageName, kTouchProbeScriptLocalID,
            [](GameObject& camera, LevelScripts& scripts) {
                // The second probe is added only when the first one was made, and a null from
                // either makes the whole callback report false.
                return scripts.Add(camera, kTouchProbeLocalID, Game::TouchCountProbe::StaticClass()) != nullptr
                    && scripts.Add(camera, kXRProbeLocalID, Game::XRInputProbe::StaticClass()) != nullptr;
            });
    };
    return MakeCameraSpriteData(session, addProbe, false, [disableOldInputManager](BootDataVariation& variation) {
        variation.newInputSystem = true;
        variation.disableOldInputManager = disableOldInputManager;
    });
}

// Adjacent literals join into one string, so an event split over two source lines is still one
// line of JSON; its "\n" comes only at its end. Frame numbers never go down, and the two events of
// frame 30 share it. A touch id can be used again once its touch has ended, as id 1 is for both
// taps. The controller goes at frame 28 with its stick at 0.5 and its d-pad still pressed. The
// last attitude is a unit quaternion: 0.5 and 0.8660254 are the sine and cosine of 30 degrees, a
// 60 degree turn about z.
std::string NewInputScript()
{
    // Window points from the top-left of the 375 x 667 point screen.
    return
        "# Two taps: ids 1 and 2.\n"
        "{\"frame\":3,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":100,\"y\":200}]}\n"
        "{\"frame\":4,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":100,\"y\":200}]}\n"
        "{\"frame\":6,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":120,\"y\":220}]}\n"
        "{\"frame\":7,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":120,\"y\":220}]}\n"
        "# Two fingers at once, one moving.\n"
        "{\"frame\":9,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":50,\"y\":300},"
        "{\"id\":2,\"phase\":\"began\",\"x\":300,\"y\":300}]}\n"
        "{\"frame\":10,\"type\":\"touch\",\"touches\":[{\"id\":2,\"phase\":\"moved\",\"x\":310,\"y\":320}]}\n"
        "{\"frame\":11,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":50,\"y\":300},"
        "{\"id\":2,\"phase\":\"ended\",\"x\":310,\"y\":320}]}\n"
        "# A stylus stroke: pen events only.\n"
        "{\"frame\":13,\"type\":\"touch\",\"touches\":[{\"id\":3,\"phase\":\"began\",\"x\":200,\"y\":400,"
        "\"force\":2,\"kind\":\"stylus\",\"altitude\":0.5,\"azimuth\":1.25}]}\n"
        "{\"frame\":14,\"type\":\"touch\",\"touches\":[{\"id\":3,\"phase\":\"moved\",\"x\":210,\"y\":410,"
        "\"force\":3,\"kind\":\"stylus\",\"altitude\":0.5,\"azimuth\":1.25}]}\n"
        "{\"frame\":15,\"type\":\"touch\",\"touches\":[{\"id\":3,\"phase\":\"ended\",\"x\":210,\"y\":410,"
        "\"force\":0,\"kind\":\"stylus\",\"altitude\":0.5,\"azimuth\":1.25}]}\n"
        "# Keys: a (bit 15), then \".\" (bit 0).\n"
        "{\"frame\":17,\"type\":\"key\",\"input\":\"a\"}\n"
        "{\"frame\":19,\"type\":\"key\",\"input\":\".\"}\n"
        "# A controller: A, the left stick, the d-pad's left, then it goes.\n"
        "{\"frame\":21,\"type\":\"controller-connect\",\"index\":0,\"profile\":\"extended\",\"vendor\":\"Pad\"}\n"
        "{\"frame\":23,\"type\":\"controller\",\"index\":0,\"button\":\"a\",\"pressed\":true}\n"
        "{\"frame\":24,\"type\":\"controller\",\"index\":0,\"button\":\"a\",\"pressed\":false}\n"
        "{\"frame\":25,\"type\":\"controller\",\"index\":0,\"button\":\"left-x\",\"pressed\":false,\"value\":0.5}\n"
        "{\"frame\":26,\"type\":\"controller\",\"index\":0,\"button\":\"left\",\"pressed\":true}\n"
        "{\"frame\":28,\"type\":\"controller-disconnect\",\"index\":0}\n"
        "# Tilt and turn: the motion devices' samples change.\n"
        "{\"frame\":30,\"type\":\"accel\",\"x\":0.25,\"y\":-0.5,\"z\":-0.75}\n"
        "{\"frame\":30,\"type\":\"gyro\",\"x\":0.125,\"y\":0,\"z\":0}\n"
        "{\"frame\":31,\"type\":\"motion\",\"gravity\":[0,-1,0],\"userAcceleration\":[0.5,0,0],"
        "\"attitude\":[0,0,0.5,0.8660254]}\n";
}

// A device connects before any line gives it values, and the keys of "values" are the feature
// names from its "connect" line, so a renamed feature must change in both places. Device 2 lives
// from frame 3 to 16 and has its stick and button back at rest at frame 12, before it leaves;
// device 1 lives from frame 2 to 18 and loses tracking at 14. The eye rotations and the hand's
// pose are declared but never given a value.
std::string NewInputXRScript()
{
    // A headset (role 1) with both eyes and a head pose that is tracked from frame 6 on, and a controller in the
    // first hand (role 2): its stick is the "Horizontal" axis, its primary button joystick button 2.
    return
        "{\"frame\":2,\"connect\":{\"id\":1,\"name\":\"Orvan Visor\",\"manufacturer\":\"Orvan\",\"serial\":\"V-1\",\"role\":1,"
        "\"features\":[{\"name\":\"left eye\",\"type\":\"rotation\",\"usages\":[\"LeftEyeRotation\"]},"
        "{\"name\":\"right eye\",\"type\":\"rotation\",\"usages\":[\"RightEyeRotation\"]},"
        "{\"name\":\"head\",\"type\":\"rotation\",\"usages\":[\"DeviceRotation\"]},"
        "{\"name\":\"tracked\",\"type\":\"bool\",\"usages\":[\"IsTracked\"]}]}}\n"
        "{\"frame\":3,\"connect\":{\"id\":2,\"name\":\"Orvan Hand\",\"manufacturer\":\"Orvan\",\"serial\":\"H-1\",\"role\":2,"
        "\"features\":[{\"name\":\"pose\",\"type\":\"rotation\",\"usages\":[\"DeviceRotation\"]},"
        "{\"name\":\"stick\",\"type\":\"axis2d\",\"usages\":[\"Primary2DAxis\"]},"
        "{\"name\":\"primary\",\"type\":\"bool\",\"usages\":[\"PrimaryButton\"]}]}}\n"
        "{\"frame\":6,\"values\":{\"id\":1,\"tracked\":true,\"head\":[0,0,0,1]}}\n"
        "{\"frame\":8,\"values\":{\"id\":2,\"stick\":[1,0]}}\n"
        "{\"frame\":10,\"values\":{\"id\":2,\"primary\":true}}\n"
        "{\"frame\":12,\"values\":{\"id\":2,\"stick\":[0,0],\"primary\":false}}\n"
        "{\"frame\":14,\"values\":{\"id\":1,\"tracked\":false}}\n"
        "{\"frame\":16,\"disconnect\":2}\n"
        "{\"frame\":18,\"disconnect\":1}\n";
}
}
