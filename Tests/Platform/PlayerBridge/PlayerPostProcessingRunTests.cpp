// The post-processing stack's steady state as the player runs stage postfx (in a child process): while temporal
// smoothing runs (from frame 9; frames 17 to 20 as the sink counts them, after the profile blend has settled) and while the motion debug view re-records its
// command buffer every frame (from frame 26: 30 to 100), no material, render texture or command buffer is made, and
// the managed heap grows by at most a small fixed amount a frame.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"

namespace postfx_run
{
// Pairs of frames: the first and the last of each window.
constexpr uint64_t kWindows[][2] = {{17, 20}, {30, 100}};
constexpr int kFrames = 101;
// Managed bytes a frame may add: the player's other scripts and the engine's own managed work included.
constexpr size_t kManagedBytesPerFrame = 256;

template<class T>
size_t LiveCount()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(T::GetClassTypeStatic(), objects, false);
    return objects.size();
}

size_t AttachedCommandBuffers()
{
    size_t count = 0;
    dynamic_array<Object*> cameras(kMemTempAlloc);
    CollectLiveObjectsOfType(Camera::GetClassTypeStatic(), cameras, false);
    for (Object* object : cameras)
        for (int event = 0; event < kCameraEventCount; ++event)
            count += static_cast<Camera*>(object)->GetCommandBuffers(event).size();
    return count;
}

class SteadyStateTrace final : public host::framesink::FrameConsumer
{
public:
    explicit SteadyStateTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        bool wanted = false;
        for (const auto& window : kWindows)
            wanted = wanted || tick == window[0] || tick == window[1];
        if (wanted)
        {
            std::ofstream out(m_Path, std::ios::app);
            out << tick << " materials=" << LiveCount<Material>() << " textures=" << LiveCount<RenderTexture>()
                << " buffers=" << AttachedCommandBuffers() << " managed=" << GC_get_total_bytes() << "\n";
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
};

struct Counts
{
    uint64_t tick = 0;
    size_t materials = 0, textures = 0, buffers = 0, managed = 0;
};

Counts Parse(const std::string& line)
{
    Counts counts;
    std::sscanf(line.c_str(), "%lu materials=%zu textures=%zu buffers=%zu managed=%zu", &counts.tick, &counts.materials, &counts.textures,
        &counts.buffers, &counts.managed);
    return counts;
}
}

TEST(PlayerPostProcessingRun, TheStackMakesNothingNewFrameAfterFrameOnceWarm)
{
    const std::vector<std::string> lines = RunStageWithTrace<postfx_run::SteadyStateTrace>("postfx", postfx_run::kFrames);
    ASSERT_EQ(lines.size(), 2 * std::size(postfx_run::kWindows));
    for (size_t w = 0; w < std::size(postfx_run::kWindows); ++w)
    {
        const postfx_run::Counts first = postfx_run::Parse(lines[2 * w]), last = postfx_run::Parse(lines[2 * w + 1]);
        EXPECT_EQ(first.tick, postfx_run::kWindows[w][0]);
        EXPECT_EQ(last.tick, postfx_run::kWindows[w][1]);
        EXPECT_GT(first.materials, 0u);
        EXPECT_LE(last.materials, first.materials) << first.tick;
        EXPECT_GT(first.textures, 0u) << "the history or the view's temporaries";
        // The pool may let go of temporaries it no longer hands out; it makes none.
        EXPECT_LE(last.textures, first.textures) << first.tick;
        EXPECT_EQ(last.buffers, first.buffers) << first.tick;
        const size_t frames = last.tick - first.tick;
        EXPECT_LE(last.managed - first.managed, frames * postfx_run::kManagedBytesPerFrame)
            << first.tick << ": " << (last.managed - first.managed) / frames << " a frame";
    }
}
