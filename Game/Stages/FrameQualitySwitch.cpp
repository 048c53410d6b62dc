/*
 * Counts its updates and, on the one that matches switchFrame, logs and then sets the quality
 * level.
 */
#include "Game/Stages/FrameQualitySwitch.h"

#include <cstdio>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"

namespace Game {

void FrameQualitySwitch::Update() {
    // The first update counts as frame 1. Once the count has passed switchFrame this test returns
    // on each later update, so the switch is made once.
    if (++frames != switchFrame) return;
    char line[96];
    std::snprintf(line, sizeof line, "%sframe %d sets quality level %d", Prefix, frames, level);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(line));
    Managed::OrvanEngine::QualitySettings::SetQualityLevel(level, true);
}

ZORBEL_CLASS_BEGIN(FrameQualitySwitch, "", "FrameQualitySwitch", GameImage)
    ZORBEL_FIELD(switchFrame, zorbel::kPublic)
    ZORBEL_FIELD(level, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFrameQualitySwitch(zorbel::ImageBuilder& b) {
    b.Add<FrameQualitySwitch>();
}

}  // namespace Game
