// The level's animation clips as the player loads them with the scene (in a child process): each is there by its
// name, the cells' run-time clips each sit in one block of their stored size, the legacy panel clips have none,
// "PanelIn" spans two seconds and the run-time "CellOn" samples the tool's scale curve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/TempFolder.h"

namespace level_clips_run
{
constexpr int kFrames = 3;

// The run-time clip's largest sample over a pass through the loop (the scale peak at half a second).
float LargestSample(const stridel::Clip& clip)
{
    stridel::memory::HeapAllocator heap(kMemTempAlloc);
    stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(clip, heap);
    stridel::ClipSampleBuffer* buffer = stridel::CreateClipSampleBuffer(clip, heap);
    float largest = 0.0f;
    stridel::SampleClipCurves(clip, 0.5f, *cache, *buffer);
    for (uint32_t i = 0; i < buffer->count; ++i)
        largest = std::max(largest, buffer->values[i]);
    stridel::DestroyClipSampleBuffer(buffer, heap);
    stridel::DestroyClipSampleCache(cache, heap);
    return largest;
}

class ClipTrace final : public host::framesink::FrameConsumer
{
public:
    explicit ClipTrace(std::string path) : m_Path(std::move(path)) {}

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
        dynamic_array<Object*> clips(kMemTempAlloc);
        CollectLiveObjectsOfType(AnimationClip::GetClassTypeStatic(), clips, true);
        for (Object* object : clips)
        {
            auto* clip = static_cast<AnimationClip*>(object);
            const stridel::ClipMuscleConstant* runtime = clip->GetRuntimeClip();
            const auto* block = clip->GetClipAllocator().GetFirstBlock();
            const bool oneBlock = block != nullptr && block->next == nullptr && block->capacity == clip->GetMuscleClipSize();
            const ClipRange range = clip->GetRange();
            out << clip->GetName() << " legacy=" << clip->IsLegacy() << " runtime=" << (runtime != nullptr) << " oneBlock=" << oneBlock
                << " range=" << range.start << ":" << range.stop;
            if (runtime != nullptr && std::string(clip->GetName()) == "CellOn")
                out << " peak=" << LargestSample(*runtime->m_Clip);
            out << "\n";
        }
    }

    std::string m_Path;
};

}

TEST(PlayerLevelClipsRun, TheLevelsClipsLoadWithTheirRuntimeClipsInOneBlock)
{
    const std::vector<std::string> lines = RunStageWithTrace<level_clips_run::ClipTrace>("level", level_clips_run::kFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CellOff legacy=0 runtime=1 oneBlock=1 range=0:1",
                         "CellOn legacy=0 runtime=1 oneBlock=1 range=0:1 peak=1.15",
                         "PanelIn legacy=1 runtime=0 oneBlock=0 range=0:2",
                         "PanelOut legacy=1 runtime=0 oneBlock=0 range=0:1",
                         "LabelIn legacy=1 runtime=0 oneBlock=0 range=0:0.4",
                         "LabelOut legacy=1 runtime=0 oneBlock=0 range=0:0.4",
                         "StickFigureBend legacy=0 runtime=1 oneBlock=1 range=0:2",
                     }));
}
