// The camera-sprite sample data through the whole player on the default device: the first scene's
// "Main Camera" is listed among all cameras and drawn on screen, with the orthographic projection
// of its half-height on the default 750 x 1334 screen; the scene's render settings, which name no
// spot cookie, take the built-in soft one. The player runs as the program runs it, in a
// child process that writes what it saw each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

namespace
{
// One line per presented frame: the camera count, the on-screen cameras by name, then the first
// on-screen camera's pixel rectangle and projection.
class CameraTrace final : public host::framesink::FrameConsumer
{
public:
    explicit CameraTrace(std::string path) : m_Path(std::move(path)) {}

    // The per-frame question serves as the hook: the trace line is written while answering it, and
    // the answer false declines the frame, so Receive has nothing to do. The method is const in
    // the interface while Record is not, hence the cast.
    bool WantsFrame(int, uint64_t) const override
    {
        const_cast<CameraTrace*>(this)->Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    // Builds the whole line in memory and appends it in one go at the end. The test compares
    // complete lines as text, so any change to the wording, order or separators here has to be
    // made in the expected string too.
    void Record()
    {
        std::ostringstream line;
        const CameraRegistry& registry = GetCameraRegistry();
        line << "all=" << GetAllCameras().size() << " onscreen=";
        Camera* first = nullptr;
        Camera* listed[8] = {};
        const int count = registry.GetAllCamerasImpl(listed, 8);
        // The first entries of the full list are taken as the on-screen cameras, as many as the
        // on-screen list holds, so the names are right only while the registry puts on-screen
        // cameras ahead of the others. The second bound keeps the loop within what was returned.
        for (int i = 0; i < int(registry.GetOnscreenCameras().size()) && i < count; ++i)
        {
            if (listed[i] == nullptr)
                continue;
            first = first != nullptr ? first : listed[i];
            line << listed[i]->GetGameObject().GetName() << ";";
        }
        if (first != nullptr)
        {
            const Rectf rect = first->GetPixelRect();
            line << " rect=" << rect.x << "," << rect.y << "," << rect.width << "," << rect.height << " projection=";
            char value[32];
            for (int i = 0; i < 16; ++i)
            {
                // Nine significant digits are enough to tell any two different floats apart, so
                // equal text means equal matrix elements. The trailing comma after the sixteenth
                // value is part of the format.
                std::snprintf(value, sizeof(value), "%.9g,", first->GetProjectionMatrix()[i]);
                line << value;
            }
        }
        // What scripts see through the registered camera calls.
        using Count = int32_t();
        using FillCameras = int32_t(zorbel::Object*);
        Count* const scriptCount = ZORBEL_ICALL(Count, "OrvanEngine.Camera::GetAllCamerasCount");
        FillCameras* const fill = ZORBEL_ICALL(FillCameras, "OrvanEngine.Camera::GetAllCamerasImpl");
        line << " scripts=" << scriptCount();
        try
        {
            // A null array is passed on purpose: the call is expected to throw, which ends the
            // line with "refused". Catching everything keeps the exception from unwinding into the
            // player's frame, and a call that returned would show up as "filled".
            fill(nullptr);
            line << " filled";
        }
        catch (...)
        {
            line << " refused";
        }
        // The temporary stream is closed at the end of this statement, so each line is written out
        // before the child leaves through _Exit, which runs no destructors. Append mode keeps the
        // lines of earlier frames.
        std::ofstream(m_Path, std::ios::app) << line.str() << "\n";
    }

    std::string m_Path;
};

// One line per presented frame: the render settings' spot cookie by name, size and format.
class SpotCookieTrace final : public host::framesink::FrameConsumer
{
public:
    explicit SpotCookieTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        std::ostringstream line;
        const RenderSettings* settings = GetRenderSettingsPtr();
        // Missing settings and a missing cookie both end up as null here, so either one gives a
        // "no cookie" line that fails the comparison instead of crashing the child.
        const Texture2D* cookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
        if (cookie == nullptr)
            line << "no cookie";
        else
            line << cookie->GetName() << " " << cookie->GetDataWidth() << "x" << cookie->GetDataHeight() << " format " << int(cookie->GetTextureFormat());
        std::ofstream(m_Path, std::ios::app) << line.str() << "\n";
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
};

// One line per presented frame: the shaders' time vectors as the camera's frame left them.
class ShaderTimeTrace final : public host::framesink::FrameConsumer
{
public:
    explicit ShaderTimeTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        std::ofstream file(m_Path, std::ios::app);
        // The default of six digits would lose low bits of the floats, and the test's
        // EXPECT_FLOAT_EQ checks allow a difference of just four units in the last place.
        file.precision(9);
        for (const char* name : {"_Time", "_SinTime", "_CosTime", "orvan_DeltaTime"})
        {
            int32_t index = -1;
            FindBuiltinVector(name, &index);
            // An unknown name leaves the index at -1 and writes four times -1 in place of a
            // vector. The line keeps its sixteen values, and a missing "_Time" still fails the
            // test because -1 is not greater than the previous frame's -1.
            const Vector4f v = index >= 0 ? GetGfxDeviceInstance().GetBuiltinParams().vectors[index] : Vector4f(-1, -1, -1, -1);
            file << v.x << " " << v.y << " " << v.z << " " << v.w << " ";
        }
        file << "\n";
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
};

// Doesn't return: the process ends with the launcher's result as its exit code, so it has to be
// called inside EXPECT_EXIT. The consumer is added there as well, which keeps it out of the
// parent's frame sink.
void RunPlayerOnCameraData(const std::string& app, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<CameraTrace>(trace));
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "3"}));
}

// A file that can't be opened gives an empty list, which the callers' size assertions turn into a
// failure.
std::vector<std::string> LogLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
}

TEST(PlayerCameraRun, TheMainCameraIsListedOnScreenWithItsOrthographicProjection)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    // The statement runs in a child process, so nothing it changes in memory reaches this test;
    // the trace file is what brings the results back.
    EXPECT_EXIT(RunPlayerOnCameraData(app, trace), ::testing::ExitedWithCode(0), "");

    const float a = 750.0f / 1334.0f;
    Matrix4x4f expected;
    // With a half-height of 1 the half-width is 750 / 1334, about 0.5622, so the horizontal scale
    // in the matrix is its inverse, about 1.7787, and the vertical scale is 1.
    expected.SetOrtho(-a, a, -1.0f, 1.0f, 0.3f, 1000.0f);
    std::ostringstream want;
    want << "all=1 onscreen=Main Camera; rect=0,0,750,1334 projection=";
    char value[32];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf(value, sizeof(value), "%.9g,", expected[i]);
        want << value;
    }
    want << " scripts=1 refused";
    const std::vector<std::string> lines = LogLines(trace);
    // Without this check an empty trace would pass, since the loop below would compare nothing.
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_EQ(line, want.str());
}

TEST(PlayerCameraRun, TheScenesRenderSettingsTakeTheBuiltInSoftSpotCookie)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    auto run = [&] {
        std::fflush(stdout);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<SpotCookieTrace>(trace));
        std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "2"}));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> lines = LogLines(trace);
    ASSERT_GE(lines.size(), 2u);
    // The name, the size and the format are checked together on every frame, so the cookie must
    // already be in place at the first one.
    for (const std::string& line : lines)
        EXPECT_EQ(line, "Soft 32x32 format " + std::to_string(int(kTexFormatAlpha8)));
}

TEST(PlayerCameraRun, TheShadersTimeAdvancesWithEveryCameraFrame)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    auto run = [&] {
        std::fflush(stdout);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<ShaderTimeTrace>(trace));
        std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "4"}));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    // One trace line read back, with the x, y, z and w of each vector at indices 0 to 3.
    struct FrameTimes
    {
        float time[4], sinTime[4], cosTime[4], delta[4];
    };
    std::vector<FrameTimes> frames;
    for (const std::string& line : LogLines(trace))
    {
        std::istringstream in(line);
        FrameTimes f{};
        // The order must match the list of names in ShaderTimeTrace, because the line holds bare
        // numbers without labels.
        for (float* v : {f.time, f.sinTime, f.cosTime, f.delta})
            in >> v[0] >> v[1] >> v[2] >> v[3];
        frames.push_back(f);
    }
    ASSERT_GE(frames.size(), 3u);
    // Starts at the second line because each check needs a predecessor; the first frame serves as
    // the baseline and its own values are not tested.
    for (size_t i = 1; i < frames.size(); ++i)
    {
        const FrameTimes& was = frames[i - 1];
        const FrameTimes& now = frames[i];
        const float t = now.time[1];
        // Each frame's vectors are this frame's: a frame's delta on from the last one.
        EXPECT_GT(t, was.time[1]) << i;
        // The tolerance is absolute because the difference of two rounded times carries their
        // rounding errors, which can be large relative to a short delta.
        EXPECT_NEAR(t - was.time[1], now.delta[0], 1e-4f) << i;
        // The other components are fixed multiples of the time in y. At t = 2, x is 0.1 and w is
        // 6, the last sine is sin(2) and the first cosine is cos(0.25).
        EXPECT_FLOAT_EQ(now.time[0], t * 0.05f);
        EXPECT_FLOAT_EQ(now.time[3], 3.0f * t);
        EXPECT_FLOAT_EQ(now.sinTime[3], std::sin(t));
        EXPECT_FLOAT_EQ(now.cosTime[0], std::cos(t / 8.0f));
        // The second component is the reciprocal of the first: a delta of 0.02 goes with 50, and
        // their product is 1. A zero delta would fail here.
        EXPECT_NEAR(now.delta[0] * now.delta[1], 1.0f, 1e-5f);
    }
}
