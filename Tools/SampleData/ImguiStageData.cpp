/*
 * Builds the imgui stage's data by adding one probe script to the camera-sprite scene's main
 * camera, and writes the matching input script as one JSON object per line after a comment line.
 * Both sides rely on the header's constants, so the frames and points of the play are changed
 * there.
 */
#include "Tools/SampleData/ImguiStageData.h"

#include <cstdio>
#include <optional>

#include "Game/Stages/GuiEventProbe.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
// The optional stays empty until the hook hands it to AddMainCameraScripts; it lives here because
// the hook holds it by reference.
DataFiles MakeImguiStageData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(session, [&scripting](SampleFileBuilder& scene) {
        return AddMainCameraScripts(scripting, scene, "imgui", kImguiScriptAssetLocalID, [](GameObject& camera, LevelScripts& scripts) {
            return scripts.Add(camera, kImguiProbeLocalID, Game::GuiEventProbe::StaticClass()) != nullptr;
        });
    });
}

namespace
{
// A touch at the point, lifted two frames later.
std::string Tap(uint64_t frame, double x, double y)
{
    // The two lines take about 170 characters with the points used here; snprintf would cut off
    // anything beyond the buffer.
    char tap[256];
    std::snprintf(tap, sizeof tap,
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":%.1f,\"y\":%.1f}]}\n"
        "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":%.1f,\"y\":%.1f}]}\n",
        static_cast<unsigned long long>(frame), x, y, static_cast<unsigned long long>(frame + 2), x, y);
    return tap;
}
}

// Events are appended in rising frame order, so a new step belongs at its frame's place.
std::string ImguiInputScript()
{
    std::string script = "# The imgui stage's play: a tap, then the letter a, Tab and Shift+Tab; then Add twice, the password field,"
                         " the toggle, the window's field and its Clear button.\n";
    // The typed text is inserted unescaped, so it must hold no quotes or backslashes.
    auto text = [](uint64_t frame, const char* typed) {
        return "{\"frame\":" + std::to_string(frame) + ",\"type\":\"text\",\"insert\":\"" + typed + "\"}\n";
    };
    script += Tap(kImguiTapFrame, kImguiTapX, kImguiTapY);
    script += "{\"frame\":" + std::to_string(kImguiTextFrame) + ",\"type\":\"text\",\"insert\":\"a\"}\n";
    script += "{\"frame\":" + std::to_string(kImguiTabFrame) + ",\"type\":\"key\",\"input\":\"tab\"}\n";
    script += "{\"frame\":" + std::to_string(kImguiShiftTabFrame) + ",\"type\":\"key\",\"input\":\"tab\",\"modifiers\":[\"shift\"]}\n";
    // The first tap at 36 lifts at 38, before the second begins at 40, so the two touches with the
    // same id never overlap.
    for (uint64_t frame : kImguiAddTapFrames)
        script += Tap(frame, kImguiAddTapX, kImguiAddTapY);
    script += Tap(kImguiPasswordTapFrame, kImguiPasswordTapX, kImguiPasswordTapY);
    script += text(kImguiPasswordTextFrame, kImguiPasswordText);
    script += Tap(kImguiToggleTapFrame, kImguiToggleTapX, kImguiToggleTapY);
    script += Tap(kImguiFieldTapFrame, kImguiFieldTapX, kImguiFieldTapY);
    script += text(kImguiFieldTextFrame, kImguiFieldText);
    script += Tap(kImguiClearTapFrame, kImguiClearTapX, kImguiClearTapY);
    return script;
}
}
