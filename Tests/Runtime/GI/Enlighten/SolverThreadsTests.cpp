#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Six systems, each linked to its own environment, solved on the engine's worker threads: the
// bytes written into the outputs, then a second solve after an input change.
std::vector<uint8_t> SolveWithWorkers(int32_t workers)
{
    orvan::test::LogCapture quiet;
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = CreateHLRTThreadGroup(workers);
    void* block = Geo::GeoAlloc(sizeof(Enlighten::UpdateManager), alignof(Enlighten::UpdateManager), "UpdateManager");
    auto* kit = new (block) Enlighten::UpdateManager(properties);
    constexpr int kSystems = 6;
    constexpr int32_t kSide = 3;
    std::vector<uint8_t> pixels(size_t(kSystems) * 2 * kSide * kSide * 4, 0xAB);
    std::vector<OrvanGPUTexture*> textures;
    for (int i = 0; i < kSystems; ++i)
    {
        Enlighten::InputWorkspace workspace;
        workspace.guid.bytes[0] = uint8_t(i + 1);
        Enlighten::RadSystemCore core;
        core.guid = workspace.guid;
        core.outputWidth = kSide;
        core.outputHeight = kSide;
        Enlighten::IGpuTexture* outputs[3] = {};
        for (int output = 0; output < 2; ++output)
        {
            OrvanGPUTextureUpdaterDesc desc;
            desc.kitFormat = GetKitOutputFormat(output, 22);
            desc.rowPitch = kSide * 4;
            desc.width = kSide;
            desc.height = kSide;
            desc.pixels = pixels.data() + (size_t(i) * 2 + size_t(output)) * kSide * kSide * 4;
            desc.outputIndex = output;
            textures.push_back(OrvanGPUTexture::Create(OrvanGPUTextureUpdater::Create(desc)));
            outputs[output] = textures.back();
        }
        Enlighten::BaseSystem* system = kit->AllocateSystem(&workspace, nullptr, 1);
        system->SetSolutionSpace(kit->AllocateSystemSolutionSpace(&core, outputs, Enlighten::kIrradianceOutputRGB9e5));
        kit->AddSystem(system);
        Geo::GeoGuid environment;
        environment.bytes[15] = uint8_t(i + 1);
        std::vector<float> faces(4 * 4 * 24);
        for (size_t f = 0; f < faces.size(); ++f)
            faces[f] = float(f % 7) * 0.1f + float(i) * 0.37f;
        kit->SetEnvironmentFaces(environment, 4, faces.data());
        kit->SetSystemEnvironment(workspace.guid, environment);
    }
    kit->RunUpdate();
    kit->RunUpdate();
    std::vector<uint8_t> result = pixels;
    kit->NotifyInputsChanged();
    kit->RunUpdate();
    kit->RunUpdate();
    result.insert(result.end(), pixels.begin(), pixels.end());
    kit->Release();
    for (OrvanGPUTexture* texture : textures)
        texture->Release();
    quiet.ConsoleText();
    return result;
}

TEST(SolverThreadsTest, OneAndTwoWorkersWriteTheSameBits)
{
    const int64_t liveBefore = Geo::GetLiveBlockCount();
    Enlighten::UpdateManager::SetLockstep(true);
    const std::vector<uint8_t> one = SolveWithWorkers(1);
    const std::vector<uint8_t> two = SolveWithWorkers(2);
    Enlighten::UpdateManager::SetLockstep(false);
    EXPECT_EQ(one, two);
    // Every system wrote its rectangle: nothing of the fill pattern is left.
    for (size_t i = 0; i < one.size(); i += 4)
        EXPECT_FALSE(one[i] == 0xAB && one[i + 1] == 0xAB && one[i + 2] == 0xAB && one[i + 3] == 0xAB) << i;
    EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
}
}
