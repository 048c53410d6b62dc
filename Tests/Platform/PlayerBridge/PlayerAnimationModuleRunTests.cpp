// The animation module as the player starts it (in a child process), on the level stage: the binding registry is
// the animation interface, and the classes that register custom bindings at their start-up found it there, so the
// sprite-renderer (23), script-enabled (24), light (25), rect-transform (28) and camera (37) bindings are in it once the level runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/TempFolder.h"

namespace animation_module_run
{
constexpr int kFrames = 3;

class BindingTrace final : public host::framesink::FrameConsumer
{
public:
    explicit BindingTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        if (tick == kFrames)
            Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Record() const
    {
        std::ofstream out(m_Path, std::ios::app);
        AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
        out << "interface=" << (registry != nullptr && GetAnimationInterface() == registry) << "\n";
        for (int customType : {23, 24, 25, 28, 37})
            out << customType << "=" << (registry != nullptr && registry->GetCustomBinding(customType) != nullptr) << "\n";
    }

    std::string m_Path;
};

}

TEST(PlayerAnimationModuleRun, TheLevelStartsWithTheCustomBindingsInTheAnimationInterface)
{
    const std::vector<std::string> lines = RunStageWithTrace<animation_module_run::BindingTrace>("level", animation_module_run::kFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{"interface=1", "23=1", "24=1", "25=1", "28=1", "37=1"}));
}
