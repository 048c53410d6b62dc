/*
 * Reads the index from the renderer afresh for each line, so a change between waking and the later
 * updates shows in the log.
 */
#include "Game/Stages/LightmapIndexLogger.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Renderers.h"

namespace Game {

// Needs a renderer on the same object.
void LightmapIndexLogger::Log(const char* when) {
    const int32_t index = GetComponent<Managed::OrvanEngine::Renderer>()->get_lightmapIndex();
    const std::string line = Prefix + get_gameObject()->get_name()->ToUtf8() + " " + when + " lightmap index " + std::to_string(index);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
}

void LightmapIndexLogger::Awake() { Log("awake"); }

void LightmapIndexLogger::Update() {
    // The count rises before the test, so the first update is frame 1: a lastFrame of 2 logs
    // frames 1 and 2, and 0 logs only the awake line.
    if (++frames > lastFrame) return;
    Log(("frame " + std::to_string(frames)).c_str());
}

ZORBEL_CLASS_BEGIN(LightmapIndexLogger, "", "LightmapIndexLogger", GameImage)
    ZORBEL_FIELD(lastFrame, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterLightmapIndexLogger(zorbel::ImageBuilder& b) {
    b.Add<LightmapIndexLogger>();
}

}  // namespace Game
