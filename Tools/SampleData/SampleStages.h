#pragma once
// The stages the sample-data tool writes, each a complete application folder:
//   boot            APP/Data with the boot data and its boot.config
//   boot-no-config  the same without boot.config
//   boot-wait-native-debugger, boot-wait-managed-debugger
//                   the boot data whose boot.config also asks start-up to wait for that debugger
//   boot-archive    the boot data's serialized files packed in APP/Data/data.orvan3d, boot.config
//                   beside it (the platform layer reads it before the archive is offered)
//   boot-negative   APP/<case>/Data for each folder that must not boot, and APP/manifest.tsv
//   boot-damaged    APP/<case>/Data for each folder with a damaged or missing first scene, and
//                   APP/manifest.tsv in the same form
//   camera-sprite   APP/Data with the boot data whose first scene holds the "Main Camera", the sprite shader and a ScriptMapper
//   camera-sprite-no-realtime-gi
//                   the same with realtime lightmaps off in the scene's lighting settings
//   gi              the camera-sprite scene with a floor and a wall lit by realtime GI from the wall's emissive strip
//                   (GIStageData.h)
//   level           APP/Data with the game's tags and a first scene holding the game root and its singletons, the
//                   level's bodies and mechanics; and APP/input.jsonl, the play the player runs it with
//   particle-kernels
//                   bands of particle systems for the modules the particles stage has no room for
//                   (ParticleKernelsData.h)
//   effects         the camera-sprite scene with sprites drawn through the sprite effects and their own shaders
//                   (EffectsData.h)
//   sprites, physics
//                   the measuring stages (MeasureStages.h): --count N sprites (--moving: moved every frame) or
//                   boxes dropped on a ground
//   script-rendering
//                   a camera script's texture blitted through its render texture (ScriptRenderingData.h)
//   image-effects   the camera-sprite scene with two image effects on its camera (ImageEffectsData.h)
//   command-buffers the camera-sprite scene inverted by a command buffer at its camera's last event (CommandBuffersData.h)
//   lighting        a perspective camera over a floor and two cubes, lit and shadowed by a directional light, a spot
//                   and a point light (plain: without shadows) (LightingData.h)
//   physics3d       the camera-sprite scene with the 3D physics settings and a second scene loaded on frame 30
//                   (Physics3DStageData.h)
//   imgui           the camera-sprite scene with a script logging its GUI events, and APP/input.jsonl (ImguiStageData.h)
//   video           the camera-sprite scene with a movie played into a sprite's texture, its sound to a source
//                   (VideoStageData.h)
//   all             each stage above in APP/<stage>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/MeasureStages.h"
#include "Tools/SampleData/SampleDataSession.h"

namespace orvan::sample
{
const std::vector<std::string>& SampleStageNames();

// Writes the stage; false, with the error logged, for an unknown stage or a failed write. The options shape the
// measuring stages; the others ignore them.
bool WriteSampleStage(SampleDataSession& session, const std::string& stage, const std::filesystem::path& appFolder,
    const StageOptions& options = {});

// The name the player looks for beside the loose files.
inline constexpr const char* kPlayerDataArchiveName = "data.orvan3d";
// The data files of the boot stage packed into the player data archive (boot.config excluded).
std::vector<uint8_t> PackPlayerDataArchive(const DataFiles& files);
}
