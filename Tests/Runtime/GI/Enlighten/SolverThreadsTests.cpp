/*
 * The test solves one fixed GI scene with one worker thread and again with two, and requires the
 * output bytes to be identical. SolveWithWorkers builds the kit's update manager with its systems,
 * environments, probe set and light, runs the updates, and returns the bytes of two solves one
 * after the other. The kit works on memory that the function owns, such as section bytes, pixels
 * and probe floats, so these outlive the kit's release. The test also checks that the outputs were
 * really written and that the geo allocator's live block count ends where it began.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitRadiosity.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"
#include "Tests/Kits/GIKit/KitTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A section over bytes the caller keeps.
void Section(Enlighten::KitBlock& block, std::vector<uint8_t>& bytes)
{
    // The block keeps a bare pointer and a length, so the vector must neither be resized nor
    // destroyed while the block's data is in use.
    block.sections[0].data = bytes.data();
    block.sections[0].length = uint32_t(bytes.size());
}

// Six systems of nine clusters (one a texel), each linked to its own environment and gathering
// from all of its clusters, lit by a point light, with a probe set gathering from every system,
// solved on the engine's worker threads: the bytes written into the outputs and the probes, then
// a second solve after an input change.
std::vector<uint8_t> SolveWithWorkers(int32_t workers)
{
    orvan::test::LogCapture quiet;
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = CreateHLRTThreadGroup(workers);
    // The manager is built in place in memory from the geo allocator. It is ended with Release,
    // not delete, and the live block check in the test covers this block too.
    void* block = Geo::GeoAlloc(sizeof(Enlighten::UpdateManager), alignof(Enlighten::UpdateManager), "UpdateManager");
    auto* kit = new (block) Enlighten::UpdateManager(properties);
    constexpr int kSystems = 6;
    constexpr int32_t kSide = 3;
    // There are 6 * 2 outputs of 3 x 3 texels at 4 bytes, 432 bytes in all. The 0xAB fill makes
    // texels that were never written recognisable.
    std::vector<uint8_t> pixels(size_t(kSystems) * 2 * kSide * kSide * 4, 0xAB);
    std::vector<OrvanGPUTexture*> textures;
    constexpr uint32_t kClusters = kSide * kSide;
    std::vector<std::vector<uint8_t>> sections;
    // Each system adds two sections and the probe set adds one, 13 in total. The workspace and
    // core objects below live for one loop pass, but the bytes they point to stay here until the
    // function returns.
    sections.reserve(kSystems * 2 + 1);
    Enlighten::ProbeRadiosity probes;
    probes.firstFactor = {0};
    for (int i = 0; i < kSystems; ++i)
    {
        Enlighten::InputWorkspace workspace;
        workspace.guid.bytes[0] = uint8_t(i + 1);
        Enlighten::RadSystemCore core;
        core.guid = workspace.guid;
        core.outputWidth = kSide;
        core.outputHeight = kSide;
        std::vector<Enlighten::InputCluster> clusters(kClusters);
        for (uint32_t c = 0; c < kClusters; ++c)
        {
            // The clusters form a 3 x 3 grid: cluster 5 gets x = 5 % 3 = 2 and z = 5 / 3 = 1, plus
            // a small shift for each system so that no two systems are alike.
            clusters[c].position[0] = float(c % kSide);
            clusters[c].position[2] = float(c / kSide) + 0.1f * float(i);
            clusters[c].albedo[0] = clusters[c].albedo[1] = 0.3f + 0.05f * float(c % 4);
            clusters[c].emission[2] = c == uint32_t(i) ? 1.7f : 0.0f;
            // The first member is an index into probes.systems, which is filled in the same loop
            // order, so factor index i and system i must stay in step.
            probes.factors.push_back({uint32_t(i), c, 0.021f * float(c + 1)});
        }
        const Enlighten::ClusterRadiosity radiosity = orvan::test::AllToAllRadiosity(
            kClusters, [](uint32_t c) { return 0.1f * float(c % 5); }, [](uint32_t c, uint32_t source) { return 0.013f * float((c + source) % 7); });
        sections.push_back(Enlighten::WriteInputClusters(clusters));
        Section(workspace, sections.back());
        sections.push_back(Enlighten::WriteClusterRadiosity(radiosity));
        Section(core, sections.back());
        probes.systems.push_back(workspace.guid);
        // Two of the three output slots are filled; the third stays null.
        Enlighten::IGpuTexture* outputs[3] = {};
        for (int output = 0; output < 2; ++output)
        {
            OrvanGPUTextureUpdaterDesc desc;
            desc.kitFormat = GetKitOutputFormat(output, 22);
            desc.rowPitch = kSide * 4;
            desc.width = kSide;
            desc.height = kSide;
            // Each output has its own 36 bytes. Output 1 of system 2 starts at (2 * 2 + 1) * 36 =
            // 180, so outputs written by different workers do not overlap.
            desc.pixels = pixels.data() + (size_t(i) * 2 + size_t(output)) * kSide * kSide * 4;
            desc.outputIndex = output;
            textures.push_back(OrvanGPUTexture::Create(OrvanGPUTextureUpdater::Create(desc)));
            outputs[output] = textures.back();
        }
        Enlighten::BaseSystem* system = kit->AllocateSystem(&workspace, nullptr, 1);
        system->SetSolutionSpace(kit->AllocateSystemSolutionSpace(&core, outputs, Enlighten::kIrradianceOutputRGB9e5));
        kit->AddSystem(system);
        // The environment's number goes into the last guid byte and the system's into the first,
        // so the two kinds of guid differ even for the same i.
        Geo::GeoGuid environment;
        environment.bytes[15] = uint8_t(i + 1);
        std::vector<float> faces(4 * 4 * 24);
        for (size_t f = 0; f < faces.size(); ++f)
            faces[f] = float(f % 7) * 0.1f + float(i) * 0.37f;
        kit->SetEnvironmentFaces(environment, 4, faces.data());
        kit->SetSystemEnvironment(workspace.guid, environment);
    }
    probes.skyVisibility = {0.5f};
    // firstFactor holds the start of the probe's factors and then their end: 0 and 6 * 9 = 54. The
    // end can be added only after the loop has pushed them all.
    probes.firstFactor.push_back(uint32_t(probes.factors.size()));
    Enlighten::RadProbeSetCore probeCore;
    probeCore.guid.bytes[0] = 0x70;
    probeCore.probeCount = 1;
    sections.push_back(Enlighten::WriteProbeRadiosity(probes));
    Section(probeCore, sections.back());
    // One probe takes 27 floats. They start at -1, so a probe that is never written fails the
    // test's check for a positive value.
    std::vector<float> probeOutput(27, -1.0f);
    kit->AddProbeSet(kit->AllocateProbeSet(&probeCore, 0, nullptr, 9, probeOutput.data(), probeOutput.size() * sizeof(float)));
    Enlighten::InputLight light;
    light.kind = Enlighten::kPointLight;
    light.position[0] = 1.0f;
    light.position[1] = 2.0f;
    light.color[0] = light.color[1] = light.color[2] = 3.0f;
    light.range = 10.0f;
    light.key.bytes[0] = 9;
    kit->UpdateLight(light);
    // Appends 432 pixel bytes and then 108 probe bytes, so one snapshot is 540 bytes. The test
    // relies on this order to find the probe.
    auto snapshot = [&](std::vector<uint8_t>& out) {
        out.insert(out.end(), pixels.begin(), pixels.end());
        const uint8_t* probe = reinterpret_cast<const uint8_t*>(probeOutput.data());
        out.insert(out.end(), probe, probe + probeOutput.size() * sizeof(float));
    };
    kit->RunUpdate();
    kit->RunUpdate();
    std::vector<uint8_t> result;
    snapshot(result);
    // Marking the inputs as changed makes the kit solve again, so the second snapshot also
    // compares a solve that starts from existing results.
    kit->NotifyInputsChanged();
    kit->RunUpdate();
    kit->RunUpdate();
    snapshot(result);
    // The kit goes first because its solution spaces were given these textures; the function's own
    // references are dropped after it.
    kit->Release();
    for (OrvanGPUTexture* texture : textures)
        texture->Release();
    quiet.ConsoleText();
    return result;
}

TEST(SolverThreadsTest, OneAndTwoWorkersWriteTheSameBits)
{
    const int64_t liveBefore = Geo::GetLiveBlockCount();
    // Lockstep is a static switch shared by all update managers, so it is turned off again once
    // both runs are done.
    Enlighten::UpdateManager::SetLockstep(true);
    const std::vector<uint8_t> one = SolveWithWorkers(1);
    const std::vector<uint8_t> two = SolveWithWorkers(2);
    Enlighten::UpdateManager::SetLockstep(false);
    // Whole byte arrays are compared because floating-point sums depend on the order of addition:
    // work split differently between threads could change the last bits.
    EXPECT_EQ(one, two);
    // Every system wrote its rectangle: nothing of the fill pattern is left; the probe gathered light.
    const size_t frame = one.size() / 2;
    float probeRed = 0.0f;
    // The first snapshot ends at byte 540, and its last 27 floats are the probe, so the value is
    // read at 540 - 108 = 432.
    std::memcpy(&probeRed, one.data() + frame - 27 * sizeof(float), sizeof(float));
    EXPECT_GT(probeRed, 0.0f);
    // A texel counts as unwritten only if all four of its bytes still hold the fill, since a
    // single 0xAB can occur in a real result.
    for (size_t i = 0; i + 4 <= frame - 27 * sizeof(float); i += 4)
        EXPECT_FALSE(one[i] == 0xAB && one[i + 1] == 0xAB && one[i + 2] == 0xAB && one[i + 3] == 0xAB) << i;
    EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
}
}
