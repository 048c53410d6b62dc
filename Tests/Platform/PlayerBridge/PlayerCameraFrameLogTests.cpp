// One whole frame of the camera-sprite stage's camera, through the real player, on a device that
// records what it is asked to do: the clear, the camera events around the opaque and transparent
// lists and the image filters, the one sprite draw between events 16 and 17, and the camera's
// orthographic projection. The player runs in a child process that writes the second frame's log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TempFolder.h"

namespace
{
std::string g_LogPath;
// The program type of GLSL ES 3.00 sources.
constexpr int kGlslES3ProgramType = 4;
constexpr int kScreenWidth = 750;
constexpr int kScreenHeight = 1334;

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string MatrixText(const Matrix4x4f& matrix)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += (i == 0 ? "" : ",") + Number(matrix[i]);
    return text;
}

// The recording device as a GLES 3 back end, with the draw ranges, the projections and the camera
// events in its log; the second presented frame's calls go to the log file.
class FrameLogDevice final : public orvan::test::RecordingGfxDevice
{
public:
    FrameLogDevice()
    {
        m_Renderer = ApiKindGLES3;
        // The default profile's screen, as the shell's back buffer has it.
        for (RenderSurfaceBase* surface : {&m_Color, &m_Depth})
        {
            std::memset(static_cast<void*>(surface), 0, sizeof(RenderSurfaceBase));
            surface->width = surface->scaledWidth = kScreenWidth;
            surface->height = surface->scaledHeight = kScreenHeight;
            surface->samples = 1;
            surface->backBuffer = 1;
        }
        m_Color.colorSurface = 1;
        AdoptBackBufferSurfaces(&m_Color, &m_Depth);
    }

    void Note(const std::string& text) { Record(text); }

    void LoadProjectionMatrix(const Matrix4x4f& matrix) override
    {
        Record("Projection(" + MatrixText(matrix) + ")");
        RecordingGfxDevice::LoadProjectionMatrix(matrix);
    }
    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        for (int i = 0; i < rangeCount; ++i)
            Record("Draw(" + std::to_string(ranges[i].vertexCount) + " vertices," + std::to_string(ranges[i].indexCount) + " indices)");
        RecordingGfxDevice::DrawGeometry(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, declaration);
    }
    void PresentBackBuffer() override
    {
        RecordingGfxDevice::PresentBackBuffer();
        if (++m_Presented == 2)
        {
            std::ofstream file(g_LogPath);
            for (const std::string& call : Calls())
                file << call << "\n";
        }
        ClearCalls();
    }

private:
    RenderSurfaceBase m_Color;
    RenderSurfaceBase m_Depth;
    int m_Presented = 0;
};

FrameLogDevice* g_Device = nullptr;

GfxDevice* MakeFrameLogDevice(GraphicsApiKind)
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(FrameLogDevice), alignof(FrameLogDevice));
    g_Device = new (memory) FrameLogDevice();
    // The capabilities of a GLES 3.0 context, so the stage's shaders run as on the real device.
    NullGfxDevice::FillCaps(GetGraphicsCaps());
    GetGraphicsCaps().shaderCaps = GetLevelVersion(kGlesLevelES3).featureMask;
    GetGraphicsCaps().gles.supportedProgramTypes[0] = kGlslES3ProgramType;
    GetGraphicsCaps().gles.supportedProgramTypeCount = 1;
    return g_Device;
}

void RunPlayerOnTheRecordingDevice(const std::string& app)
{
    std::fflush(stdout);
    // The shell installs its back ends first; the device is swapped just before it is made.
    GetGlobalCallbacks().graphicsDeviceCreating.Register([] {
        GetGfxDeviceCreationHooks().createGfxDeviceGLES = &MakeFrameLogDevice;
        // No display surface is made without a GL context: the screen is the default profile's.
        GetCameraServices().getScreenSize = [](int& width, int& height) {
            width = kScreenWidth;
            height = kScreenHeight;
            return true;
        };
        // After the player's own camera services are installed, so the events reach the log.
        GetCameraRenderServices().executeCommandBuffers = [](Camera&, int event, ShaderPassContext&, RenderNodeQueue*) {
            if (g_Device != nullptr)
                g_Device->Note("Event(" + std::to_string(event) + ")");
        };
    });
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "3"}));
}

// The calls of the log that show the frame's drawing: clears, events, draws and projections.
std::vector<std::string> DrawingCalls(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> calls;
    for (std::string line; std::getline(file, line);)
        for (const char* kind : {"ClearTargets(", "Event(", "Draw(", "Projection("})
            if (line.rfind(kind, 0) == 0)
                calls.push_back(line);
    return calls;
}
}

TEST(PlayerCameraFrameLog, OneFrameOfTheSampleCameraClearsFiresItsEventsAndDrawsTheSpriteOnce)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    g_LogPath = (folder / "frame.txt").string();
    EXPECT_EXIT(RunPlayerOnTheRecordingDevice(app), ::testing::ExitedWithCode(0), "");

    const float a = float(kScreenWidth) / float(kScreenHeight);
    Matrix4x4f ortho;
    ortho.SetOrtho(-a, a, -1.0f, 1.0f, 0.3f, 1000.0f);
    const std::string projection = "Projection(" + MatrixText(ortho) + ")";
    // The camera's solid colour (64, 128, 191) / 255 over colour, depth and stencil; the render
    // setup loads the projection again after opaque objects and around the final image filters.
    const std::vector<std::string> expected = {
        projection,
        "ClearTargets(7,0.25098,0.501961,0.74902,1,1,0)",
        "Event(10)",
        "Event(11)",
        "Event(12)",
        projection,
        "Event(13)",
        projection,
        "Event(16)",
        "Draw(4 vertices,6 indices)",
        "Event(17)",
        projection,
        "Event(18)",
        projection,
        "Event(19)",
        "Event(23)",
        "Event(24)",
        "Event(20)",
    };
    EXPECT_EQ(DrawingCalls(g_LogPath), expected);
}
