// Ribbon and per-particle trail strips: vertex counts, blank ribbons, texture modes, split
// ribbons, and the live count of history-carrying particles.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Geometry/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"

namespace orvan::test
{
namespace
{
// One unlit trail vertex as the jobs write it: 12 bytes of position, 4 of colour, 8 of texture
// coordinates. Lit trails use a wider vertex and can't be read through this type.
struct TrailVertex
{
    float position[3];
    uint32_t color;
    float u, v;
};
// `Trails` copies raw bytes into this struct, so padding would shift every vertex after the first.
static_assert(sizeof(TrailVertex) == 24);

class ParticleTrailTest : public ParticleGeometryTest
{
protected:
    // Places particle i at x = i, so a position read back from the strip names the particle it
    // came from. With 10 particles, particle 0 has `lifePercent` 10 and particle 9 has 1, which
    // puts them along a ribbon in index order.
    ParticleSystem* Ribbons(size_t count, int ribbonCount)
    {
        std::vector<TestParticle> particles(count);
        for (size_t i = 0; i < count; ++i)
        {
            particles[i].position = Vector3f(float(i), 0.0f, -10.0f);
            // Older particles first along x: particle i is (count - i) units old.
            particles[i].lifePercent = float(count - i);
        }
        ParticleSystem* system = AddSystemWith("ribbon", particles);
        TrailModule& trail = system->modules->trail;
        trail.enabled = true;
        trail.mode = kTrailRibbon;
        trail.ribbonCount = ribbonCount;
        return system;
    }
    // Runs the batch and copies the whole reserved strip, blank vertices included. It assumes the
    // 24-byte unlit vertex.
    std::vector<TrailVertex> Trails(ParticleSystem&, TestParticleRenderer& r)
    {
        RunBatch({&r});
        std::vector<TrailVertex> out(r.draw.trailVertexCount);
        std::memcpy(out.data(), Bytes(r.draw.trailVertexBuffer, r.draw.trailVertexByteOffset), out.size() * sizeof(TrailVertex));
        return out;
    }
};

TEST_F(ParticleTrailTest, TenParticlesInThreeRibbonsFillTheirReservationExactly)
{
    ParticleSystem* system = Ribbons(10, 3);
    TestParticleRenderer r(&system->GetGameObject());
    // A ribbon of n points takes 2n + 2 vertices: two for each point, plus a copy of the first and
    // of the last. The copies give triangles without area, which lets separate ribbons share one
    // strip.
    const auto vertices = Trails(*system, r);
    ASSERT_EQ(vertices.size(), 26u);
    // Ribbons of 4, 3 and 3 points: 10 + 8 + 8 vertices; the first ribbon's first point is the
    // oldest particle (x = 0) and its first vertex is doubled.
    EXPECT_NEAR(vertices[0].position[0], 0.0f, 1e-4f);
    EXPECT_EQ(std::memcmp(&vertices[0], &vertices[1], sizeof(TrailVertex)), 0);
    EXPECT_EQ(std::memcmp(&vertices[8], &vertices[9], sizeof(TrailVertex)), 0);
    EXPECT_NEAR(vertices[8].position[0], 9.0f, 1e-4f) << "last point of ribbon 0 is particle 9";
    // Particles are dealt out in turn: ribbon 0 holds 0, 3, 6 and 9 in vertices 0 to 9, so vertex
    // 10 opens ribbon 1 with particle 1.
    EXPECT_NEAR(vertices[10].position[0], 1.0f, 1e-4f) << "ribbon 1 starts at particle 1";
}

TEST_F(ParticleTrailTest, ARibbonOfOnePointIsFourBlankVertices)
{
    ParticleSystem* system = Ribbons(1, 1);
    TestParticleRenderer r(&system->GetGameObject());
    const auto vertices = Trails(*system, r);
    // The usual 2n + 2 still applies for n = 1, but the four vertices are blank, as a single point
    // has no direction to build a strip along.
    ASSERT_EQ(vertices.size(), 4u);
    for (const TrailVertex& v : vertices)
    {
        EXPECT_EQ(v.position[0], 0.0f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.u, 0.0f);
    }
}

TEST_F(ParticleTrailTest, TextureModesGiveTheirUAlongTheRibbon)
{
    // The points are one unit apart, so modes 0 and 2 both divide the ribbon into quarters, while
    // modes 1 and 3 both advance by 1 for each point.
    const struct
    {
        int mode;
        float u[5];
    } cases[] = {{0, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}, {1, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}}, {2, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}, {3, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = Ribbons(5, 1);
        system->modules->trail.textureMode = c.mode;
        TestParticleRenderer r(&system->GetGameObject());
        const auto vertices = Trails(*system, r);
        ASSERT_EQ(vertices.size(), 12u);
        // Vertex 1 + 2i is the first vertex of point i (vertex 0 doubles the first).
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(vertices[1 + 2 * i].u, c.u[i], 1e-5f) << "mode " << c.mode << " point " << i;
    }
}

TEST_F(ParticleTrailTest, SplitRibbonsBreakAtGroupsAndLeaveTheRestOfTheDoubledReservationZero)
{
    ParticleSystem* system = Ribbons(6, 1);
    ParticleBuffer& b = *system->particles;
    // The group ids are switched on before the loop writes to them.
    b.EnableRibbonGroupId();
    for (uint32_t i = 0; i < 6; ++i)
        b.ribbonGroupId[i] = i < 3 ? 1u : 2u;
    system->modules->trail.splitSubEmitterRibbons = true;
    TestParticleRenderer r(&system->GetGameObject());
    // Particles 3 to 5, in group 2, fill vertices 0 to 7, and particles 0 to 2 fill 8 to 15. The
    // reservation would even hold six one-point ribbons at four vertices each, 24 in all.
    const auto vertices = Trails(*system, r);
    // Reserved (2 + 12) × 2 = 28; two ribbons of 3 points write 8 each.
    ASSERT_EQ(vertices.size(), 28u);
    EXPECT_NEAR(vertices[0].position[0], 3.0f, 1e-4f) << "group 2 sorts first";
    EXPECT_NEAR(vertices[8].position[0], 0.0f, 1e-4f) << "group 1 is its own ribbon";
    const TrailVertex zero{};
    // Vertices 16 to 27 must be zeroed, not left with old buffer contents: they are part of the
    // drawn count, and identical positions draw nothing.
    for (size_t i = 16; i < 28; ++i)
        EXPECT_EQ(std::memcmp(&vertices[i], &zero, sizeof(zero)), 0) << i;
}

TEST_F(ParticleTrailTest, PerParticleTrailsCountOnlyParticlesWithHistory)
{
    std::vector<TestParticle> particles(3);
    ParticleSystem* system = AddSystemWith("history", particles);
    ParticleBuffer& b = *system->particles;
    b.EnableTrailHistory();
    // The rings cover the buffer's capacity, not just its three live particles, with room for four
    // points each.
    b.trailHistory.Resize(b.GetCapacity(), 4);
    for (uint64_t i = 0; i < 3; ++i)
        b.trailHistory.ResetRing(i);
    // Particle 1 left two points behind.
    for (uint64_t j = 0; j < 2; ++j)
    {
        b.trailHistory.count[1] = j + 1;
        // Entry 0 is the oldest: x = -2 goes in first, then x = -1. The particle itself is at 0.
        b.trailHistory.Entry(1, j) = ParticleTrailPoint{-float(2 - j), 0.0f, 0.0f, 0.0f};
    }
    system->modules->trail.enabled = true;
    TestParticleRenderer r(&system->GetGameObject());
    const auto vertices = Trails(*system, r);
    // One strip of 3 points: 8 vertices, none for the particles without history.
    EXPECT_EQ(vertices.size(), 8u);
    // The strip runs from the live particle back through its history, 0, -1, -2, the reverse of
    // the order in which the entries were stored.
    EXPECT_NEAR(vertices[0].position[0], 0.0f, 1e-4f);
    EXPECT_NEAR(vertices[7].position[0], -2.0f, 1e-4f) << "the oldest history point ends the strip";
}

// The oldest of three or more points moves toward the next-oldest by the share of their time gap
// it has outlived its trail lifetime.
TEST_F(ParticleTrailTest, TheOldestPointSlidesTowardTheNextAsItAgesOut)
{
    struct Case
    {
        const char* name;
        float pastExpiry; // clock minus (oldest time + lifetime), in units of the 1 s gap
        // The gap runs from x = -2 to x = -1, so a quarter past expiry gives -2 + 0.25 = -1.75.
        // The share is held between 0 and 1: -0.5 leaves the point at -2, and 3.0 stops it at -1.
        float tailX;
    } cases[] = {{"not yet expired", -0.5f, -2.0f}, {"a quarter past", 0.25f, -1.75f}, {"past the next point", 3.0f, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TestParticle> particles(1);
        ParticleSystem* system = AddSystemWith(c.name, particles);
        ParticleBuffer& b = *system->particles;
        b.EnableTrailHistory();
        b.trailHistory.Resize(b.GetCapacity(), 4);
        b.trailHistory.ResetRing(0);
        b.trailHistory.count[0] = 2;
        b.trailHistory.Entry(0, 0) = ParticleTrailPoint{-2.0f, 0.0f, 0.0f, 1.0f};
        b.trailHistory.Entry(0, 1) = ParticleTrailPoint{-1.0f, 0.0f, 0.0f, 2.0f};
        TrailModule& trail = system->modules->trail;
        trail.enabled = true;
        // The oldest point's time is 1.0. Adding the lifetime the module itself reports keeps the
        // cases valid whatever that lifetime is.
        trail.clock = 1.0 + double(trail.PointLifetime(b, 0)) + double(c.pastExpiry);
        TestParticleRenderer r(&system->GetGameObject());
        const auto vertices = Trails(*system, r);
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_NEAR(vertices[7].position[0], c.tailX, 1e-4f);
        // Point i starts at vertex 1 + 2i, so vertex 3 belongs to the middle of the three points.
        EXPECT_NEAR(vertices[3].position[0], -1.0f, 1e-4f) << "the next-oldest point stays";
    }
}

TEST(TrailColorTest, ColoursMultiplyPerChannel)
{
    // White times white has to stay white; a plain shift by 8 in place of the division by 255
    // would give 254.
    EXPECT_EQ(MultiplyTrailColors(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(MultiplyTrailColors(0x80808080u, 0xFF000000u), 0x80000000u);
    // 100 × 127 / 255 is 49.8 and 50 is expected, so a truncated quotient would fail.
    EXPECT_EQ(MultiplyTrailColors(0x00000064u, 0x0000007Fu), 0x00000032u);
}
}
}

namespace orvan::test
{
namespace
{
TEST_F(ParticleTrailTest, LitTrailsCarryTheCameraBackAxisAndTheStripDirection)
{
    ParticleSystem* system = Ribbons(3, 1);
    system->modules->trail.generateLightingData = true;
    TestParticleRenderer r(&system->GetGameObject());
    // `Trails` is not used here because lit vertices are 52 bytes, not 24.
    RunBatch({&r});
    ASSERT_EQ(r.draw.trailVertexCount, 8u);
    EXPECT_EQ(r.draw.trailLighting, 1);
    const uint8_t* v = Bytes(r.draw.trailVertexBuffer, r.draw.trailVertexByteOffset);
    for (int i = 0; i < 8; ++i)
    {
        // The normal starts at byte 12 and the tangent at 24. The ribbon runs along +x, hence a
        // tangent x of 1, and the normal points along +z.
        const uint8_t* vertex = v + 52 * i;
        EXPECT_FLOAT_EQ(FloatAt(vertex, 20), 1.0f) << "normal z, vertex " << i;
        EXPECT_NEAR(FloatAt(vertex, 24), 1.0f, 1e-5f) << "tangent x, vertex " << i;
        EXPECT_FLOAT_EQ(FloatAt(vertex, 36), 1.0f) << "tangent w, vertex " << i;
    }
}
}
}
