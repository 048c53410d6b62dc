// The particles stage's "StreamParticles" on screen in the real player (in a child process, on the
// default GLES device over Mesa): 2 s in, each particle's quad shows in the stream's one colour at
// the screen point of its centre, the overlapping quads make one band along the screen's x that
// ends half a quad past the front particle, and the band is one quad high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tools/SampleData/ParticlesData.h"

namespace particle_stream_run
{
constexpr uint64_t kTick = 60;
// Two pixels inside and outside each edge: the rasteriser's edge rule decides the pixel on it.
constexpr float kEdgeMargin = 2.0f;

ParticleSystem* FindStream()
{
    ParticleSystem* stream = nullptr;
    ForEachLiveObjectOfType(
        ParticleSystem::GetClassTypeStatic(),
        [](Object* object, void* found) {
            auto* system = static_cast<ParticleSystem*>(object);
            if (system->GetGameObjectPtr() != nullptr && std::string(system->GetGameObject().GetName()) == "StreamParticles")
                *static_cast<ParticleSystem**>(found) = system;
        },
        &stream);
    return stream;
}

class StreamPixels final : public host::framesink::FrameConsumer
{
public:
    explicit StreamPixels(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override { return tick == kTick; }
    void Receive(const host::framesink::Frame& frame) override
    {
        std::ofstream out(m_Path, std::ios::app);
        ParticleSystem* stream = FindStream();
        if (stream == nullptr || stream->state == nullptr || GetAllCameras().empty() || frame.format != host::framesink::PixelFormat::Rgba8BottomUp)
        {
            out << "no stream, camera or frame\n";
            return;
        }
        const Camera& camera = *GetAllCameras()[0];
        const ParticleBuffer& particles = *stream->particles;
        const ColorRGBA32 colour(orvan::sample::kStreamParticlesColor);
        // Rows from the bottom, as the screen points count them.
        auto isStream = [&](float x, float y) {
            const int px = int(std::floor(x)), py = int(std::floor(y));
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height)
                return false;
            const uint8_t* p = frame.pixels.data() + (size_t(py) * size_t(frame.width) + size_t(px)) * 4;
            return p[0] == (colour.rgba & 0xFF) && p[1] == ((colour.rgba >> 8) & 0xFF) && p[2] == ((colour.rgba >> 16) & 0xFF);
        };
        const size_t count = particles.GetParticleCount();
        size_t seen = 0, inColour = 0;
        float frontX = -1e30f, rowY = 0.0f, halfSize = 0.0f;
        std::vector<float> inView;
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f world =
                stream->state->localToWorld.MultiplyPoint3(Vector3f(particles.position.x[i], particles.position.y[i], particles.position.z[i]));
            const Vector3f centre = camera.WorldToScreenPoint(world);
            const Vector3f edge = camera.WorldToScreenPoint(world + Vector3f(0.5f * particles.size.x[i], 0.0f, 0.0f));
            halfSize = edge.x - centre.x;
            rowY = centre.y;
            frontX = std::max(frontX, centre.x);
            if (centre.x - halfSize < 0.0f || centre.x + halfSize >= float(frame.width))
                continue;
            inView.push_back(centre.x);
            ++seen;
            inColour += isStream(centre.x, centre.y) ? 1 : 0;
        }
        out << "particles " << count << ", " << inColour << " of the " << seen << " in view in colour\n";
        if (seen == 0)
            return;
        // The band from the view's left edge to the front quad's far edge, along the particles' row.
        bool solid = true;
        for (float x = 0.5f; x < frontX + halfSize - kEdgeMargin; x += 1.0f)
            solid = solid && isStream(x, rowY);
        out << "band solid " << solid << ", ends at the front quad " << (!isStream(frontX + halfSize + kEdgeMargin, rowY)) << "\n";
        // Up and down from each particle in view: the stage draws other systems nearer the camera,
        // with random start values, over a few of the columns.
        size_t high = 0;
        for (float x : inView)
            high += isStream(x, rowY + halfSize - kEdgeMargin) && isStream(x, rowY - halfSize + kEdgeMargin) && !isStream(x, rowY + halfSize + kEdgeMargin) &&
                    !isStream(x, rowY - halfSize - kEdgeMargin)
                ? 1
                : 0;
        out << "one quad high at " << high << " of " << inView.size() << "\n";
    }

private:
    std::string m_Path;
};
}

TEST(PlayerParticleStreamRun, TheStreamsQuadsShowInItsColourAsOneBandAlongTheScreen)
{
    const std::vector<std::string> lines = RunStageWithTrace<particle_stream_run::StreamPixels>("particles", int(particle_stream_run::kTick) + 1);
    ASSERT_EQ(lines.size(), 3u);
    // Rate 10 for 2 s: about 20 particles, those whose quad lies wholly in view drawn.
    int count = 0, inColour = 0, seen = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "particles %d, %d of the %d in view in colour", &count, &inColour, &seen), 3) << lines[0];
    EXPECT_NEAR(count, 20, 1);
    EXPECT_GE(seen, 10);
    EXPECT_EQ(inColour, seen);
    EXPECT_EQ(lines[1], "band solid 1, ends at the front quad 1");
    int high = 0, columns = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "one quad high at %d of %d", &high, &columns), 2) << lines[2];
    EXPECT_EQ(columns, seen);
    EXPECT_GE(2 * high, columns);
}
