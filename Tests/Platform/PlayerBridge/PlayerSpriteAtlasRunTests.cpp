// The player as it starts (in a child process), on the level stage: the sprite atlas seam is filled
// by the atlas module, the late-binding manager has its EarlyUpdate slot, and the sprite mask type
// has its node passes, shared stencil states and hidden material once graphics are up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/2D/Mask/SpriteMask.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tests/Support/TempFolder.h"

namespace sprite_atlas_player_run
{
constexpr int kAtlasFrames = 3;

class AtlasTrace final : public host::framesink::FrameConsumer
{
public:
    explicit AtlasTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        if (tick == kAtlasFrames)
            Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Record() const
    {
        std::ofstream out(m_Path, std::ios::app);
        const SpriteAtlasServices& services = GetSpriteAtlasServices();
        out << "services=" << (services.findAtlasForSprite != nullptr && services.getRenderData != nullptr && services.registerAtlas != nullptr)
            << "\n";
        out << "slot=" << (GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_SpriteAtlasManagerUpdate] != nullptr) << "\n";
        out << "mask-nodes=" << (GetRenderNodePreparation(9).mainThread == &PrepareSpriteMaskNodesMainThread) << "\n";
        out << "mask-states=" << (GetSpriteMaskIncrementState() != nullptr && GetSpriteMaskDecrementState() != nullptr) << "\n";
        out << "mask-material=" << (GetSpriteMaskMaterialID() != 0) << "\n";
    }

    std::string m_Path;
};

}

TEST(PlayerSpriteAtlasRun, TheLevelStartsWithTheAtlasManagerAndTheMaskTypeInPlace)
{
    const std::vector<std::string> lines = RunStageWithTrace<sprite_atlas_player_run::AtlasTrace>("level", sprite_atlas_player_run::kAtlasFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{"services=1", "slot=1", "mask-nodes=1", "mask-states=1", "mask-material=1"}));
}
