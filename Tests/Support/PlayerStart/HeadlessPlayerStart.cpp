#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"

#include <cstdlib>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
std::string WriteSampleApp(const TempFolder& folder, const char* stage)
{
    const std::string app = (folder / "app").string();
    const std::string command = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' ") + stage + " '" + app + "' >/dev/null";
    return std::system(command.c_str()) == 0 ? app : std::string();
}

testing::AssertionResult StartHeadlessPlayerEngine(const std::string& app, const LogCapture& log)
{
    const core::string folder(app.c_str(), kMemString);
    if (!StartScriptingRuntime(folder, folder, 0, nullptr))
        return testing::AssertionFailure() << "the scripting runtime did not start\n" << log.ConsoleText();
    audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_NOSOUND, nullptr);
    const std::string data = app + "/Data";
    if (!PlayerInitEngineNoGraphics(data.c_str(), app.c_str()))
        return testing::AssertionFailure() << "the engine did not start\n" << log.ConsoleText();
    if (!PlayerInitEngineGraphics())
        return testing::AssertionFailure() << "the engine's graphics did not start\n" << log.ConsoleText();
    return testing::AssertionSuccess();
}
}
