// The post-processing stack's steady state as the player runs stage postfx (in a child process): once temporal
// smoothing runs (from frame 9; two frames to warm up), frames 12 to 100 make no material, render texture or
// command buffer, and the managed heap grows by at most a small fixed amount a frame.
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
constexpr uint64_t kFirstTick = 12;
constexpr uint64_t kLastTick = 100;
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
        if (tick == kFirstTick || tick == kLastTick)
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
    ASSERT_EQ(lines.size(), 2u);
    const postfx_run::Counts first = postfx_run::Parse(lines[0]), last = postfx_run::Parse(lines[1]);
    EXPECT_EQ(first.tick, postfx_run::kFirstTick);
    EXPECT_EQ(last.tick, postfx_run::kLastTick);
    EXPECT_GT(first.materials, 0u);
    EXPECT_EQ(last.materials, first.materials);
    EXPECT_GT(first.textures, 0u) << "the history and the frame's temporaries";
    EXPECT_EQ(last.textures, first.textures);
    EXPECT_EQ(last.buffers, first.buffers);
    const size_t frames = postfx_run::kLastTick - postfx_run::kFirstTick;
    EXPECT_LE(last.managed - first.managed, frames * postfx_run::kManagedBytesPerFrame) << (last.managed - first.managed) / frames << " a frame";
}
