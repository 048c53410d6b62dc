// The camera-sprite sample data through the whole player on the default device: the sprite
// material, its shader and the sprite are loaded with the global assets, the material's shared
// data is built on the sprite shader, and the missing-material placeholder exists from graphics
// start. The player runs as the program runs it, in a child process that writes what it saw each
// frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Starts the player inside a death-test child with a frame consumer attached, lets the consumer
// report on live engine objects, and compares the report in the parent. The consumer has to be on
// the host's frame sink before the launcher is called, because the child exits straight after the
// launcher returns. Whenever the sink asks about a frame, the consumer looks up the material and
// the sprite by name and appends one line to the trace file. The parent judges the run by the exit
// code and those lines.
template<class T>
T* FirstLiveNamed(const char* name)
{
    std::vector<Object*> objects;
    CollectLiveObjectsOfType(T::GetClassTypeStatic(), objects, true);
    // The list was collected for T's class type, which is what allows the static_cast. If names
    // repeat, the first in collection order wins.
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<T*>(object);
    return nullptr;
}

class MaterialTrace final : public host::framesink::FrameConsumer
{
public:
    explicit MaterialTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t) const override
    {
        // The hook is const but Record is not; the cast is valid because make_shared creates a
        // non-const object. Returning false turns the frame down, so the hook serves purely as a
        // per-frame callback.
        const_cast<MaterialTrace*>(this)->Record();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Record()
    {
        std::ostringstream line;
        Material* material = FirstLiveNamed<Material>("Sample/SpriteMaterial");
        Sprite* sprite = FirstLiveNamed<Sprite>("Checker");
        line << "material=" << (material != nullptr);
        // Without a material these fields are left out, so the shorter line fails the comparison
        // too.
        if (material != nullptr)
        {
            Shader* shader = material->GetShader();
            line << " shader=" << (shader != nullptr ? shader->GetShaderName().c_str() : "none")
                 << " supported=" << (shader != nullptr && shader->IsSupported()) << " ready=" << material->IsSharedMaterialDataReady()
                 << " passes=" << material->GetPassCount();
        }
        line << " sprite=" << (sprite != nullptr);
        if (sprite != nullptr)
            line << " id=" << (sprite->GetSpriteID() != 0) << " ppu=" << sprite->m_PixelsToUnits;
        line << " placeholder=" << (GetMissingMaterial() != nullptr);
        // The temporary stream closes at the end of the statement, so the line is written before
        // std::_Exit, which runs no destructors.
        std::ofstream(m_Path, std::ios::app) << line.str() << "\n";
    }

    std::string m_Path;
};

void RunPlayer(const std::string& app, const std::string& trace)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<MaterialTrace>(trace));
    std::_Exit(RunPlayerLauncher({"orvan-player", "--host-bundle", app, "--host-frames", "2"}));
}
}

TEST(PlayerSampleMaterialRun, TheSampleMaterialAndSpriteAreLoadedAndBuiltOnTheSpriteShader)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const std::string trace = (folder / "trace.txt").string();
    EXPECT_EXIT(RunPlayer(app, trace), ::testing::ExitedWithCode(0), "");

    std::ifstream file(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Guards the loop below, which would pass on an empty trace.
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line, "material=1 shader=Sample/Sprite supported=1 ready=1 passes=1 sprite=1 id=1 ppu=4 placeholder=1");
}
