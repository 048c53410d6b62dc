/*
 * Drives one particle system through a script keyed to the global frame count, one step on each of
 * frames 2 to 5. Update picks the step, Write puts the shared prefix and the object's name before
 * each line, and DescribeParticleError turns a caught managed exception into text. The steps build
 * on one another, since each count shows what the earlier frames left in the system.
 */
#include "Game/Mechanics/ParticleApiLogger.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Game {

using Managed::OrvanEngine::ParticleSystem;

namespace {
// "Class: message" of a caught managed exception.
std::string DescribeParticleError(const zorbel::ManagedException& error) {
    auto* exception = static_cast<Managed::System::Exception*>(error.Get());
    // An exception without a message gives an empty text, so the result then ends after the colon.
    const std::string message = exception->_message.Object() != nullptr ? exception->_message->ToUtf8() : std::string();
    return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " + message;
}
}  // namespace

void ParticleApiLogger::Write(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(Prefix + get_name()->ToUtf8() + " " + text));
}

void ParticleApiLogger::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // The frame count is the application's, not the component's own age, so an object created
    // after frame 5 logs nothing.
    if (frame < 2 || frame > 5) return;
    zorbel::Ref<ParticleSystem> system = GetComponent<ParticleSystem>();
    if (!system) return;
    const std::string at = "frame " + std::to_string(frame) + " ";
    // Reads the count anew at each call, so a step has to call it after the operation whose effect
    // it logs.
    auto count = [&] { return std::to_string(system->get_particleCount()); };
    switch (frame) {
    case 2:
        Write(at + "count " + count() + (system->get_isPlaying() ? " playing" : " not playing"));
        break;
    case 3:
        system->Emit(5);
        Write(at + "Emit(5) count " + count());
        break;
    case 4:
        system->Simulate(2.0f, true, true);
        Write(at + "Simulate(2, true, true) count " + count() + (system->get_isPlaying() ? " playing" : " paused"));
        break;
    default: {
        // Leaves eight spare slots: with 12 live particles the array holds 20, so the number read,
        // not the array length, has to be passed on as the size.
        auto particles = Managed::System::Array<ParticleSystem::Particle>::New(system->get_particleCount() + 8);
        const int32_t read = system->GetParticles(particles);
        Write(at + "GetParticles " + std::to_string(read));
        try {
            // A managed exception ends only this attempt; the write of three particles below runs
            // after either outcome.
            system->SetParticles(particles, read, -1);
            Write(at + "SetParticles at offset -1 accepted");
        } catch (const zorbel::ManagedException& error) {
            Write(at + "SetParticles at offset -1 raised " + DescribeParticleError(error));
        }
        system->SetParticles(particles, 3);
        Write(at + "SetParticles(3) count " + count());
        break;
    }
    }
}

ZORBEL_CLASS_BEGIN(ParticleApiLogger, "", "ParticleApiLogger", GameImage)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleApiLogger(zorbel::ImageBuilder& b) { b.Add<ParticleApiLogger>(); }

}  // namespace Game
