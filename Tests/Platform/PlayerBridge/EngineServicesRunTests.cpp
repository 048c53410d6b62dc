// Engine services through the whole player, as the program runs it on the boot sample data (in child processes):
// a script of the test's own image keeps preferences that a second run reads back from the host's property
// list, round-trips a record through the JSON transfer, loads scenes by build index and hears the loads and an
// operation's completion, answers the quit request and hears the quit, and throws in one Update. The exception
// is logged with its trace; with the fatal-exception flag of this build it then ends the process, and with the
// flag cleared (as tests may) the frames after it run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace EngineServicesRunScripts {

using namespace Managed::OrvanEngine;
using Managed::System::String;
using zorbel::Ref;

// Both script classes below belong to this image. RunPlayer registers it together with its fill
// function before the player starts.
ZORBEL_IMAGE(EngineServicesRunImage, "EngineServicesRunTests.dll", "EngineServicesRunTests")

std::string gTracePath;

void Trace(const std::string& line)
{
    // The stream is a temporary that is closed at the end of the statement, so each line is
    // already in the file if the process ends abruptly afterwards, as in the fatal run.
    std::ofstream(gTracePath, std::ios::app) << line << "\n";
}

// The public fields become JSON keys under their own names, in the order of registration:
// {"level":3,"name":"ada","score":2.5}.
class SaveRecord final : public Managed::System::Object {
    ZORBEL_CLASS(SaveRecord, Managed::System::Object)
    int32_t level;
    Ref<String> name;
    float score;
};

// Start keeps and reads preferences, round-trips a record and loads scenes; Update throws once, at its third call.
class ServicesProbe final : public MonoBehaviour {
    ZORBEL_CLASS(ServicesProbe, MonoBehaviour)
    void Start()
    {
        // With nothing stored yet the count reads as 0 and the name falls back to "none". A second
        // run with the same home folder reads 1 and "zorbel".
        const int32_t runs = PlayerPrefs::GetInt(String::FromUtf8("probe.runs"));
        Trace("runs " + std::to_string(runs) + " name " + PlayerPrefs::GetString(String::FromUtf8("probe.name"), String::FromUtf8("none"))->ToUtf8());
        PlayerPrefs::SetInt(String::FromUtf8("probe.runs"), runs + 1);
        PlayerPrefs::SetString(String::FromUtf8("probe.name"), String::FromUtf8("zorbel"));

        Ref<SaveRecord> record = zorbel::New<SaveRecord>();
        record->level = 3;
        record->name = String::FromUtf8("ada");
        record->score = 2.5f;
        Ref<String> text = JsonUtility::ToJson(record);
        Trace("json " + text->ToUtf8());
        Ref<SaveRecord> back = JsonUtility::FromJson<SaveRecord>(text);
        // std::to_string prints a float with six decimals, so 2.5 shows up in the trace as
        // 2.500000.
        Trace("back " + std::to_string(back->level) + " " + back->name->ToUtf8() + " " + std::to_string(back->score));

        // Returning true agrees to the quit, so the quitting action set next gets its turn as
        // well.
        Application::wantsToQuit = Managed::System::Func<bool>::FromLambda([] {
            Trace("asked to quit");
            return true;
        });
        Application::quitting = Managed::System::Action<>::FromLambda([] { Trace("quitting"); });
        // LoadScene(0) below replaces the current scene along with its objects. The probe has to
        // outlive that, or its Update calls would stop before the exception and the second load.
        Object::DontDestroyOnLoad(get_gameObject());
        // Added before any load starts, so it hears both: mode 0 from LoadScene here and mode 1
        // from the additive load in Update.
        SceneManagement::SceneManager::add_sceneLoaded(SceneManagement::SceneManager::SceneLoadedHandler::FromLambda(
            [](SceneManagement::Scene scene, SceneManagement::LoadSceneMode mode) {
                Trace("loaded build index " + std::to_string(scene.get_buildIndex()) + " mode " + std::to_string(static_cast<int>(mode)));
            }));
        // Build index 1 is refused, which shows as a scene with handle 0 and not as an exception;
        // Start goes on to the next load.
        const SceneManagement::Scene refused = SceneManagement::SceneManager::LoadScene(1);
        Trace("refused handle " + std::to_string(refused.m_Handle));
        SceneManagement::Scene loading = SceneManagement::SceneManager::LoadScene(0);
        Trace("loading build index " + std::to_string(loading.get_buildIndex()));
    }
    void Update()
    {
        // Counting comes before the throw, so the frame after it sees 4 and the exception is
        // raised just once.
        ++updates;
        // Traced ahead of the throw, so "update 3" is written in each run, whereas "update 4"
        // appears only if the player survives the exception.
        Trace("update " + std::to_string(updates));
        if (updates == 3)
            zorbel::RaiseInvalidOperation("probe failure");
        // The load waits until two calls after the throw, so its "completed" line also shows that
        // scripts keep working after a logged exception.
        if (updates == 5)
        {
            Ref<AsyncOperation> load = SceneManagement::SceneManager::LoadSceneAsync(0, SceneManagement::LoadSceneMode::Additive);
            load->completionCallback = Managed::System::Action<Ref<AsyncOperation>>::FromLambda([](Ref<AsyncOperation>) {
                Trace("completed");
            });
        }
    }

    int32_t updates;
};

ZORBEL_CLASS_BEGIN(SaveRecord, "EngineServicesRunTests", "SaveRecord", EngineServicesRunImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(level, zorbel::kPublic)
    ZORBEL_FIELD(name, zorbel::kPublic)
    ZORBEL_FIELD(score, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ServicesProbe, "EngineServicesRunTests", "ServicesProbe", EngineServicesRunImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_FIELD(updates, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillEngineServicesRunImage(zorbel::ImageBuilder& b)
{
    b.Add<SaveRecord>();
    b.Add<ServicesProbe>();
}

// Puts the probe on a new object at the first presented frame.
class ProbeStarter final : public host::framesink::FrameConsumer
{
public:
    // Used as a hook into the running player: the frame sink asks about a frame once the engine is
    // up, so objects can be created here. Answering false declines the frame, which is why Receive
    // has nothing to do.
    bool WantsFrame(int, uint64_t) const override
    {
        if (!m_Started)
        {
            // Set before the object is made, so that a further call can't add a second probe.
            m_Started = true;
            Ref<GameObject> holder = zorbel::New<GameObject>(String::FromUtf8("Probe"));
            holder->AddComponent<ServicesProbe>();
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    // Mutable because WantsFrame is const, yet has to remember that the probe exists.
    mutable bool m_Started = false;
};

}  // namespace EngineServicesRunScripts

namespace
{
using EngineServicesRunScripts::Trace;

// Does not return: it ends the process, so it may be called only in a child such as EXPECT_EXIT
// makes. The trace path, the image and the frame consumer it sets are global and vanish with that
// child.
void RunPlayer(const std::string& app, const std::string& home, const std::string& trace, bool fatalExceptions)
{
    EngineServicesRunScripts::gTracePath = trace;
    // Has to be in place before the player starts. With false, an exception in a script is logged
    // and the following frames run.
    FatalExceptionFlagOverride exceptions(fatalExceptions);
    zorbel::RegisterImage(&EngineServicesRunScripts::EngineServicesRunImage, &EngineServicesRunScripts::FillEngineServicesRunImage);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<EngineServicesRunScripts::ProbeStarter>());
    orvan::test::LogCapture log(orvan::test::ConsoleCapture::Ignore);
    const int status = RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-home", home, "--host-device", "ci-small",
                                          "--host-frames", "200"});
    // The captured log lives in the child's memory, so its errors and exceptions are copied to the
    // trace file, the one place where the parent looks for them. A run ended by a fatal exception
    // does not get this far.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Exception || entry.type == LogType_Error)
            Trace(std::string(entry.type == LogType_Exception ? "exception " : "error ") + entry.message + " | " +
                  (entry.stackTrace.find("ServicesProbe") != std::string::npos ? "trace names the script" : "trace: " + entry.stackTrace));
    // Passes the launcher's status to the parent and skips destructors and exit handlers, so
    // nothing of the test program inherited by the child is torn down here.
    std::_Exit(status);
}

// A file that can't be opened gives an empty list, so a child that never wrote its trace fails the
// checks for expected lines.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Compares whole lines, so "update 3" is not satisfied by "update 30".
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& each : lines)
        if (each == line)
            return true;
    return false;
}

TEST(EngineServicesRun, PreferencesOutliveTheRunAndAnExceptionInUpdateIsLoggedWithItsTrace)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    // The paths are in single quotes for the shell, which keeps spaces in them intact. The tool's
    // normal output is dropped, while its errors stay visible.
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' boot '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string home = (folder / "home").string();
    // The three runs share this home folder, so preferences carry over, but each has its own trace
    // file.
    std::filesystem::create_directories(home);

    const std::string first = (folder / "first.txt").string();
    // Exit code 0 is expected although Update throws, because the fatal flag is cleared. The empty
    // pattern accepts whatever the child prints.
    EXPECT_EXIT(RunPlayer(app, home, first, false), ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> run = Lines(first);
    EXPECT_TRUE(Has(run, "runs 0 name none"));
    EXPECT_TRUE(Has(run, "json {\"level\":3,\"name\":\"ada\",\"score\":2.5}"));
    EXPECT_TRUE(Has(run, "back 3 ada 2.500000"));
    EXPECT_TRUE(Has(run, "refused handle 0"));
    EXPECT_TRUE(Has(run, "loading build index 0"));
    EXPECT_TRUE(Has(run, "loaded build index 0 mode 0"));
    EXPECT_TRUE(Has(run, "update 3"));
    EXPECT_TRUE(Has(run, "update 4"));
    EXPECT_TRUE(Has(run, "completed"));
    EXPECT_TRUE(Has(run, "asked to quit"));
    EXPECT_TRUE(Has(run, "quitting"));
    EXPECT_TRUE(Has(run, "loaded build index 0 mode 1"));
    // The part before the bar is the logged message; the part after it is RunPlayer's note that
    // the stack trace contains "ServicesProbe".
    EXPECT_TRUE(Has(run, "exception InvalidOperationException: probe failure | trace names the script"));

    // The preferences are in the host's property list, and the second run reads them back.
    std::string plist;
    // The search covers the whole home folder and joins all the property lists, so the test does
    // not depend on where the host puts them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().extension() == ".plist")
            plist += FileText(entry.path());
    EXPECT_NE(plist.find("probe.runs"), std::string::npos) << plist;
    EXPECT_NE(plist.find("zorbel"), std::string::npos) << plist;

    const std::string second = (folder / "second.txt").string();
    EXPECT_EXIT(RunPlayer(app, home, second, false), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Has(Lines(second), "runs 1 name zorbel"));

    // As built: the exception is logged with its trace, then the unhandled-exception report ends the run.
    const std::string fatal = (folder / "fatal.txt").string();
    // Any end but a normal exit with code 0 is accepted, a signal included. The child's log copy
    // is not reached in this run, so the message and the first trace line are matched in its error
    // output instead.
    EXPECT_EXIT(RunPlayer(app, home, fatal, kFatalExceptionFlag),
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
        "InvalidOperationException: probe failure\n  at EngineServicesRunTests.ServicesProbe.Update");
    const std::vector<std::string> fatalRun = Lines(fatal);
    EXPECT_TRUE(Has(fatalRun, "update 3"));
    // The missing fourth update shows that the run ended in the frame of the exception and not
    // somewhere later.
    EXPECT_FALSE(Has(fatalRun, "update 4"));
}
}  // namespace
