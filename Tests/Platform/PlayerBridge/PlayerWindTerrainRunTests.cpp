// The wind and terrain records the engine keeps from start-up to shutdown, seen in a real player run: the player
// runs as the program runs it (the launcher with the player's own entry) on stage particles, in a child process
// that counts the memory of both labels from before the start to after the run's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Terrain/TerrainRenderingSupport.h"
#include "Runtime/Terrain/TreeWindManager.h"
#include "Runtime/Wind/WindManager.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// What the first presented frame finds made, one "name value" line each.
std::string StartUpRecords()
{
    std::ostringstream out;
    out << "wind-manager " << (GetWindManager() != nullptr ? "set" : "none") << "\n";
    // A pool that was not made still gets a line, so the expected text shows which of the three is
    // absent by its position.
    for (const FixedBlockAllocator* pool : {GetQuadTreeNodeRendererPool(), GetQuadTreeBatchedNodeRendererPool(), GetSpeedTreeLocalWindPool()})
    {
        if (pool == nullptr)
            out << "pool none\n";
        else
            out << "pool " << pool->GetName() << " " << pool->GetBlockSize() << "\n";
    }
    out << "tree-wind-manager " << (GetTreeWindManager() != nullptr ? "made" : "none") << "\n";
    return out.str();
}

// Writes the start-up records once, the first time the sink asks about a frame, and takes no
// frames. By then the engine has started but has not begun to shut down, which is the state
// start.txt is meant to hold.
class StartUpProbe final : public host::framesink::FrameConsumer
{
public:
    explicit StartUpProbe(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        if (!m_Written)
        {
            std::ofstream(m_Path) << StartUpRecords();
            m_Written = true;
        }
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    std::string m_Path;
    // Mutable because WantsFrame is const. Without the flag, each later frame would truncate and
    // rewrite the file.
    mutable bool m_Written = false;
};

void RunParticlesStage(const std::string& app, const std::string& folder)
{
    std::fflush(stdout);
    int status = 0;
    {
        // Built before the launcher call so that blocks made during start-up are counted, and for
        // all threads, not just this one. The braces end its life before std::_Exit, which would
        // skip its destructor.
        orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
        host::framesink::HostFrameSink().AddConsumer(std::make_shared<StartUpProbe>(folder + "/start.txt"));
        status = RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "10", "--host-seed", "1"});
        // Runs after the launcher has returned, so the managers should be gone and the live counts
        // show what the shutdown left behind.
        std::ofstream(folder + "/exit.txt") << "wind-manager " << (GetWindManager() != nullptr ? "set" : "none") << "\n"
                                            << "tree-wind-manager " << (GetTreeWindManager() != nullptr ? "made" : "none") << "\n"
                                            << "terrain-made " << counter.Allocations(kMemTerrain) << "\n"
                                            << "terrain-live " << counter.LiveBlocks(kMemTerrain) << "\n"
                                            << "wind-made " << counter.Allocations(kMemWind) << "\n"
                                            << "wind-live " << counter.LiveBlocks(kMemWind) << "\n";
    }
    // Passes the launcher's result on as the exit code, which the parent requires to be 0.
    std::_Exit(status);
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened yields an empty string rather than an error, so callers need a
    // check that fails on empty text.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PlayerWindTerrainRun, TheParticlesStageStartsTheWindAndTerrainRecordsAndTheirMemoryIsBackAtExit)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' particles '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    EXPECT_EXIT(RunParticlesStage(app, folder.Path().string()), ::testing::ExitedWithCode(0), "");
    // The number after each name is what the pool's GetBlockSize reports, so a pool made with
    // another block size fails here.
    EXPECT_EQ(ReadText((folder / "start.txt").string()), "wind-manager set\n"
                                                         "pool QuadTreeNodeRenderer 296\n"
                                                         "pool QuadTreeBatchedNodeRenderer 352\n"
                                                         "pool SpeedTreeLocalWind 1904\n"
                                                         "tree-wind-manager made\n");
    const std::string exit = ReadText((folder / "exit.txt").string());
    // Matches both lines in one search, which relies on the child writing them next to each other
    // in this order.
    EXPECT_NE(exit.find("wind-manager none\ntree-wind-manager none\n"), std::string::npos) << exit;
    // Both labels were used by the run, and every block is back.
    EXPECT_EQ(exit.find("terrain-made 0\n"), std::string::npos) << exit;
    // Unlike the "made" searches, which look for text that must be absent, this one needs its line
    // to exist, so an empty exit.txt fails here. The newline ends the number: a count of 10 writes
    // "terrain-live 10" and does not match.
    EXPECT_NE(exit.find("terrain-live 0\n"), std::string::npos) << exit;
    EXPECT_EQ(exit.find("wind-made 0\n"), std::string::npos) << exit;
    EXPECT_NE(exit.find("wind-live 0\n"), std::string::npos) << exit;
}
}
