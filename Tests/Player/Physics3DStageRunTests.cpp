// Stage physics3d in the real player: 3D physics starts, the stage's script loads the second scene on frame 30,
// nothing says physics could not load and nothing logs an error; the captured frames show the ball falling and
// then resting on the ground where its sleep line says it is; the bodies' experiments (a kinematic paddle pushing a
// ball, an explosion, continuous detection, root motion, particles pushing a light ball, a body turned by the input
// script's up arrow) log positions that follow their rules and are drawn where they say; a ball on a world-anchored
// spring settles at its stretch, a spring struck by a falling ball breaks and is heard once, the tapped sphere hears
// its mouse messages; a trigger latch that switches its collider off in its enter handler is heard entering and never
// leaving, a sphere under a broken scale is reported once, particles inside a trigger sphere are recoloured by their
// script, a ball on a layer the ground ignores falls through it; two runs log the same and capture the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/Physics3DStageData.h"

namespace physics3d_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

using orvan::test::BoundsOf;
using orvan::test::ColourBounds;
using orvan::test::WithoutRunFacts;

// Where the stage's body probes logged their objects: name and scene frame to the position.
using ProbeLog = std::map<std::pair<std::string, int>, std::vector<double>>;

// The bodies' experiments by their logged positions: the paddle's sweep and the ball it pushed, the explosion's
// falloff, the continuous ball at its post and its plain twin through its own, the walker walking while it falls, the
// light ball pushed down by particles.
void ExpectTheBodiesFollowTheirRules(ProbeLog& at)
{
    namespace s = orvan::sample;
    const int before = s::kPhysics3DProbeEvery;
    const int after = s::kPhysics3DExplosionFrame + s::kPhysics3DProbeEvery;
    auto Logged = [&at](const std::string& name, int frame) -> std::vector<double>& { return at[std::make_pair(name, frame)]; };
    for (const char* name : {"Paddle", "Pushed", "BlastNear", "BlastMiddle", "BlastFar", "FastContinuous", "FastPlain", "Walker", "LightBall"})
        for (int frame : {before, after})
            ASSERT_EQ(Logged(name, frame).size(), 3u) << name << " frame " << frame;
    EXPECT_NEAR(Logged("Paddle", after)[0], s::kPhysics3DPaddle.position.x + s::kPhysics3DPaddleTravel, 0.01);
    EXPECT_GT(Logged("Pushed", after)[0], Logged("Paddle", after)[0] + s::kPhysics3DPaddle.radius + s::kPhysics3DPushed.radius - 0.01);
    EXPECT_GT(Logged("Pushed", after)[0], s::kPhysics3DPushed.position.x + 0.2);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Logged(s::kPhysics3DBlasted[i].name, before)[0], s::kPhysics3DBlasted[i].position.x, 0.005) << "before the explosion";
    const double nearMoved = s::kPhysics3DBlasted[0].position.x - Logged("BlastNear", after)[0];
    const double middleMoved = Logged("BlastMiddle", after)[0] - s::kPhysics3DBlasted[1].position.x;
    EXPECT_GT(middleMoved, 0.02);
    EXPECT_GT(nearMoved, middleMoved) << "the nearest moves furthest";
    EXPECT_NEAR(Logged("BlastFar", after)[0], s::kPhysics3DBlasted[2].position.x, 0.005) << "beyond the radius";
    EXPECT_NEAR(Logged("FastContinuous", before)[0], s::kPhysics3DPosts[0].position.x - s::kPhysics3DPosts[0].radius - s::kPhysics3DFastBalls[0].radius, 0.03);
    EXPECT_GT(Logged("FastPlain", before)[0], s::kPhysics3DPosts[1].position.x + 10.0);
    // A second of walking at about its speed, and a fall of about g t^2 / 2.
    EXPECT_NEAR(Logged("Walker", before)[0] - s::kPhysics3DWalker.position.x, s::kPhysics3DWalkSpeed, 0.15);
    EXPECT_NEAR(s::kPhysics3DWalker.position.y - Logged("Walker", before)[1], -0.5 * s::kPhysics3DStageGravityY, 0.3);
    // The particle stream falling on the light ball (no gravity of its own) pushed it down onto its ground within the
    // first second, where it rolls off to the right.
    EXPECT_LT(Logged("LightBall", before)[1], s::kPhysics3DLightBall.position.y - 0.2);
    EXPECT_GE(Logged("LightBall", before)[0], s::kPhysics3DLightBall.position.x);
}

// The joints by their log: the hanging ball asleep at its stretch below where it started (weight over spring), the
// struck swing's spring broken once with a force above its limit and the swing fallen since, and the tapped sphere's
// mouse messages, each once. Gives where the hanging ball fell asleep.
std::vector<double> ExpectTheJointsFollowTheirRules(const std::string& log, ProbeLog& at)
{
    namespace s = orvan::sample;
    std::vector<double> hanging;
    const std::regex sleeps(R"(PhysicsContactLogger: Hanging sleeps at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    std::smatch found;
    if (std::regex_search(log, found, sleeps))
        hanging = {std::stod(found[1]), std::stod(found[2]), std::stod(found[3])};
    EXPECT_EQ(hanging.size(), 3u) << "the hanging ball fell asleep";
    if (hanging.size() == 3u)
    {
        const double stretch = -s::kPhysics3DStageGravityY * s::kPhysics3DJointBallMass / s::kPhysics3DJointSpring;
        EXPECT_NEAR(hanging[0], s::kPhysics3DHanging.position.x, 0.005);
        EXPECT_NEAR(hanging[1], s::kPhysics3DHanging.position.y - stretch, 0.03);
    }
    auto count = [&log](const std::regex& pattern) { return std::distance(std::sregex_iterator(log.begin(), log.end(), pattern), std::sregex_iterator()); };
    const std::regex broke(R"(PhysicsContactLogger: (\w+) OnJointBreak force ([0-9.]+))");
    EXPECT_EQ(count(broke), 1);
    if (std::regex_search(log, found, broke))
    {
        EXPECT_EQ(found[1].str(), s::kPhysics3DSwing.name);
        EXPECT_GT(std::stod(found[2]), s::kPhysics3DSwingBreakForce);
    }
    const std::vector<double>& swing = at[std::make_pair(std::string(s::kPhysics3DSwing.name), 2 * s::kPhysics3DProbeEvery)];
    EXPECT_EQ(swing.size(), 3u);
    if (swing.size() == 3u)
    {
        EXPECT_LT(swing[1], s::kPhysics3DSwing.position.y - 2.0) << "fell once the spring broke";
    }
    EXPECT_EQ(count(std::regex("Mouse: ParticleGround down at frame")), 1);
    EXPECT_EQ(count(std::regex("Mouse: ParticleGround up as button at frame")), 1);
    return hanging;
}

// The collider rules by their log: the latch heard the ball once and switched its collider off, so neither side heard
// an exit; the sphere under the broken scale was reported with its path once; the tint stream's particles inside the
// tint gate were recoloured (the half second to the gate leaves a few of them as they were). Gives where the latch's
// ball fell asleep.
std::vector<double> ExpectTheColliderRulesHold(const std::string& log)
{
    namespace s = orvan::sample;
    auto count = [&log](const std::string& text) {
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("PhysicsContactLogger: Latch OnTriggerEnter LatchBall"), 1u);
    EXPECT_EQ(count("PhysicsContactLogger: LatchBall OnTriggerEnter Latch"), 1u);
    EXPECT_EQ(count("PhysicsContactLogger: Latch disables its collider"), 1u);
    EXPECT_EQ(count("PhysicsContactLogger: Latch OnTriggerExit"), 0u);
    EXPECT_EQ(count("PhysicsContactLogger: LatchBall OnTriggerExit"), 0u);
    EXPECT_EQ(count(std::string("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. "
                                "Scene hierarchy path \"") + s::kPhysics3DNanSpherePath + "\""),
        1u);
    std::smatch found;
    const std::regex tints(R"(ParticleTriggerTint: ParticleTintStream frame 90 tints (\d+) of (\d+))");
    EXPECT_TRUE(std::regex_search(log, found, tints));
    if (!found.empty())
    {
        const int tinted = std::stoi(found[1]), held = std::stoi(found[2]);
        EXPECT_GE(held, 28);
        EXPECT_GE(tinted, held - 7);
        EXPECT_LE(tinted, held - 3);
    }
    std::vector<double> latched;
    const std::regex sleeps(R"(PhysicsContactLogger: LatchBall sleeps at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    if (std::regex_search(log, found, sleeps))
        latched = {std::stod(found[1]), std::stod(found[2]), std::stod(found[3])};
    EXPECT_EQ(latched.size(), 3u) << "the latch's ball fell asleep";
    if (latched.size() == 3u)
    {
        EXPECT_NEAR(latched[0], s::kPhysics3DLatchBall.position.x, 0.005);
        EXPECT_NEAR(latched[1], s::kPhysics3DLatchFloor.position.y + s::kPhysics3DLatchFloor.radius + s::kPhysics3DLatchBall.radius, 0.02)
            << "on its floor";
    }
    return latched;
}

// The frames captured: just after the second scene loads, the ball above the trigger; the ball asleep on the
// ground, before the ground grows.
constexpr int kFallingFrame = 36;
constexpr int kRestingFrame = 140;
// Long after the experiments came to rest (the run's last frame).
constexpr int kSettledFrame = 200;
constexpr int kCaptures[] = {kFallingFrame, kRestingFrame, kSettledFrame};


TEST(Physics3DStageRun, TheSecondSceneLoadsOnFrameThirtyAndDrawsTheBallWhereItRestsAndTwoRunsMatch)
{
    namespace s = orvan::sample;
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "physics3d";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"physics3d", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::string logs[2];
    std::string captured[2][std::size(kCaptures)];
    const s::Physics3DStageSphere& ball = s::kPhysics3DStageSpheres[1];
    const s::Physics3DStageSphere& gate = s::kPhysics3DStageSpheres[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        const std::filesystem::path frames = folder.Path() / ("frames-" + std::to_string(run));
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", std::to_string(kSettledFrame), "--host-input", (app / "input.jsonl").string(), "--host-seed", "1",
                      "--host-capture", frames.string(), "--host-capture-frames",
                      std::to_string(kFallingFrame) + "," + std::to_string(kRestingFrame) + "," + std::to_string(kSettledFrame)},
                      log),
            0)
            << ReadWholeFile(log);
        logs[run] = ReadWholeFile(log);
        std::istringstream lines(logs[run]);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|Couldn't load physics|PxInitExtensions failed|PVD)");
        int loads = 0;
        const std::regex sleeps(R"(PhysicsContactLogger: Ball sleeps at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
        const std::regex probed(R"(PhysicsBodyProbe: (\w+) frame (\d+) at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
        const std::regex turned(R"(PhysicsBodyProbe: Spinner frame (\d+) at .* turned \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
        std::map<int, std::vector<double>> spins;
        ProbeLog probes;
        std::vector<double> rest;
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
            if (line.find("FrameSceneLoader: frame 30 loads scene 1") != std::string::npos)
                ++loads;
            std::smatch at;
            if (std::regex_search(line, at, sleeps))
                rest = {std::stod(at[1]), std::stod(at[2]), std::stod(at[3])};
            if (std::regex_search(line, at, turned))
                spins[std::stoi(at[1])] = {std::stod(at[2]), std::stod(at[3]), std::stod(at[4]), std::stod(at[5])};
            if (std::regex_search(line, at, probed))
                probes[std::make_pair(at[1].str(), std::stoi(at[2]))] = {std::stod(at[3]), std::stod(at[4]), std::stod(at[5])};
        }
        ExpectTheBodiesFollowTheirRules(probes);
        // The tap went through the camera's 3D physics raycaster to the sphere under it, once.
        size_t clicks = 0;
        for (size_t at = logs[run].find("PointerClickLogger: ParticleGround clicked"); at != std::string::npos;
             at = logs[run].find("PointerClickLogger: ParticleGround clicked", at + 1))
            ++clicks;
        EXPECT_EQ(clicks, 1u);
        // The gate sphere's trigger kills the stream's particles as they reach it: three seconds of ten a second living
        // three seconds would hold about 30; the half second to the gate leaves a few.
        std::smatch held;
        const std::regex holds(R"(ParticleCountProbe: ParticleGateStream frame 90 holds (\d+))");
        ASSERT_TRUE(std::regex_search(logs[run], held, holds));
        EXPECT_GT(std::stoi(held[1]), 0);
        EXPECT_LT(std::stoi(held[1]), 10);
        // The held up arrow turned the spinner about its own x through its TorqueByKeys script, and about nothing else.
        ASSERT_EQ(spins[s::kPhysics3DProbeEvery].size(), 4u);
        EXPECT_GT(std::fabs(spins[s::kPhysics3DProbeEvery][0]), 0.05);
        EXPECT_NEAR(spins[s::kPhysics3DProbeEvery][1], 0.0, 1e-3);
        EXPECT_NEAR(spins[s::kPhysics3DProbeEvery][2], 0.0, 1e-3);
        EXPECT_EQ(loads, 1) << logs[run];
        ASSERT_EQ(rest.size(), 3u) << "the ball fell asleep before frame " << kRestingFrame;
        const std::vector<double> hanging = ExpectTheJointsFollowTheirRules(logs[run], probes);
        ASSERT_EQ(hanging.size(), 3u);
        const std::vector<double> latched = ExpectTheColliderRulesHold(logs[run]);
        ASSERT_EQ(latched.size(), 3u);

        // The ball on the layer the ground ignores fell straight down through the whole ground.
        const s::Physics3DStageSphere& ground = s::kPhysics3DStageSpheres[0];
        double ghostY = s::kPhysics3DGhost.position.y;
        for (int frame = s::kPhysics3DProbeEvery; frame <= 5 * s::kPhysics3DProbeEvery; frame += s::kPhysics3DProbeEvery)
        {
            const std::vector<double>& logged = probes[std::make_pair(std::string(s::kPhysics3DGhost.name), frame)];
            ASSERT_EQ(logged.size(), 3u) << "the ghost at frame " << frame;
            EXPECT_NEAR(logged[0], s::kPhysics3DGhost.position.x, 0.005) << frame;
            EXPECT_LT(logged[1], ghostY) << frame;
            ghostY = logged[1];
        }
        EXPECT_LT(ghostY, ground.position.y - ground.radius - s::kPhysics3DGhost.radius);

        for (size_t i = 0; i < std::size(kCaptures); ++i)
            captured[run][i] = ReadWholeFile(frames / orvan::test::CapturedFrameName(kCaptures[i]));
        const orvan::test::RgbaFrame falling = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kFallingFrame));
        const orvan::test::RgbaFrame resting = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kRestingFrame));
        const orvan::test::RgbaFrame settled = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kSettledFrame));
        ASSERT_FALSE(settled.rgba.empty());
        ASSERT_FALSE(falling.rgba.empty());
        ASSERT_FALSE(resting.rgba.empty());
        // The second scene's camera: orthographic, centred on the origin.
        const double unit = resting.height / (2.0 * s::kPhysics3DStageCameraHalfHeight);
        auto column = [&](double x) { return resting.width / 2.0 + x * unit; };
        auto row = [&](double y) { return resting.height / 2.0 - y * unit; };

        // Asleep: the whole ball is drawn, one diameter wide and high, centred where its line says, on the ground.
        const ColourBounds atRest = BoundsOf(resting, ball.colour);
        ASSERT_GE(atRest.left, 0) << "the ball is drawn";
        EXPECT_NEAR(atRest.right + 1 - atRest.left, 2.0 * ball.radius * unit, 1.0);
        EXPECT_NEAR(atRest.bottom + 1 - atRest.top, 2.0 * ball.radius * unit, 1.0);
        EXPECT_NEAR(0.5 * (atRest.left + atRest.right + 1), column(rest[0]), 1.0);
        EXPECT_NEAR(0.5 * (atRest.top + atRest.bottom + 1), row(rest[1]), 1.0);
        const uint8_t* below = resting.At(uint32_t(column(rest[0])), uint32_t(row(rest[1] - ball.radius) + 2.0));
        EXPECT_TRUE(below[0] == s::kPhysics3DStageSpheres[0].colour[0] && below[1] == s::kPhysics3DStageSpheres[0].colour[1] &&
            below[2] == s::kPhysics3DStageSpheres[0].colour[2])
            << "the ground just below the ball";
        // The trigger sphere is drawn where it stands, above the resting ball.
        const ColourBounds trigger = BoundsOf(resting, gate.colour);
        ASSERT_GE(trigger.left, 0) << "the trigger is drawn";
        EXPECT_NEAR(0.5 * (trigger.top + trigger.bottom + 1), row(gate.position.y), 1.0);

        // The latch's ball is drawn asleep on its floor, where its line says. The tint colour is drawn nowhere above the
        // tint gate (particles not there yet keep theirs) and from where the gate's disc ends (it is drawn over the
        // particles inside it), within a frame's fall of about 0.1.
        const ColourBounds latchBall = BoundsOf(resting, s::kPhysics3DLatchBall.colour);
        ASSERT_GE(latchBall.left, 0) << "the latch's ball is drawn";
        EXPECT_NEAR(0.5 * (latchBall.left + latchBall.right + 1), column(latched[0]), 1.0);
        EXPECT_NEAR(0.5 * (latchBall.top + latchBall.bottom + 1), row(latched[1]), 1.0);
        EXPECT_NEAR(latchBall.bottom + 1 - latchBall.top, 2.0 * s::kPhysics3DLatchBall.radius * unit, 1.0);
        const ColourBounds tinted = BoundsOf(resting, s::kPhysics3DTint);
        ASSERT_GE(tinted.left, 0) << "recoloured particles are drawn";
        EXPECT_GE(tinted.top, row(s::kPhysics3DTintGate.position.y + s::kPhysics3DTintGate.radius) - 1.0);
        EXPECT_LE(tinted.top, row(s::kPhysics3DTintGate.position.y - s::kPhysics3DTintGate.radius) + 0.15 * unit);
        EXPECT_NEAR(0.5 * (tinted.left + tinted.right + 1), column(s::kPhysics3DTintStreamOrigin.x), 2.0);

        // Settled, the experiments are drawn where their probes last logged them (the walker and the plain twin are long
        // gone).
        const int last = s::kPhysics3DExplosionFrame + 3 * s::kPhysics3DProbeEvery;
        for (const s::Physics3DStageBody* body : {&s::kPhysics3DPushed, &s::kPhysics3DBlasted[0], &s::kPhysics3DBlasted[1],
                 &s::kPhysics3DBlasted[2], &s::kPhysics3DFastBalls[0]})
        {
            SCOPED_TRACE(body->name);
            const std::vector<double>& logged = probes[std::make_pair(std::string(body->name), last)];
            ASSERT_EQ(logged.size(), 3u);
            const ColourBounds drawn = BoundsOf(settled, body->colour);
            ASSERT_GE(drawn.left, 0) << "drawn";
            EXPECT_NEAR(0.5 * (drawn.left + drawn.right + 1), column(logged[0]), 1.0);
            EXPECT_NEAR(0.5 * (drawn.top + drawn.bottom + 1), row(logged[1]), 1.0);
            EXPECT_NEAR(drawn.bottom + 1 - drawn.top, 2.0 * body->radius * unit, 1.0);
        }

        // The hanging ball is drawn where it settled; the swing, its spring broken, has fallen out of view.
        const ColourBounds hung = BoundsOf(settled, s::kPhysics3DHanging.colour);
        ASSERT_GE(hung.left, 0) << "the hanging ball is drawn";
        EXPECT_NEAR(0.5 * (hung.left + hung.right + 1), column(hanging[0]), 1.0);
        EXPECT_NEAR(0.5 * (hung.top + hung.bottom + 1), row(hanging[1]), 1.0);
        EXPECT_NEAR(hung.bottom + 1 - hung.top, 2.0 * s::kPhysics3DHanging.radius * unit, 1.0);
        EXPECT_LT(BoundsOf(settled, s::kPhysics3DSwing.colour).left, 0) << "the swing is gone";

        // The ghost is drawn above the ground while it falls and is gone below it at rest.
        const ColourBounds ghostFalling = BoundsOf(falling, s::kPhysics3DGhost.colour);
        ASSERT_GE(ghostFalling.left, 0) << "the ghost is drawn";
        EXPECT_NEAR(0.5 * (ghostFalling.left + ghostFalling.right + 1), column(s::kPhysics3DGhost.position.x), 1.0);
        EXPECT_NEAR(ghostFalling.bottom + 1 - ghostFalling.top, 2.0 * s::kPhysics3DGhost.radius * unit, 1.0);
        EXPECT_LT(BoundsOf(resting, s::kPhysics3DGhost.colour).left, 0) << "the ghost fell out of view";

        // Falling: the ball is over the trigger, above where it comes to rest, and not yet through it.
        const ColourBounds inAir = BoundsOf(falling, ball.colour);
        ASSERT_GE(inAir.left, 0) << "the ball is drawn";
        EXPECT_NEAR(0.5 * (inAir.left + inAir.right + 1), column(ball.position.x), 1.0);
        EXPECT_LT(inAir.bottom, atRest.top);
        EXPECT_LT(0.5 * (inAir.top + inAir.bottom + 1), row(gate.position.y));
    }
    EXPECT_EQ(WithoutRunFacts(logs[0]), WithoutRunFacts(logs[1]));
    for (size_t i = 0; i < std::size(kCaptures); ++i)
        EXPECT_TRUE(!captured[0][i].empty() && captured[0][i] == captured[1][i]) << "frame " << kCaptures[i];
}
}
