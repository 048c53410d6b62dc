// The cells' animator controller as the player loads it with the level (in a child process): "CellHighlight"
// holds its constant in the first block, of its stored size, its clip bindings are built once it is awake, its one
// state machine has the states "Off" and "On", and the table of strings names the bool parameter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/TempFolder.h"

namespace cell_controller_run
{
constexpr int kFrames = 3;

class ControllerTrace final : public host::framesink::FrameConsumer
{
public:
    explicit ControllerTrace(std::string path) : m_Path(std::move(path)) {}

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
        dynamic_array<Object*> controllers(kMemTempAlloc);
        CollectLiveObjectsOfType(AnimatorController::GetClassTypeStatic(), controllers, true);
        for (Object* object : controllers)
        {
            auto* controller = static_cast<AnimatorController*>(object);
            const stridel::ControllerConstant* constant = controller->GetControllerConstant(true);
            const auto* block = controller->GetAllocator().GetFirstBlock();
            // The bindings built after load chain blocks of their own behind the constant's.
            const auto address = reinterpret_cast<uintptr_t>(constant);
            const bool oneBlock = block != nullptr && block->capacity == controller->GetControllerSize() && address == block->dataStart;
            out << controller->GetName() << " constant=" << (constant != nullptr) << " oneBlock=" << oneBlock
                << " bindings=" << (controller->GetClipSetBindings() != nullptr) << " clips=" << controller->GetAnimationClipIDs().size();
            if (constant != nullptr && constant->m_StateMachineArray.m_Count == 1 && constant->m_Values.Get() != nullptr)
            {
                const stridel::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
                out << " states=";
                for (uint32_t i = 0; i < machine.m_StateConstantArray.m_Count; ++i)
                    out << (i == 0 ? "" : ",") << controller->StringFromID(machine.m_StateConstantArray[i]->m_NameID).c_str();
                if (constant->m_Values->m_Count != 0)
                {
                    const stridel::ValueConstant& parameter = constant->m_Values->m_ValueArray[0];
                    out << " parameter=" << controller->StringFromID(parameter.m_ID).c_str() << ":" << parameter.m_Type;
                }
            }
            out << "\n";
        }
    }

    std::string m_Path;
};

}

TEST(PlayerCellControllerRun, TheCellsControllerLoadsInOneBlockWithItsBindingsBuilt)
{
    const std::vector<std::string> lines = RunStageWithTrace<cell_controller_run::ControllerTrace>("level", cell_controller_run::kFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CellHighlight constant=1 oneBlock=1 bindings=1 clips=2 states=Off,On parameter=Highlighted:4",
                         "StickFigureControl constant=1 oneBlock=1 bindings=1 clips=1 states=Bend",
                     }));
}
