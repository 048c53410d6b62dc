/*
 * Both loggers sample in LateUpdate, after the frame's Update calls, so a line shows the values
 * those scripts left behind. They test the same global frame count and hence write on the same
 * frames, which lets their lines be matched by frame number.
 */
#include "Game/Stages/EffectStageLoggers.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

namespace {
void LogLine(Ref<Managed::System::String> name, const char* text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8("Level: " + name->ToUtf8() + " " + text));
}
}  // namespace

void SoundPitchLogger::LateUpdate() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // Passes on frames divisible by Every, such as 30, 60 and 90, whenever the object was created.
    // Frames go on counting at time scale 0, so a paused game is logged too.
    if (frame % Every != 0) return;
    char text[160];
    // The body's velocity is reduced to its length, so direction is lost and the speed is not
    // negative.
    std::snprintf(text, sizeof text, "sound pitch %.6f speed %.6f playing %d at frame %d",
                  static_cast<double>(source->get_pitch()), static_cast<double>(body->get_velocity().get_length()),
                  source->get_isPlaying() ? 1 : 0, frame);
    LogLine(get_name(), text);
}

void ParticleCountLogger::LateUpdate() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    if (frame % Every != 0) return;
    char text[160];
    // The count and the time scale are read in the same call, so a line shows how many particles
    // there were at that scale.
    std::snprintf(text, sizeof text, "particles %d time scale %.2f at frame %d", system->get_particleCount(),
                  static_cast<double>(Managed::OrvanEngine::Time::get_timeScale()), frame);
    LogLine(get_name(), text);
}

ZORBEL_CLASS_BEGIN(SoundPitchLogger, "", "SoundPitchLogger", GameImage)
    ZORBEL_FIELD(source, zorbel::kPublic)
    ZORBEL_FIELD(body, zorbel::kPublic)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleCountLogger, "", "ParticleCountLogger", GameImage)
    ZORBEL_FIELD(system, zorbel::kPublic)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEffectStageLoggers(zorbel::ImageBuilder& b) {
    b.Add<SoundPitchLogger>();
    b.Add<ParticleCountLogger>();
}

}  // namespace Game
