/*
 * Passes one particle batch back and forth between the main thread and a worker by means of two
 * flags. Idle is pending false and applied true; capture turns both over, the worker clears
 * pending, and the write-back sets applied again. Update does the capture and the write-back
 * around a check that restarts an ended worker, so a quick worker can finish within the same call.
 * A worker handles at most one batch and then ends.
 */
#include "Game/EffectScripts/ThreadedTurbulence.h"

#include "Game/EffectScripts/FieldNoise.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Game {

namespace {
using Managed::System::Threading::Lock;
using Managed::System::Threading::ThreadState;
}

template <int Kit>
void ThreadedTurbulenceOf<Kit>::ctor() {
    strength = 1.0f;
    speed = 1.0f;
    // Both threads lock on this object, so it has to exist before the first worker starts.
    syncRoot = zorbel::New<Managed::System::Object>();
    MonoBehaviour::ctor();
}

template <int Kit>
void ThreadedTurbulenceOf<Kit>::Start() {
    particleSystem = GetComponent<ParticleSystem>();
    // These are rates, not starting points: Update multiplies them by time. A component of 4 at
    // speed 1 has shifted the noise by 8 after 2 seconds.
    randomOffset.x = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    randomOffset.y = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    randomOffset.z = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    StartWorker();
    // Allows the first capture. It is set without the lock, which works because the worker never
    // reads applied; pending is still false, so a worker that runs before the first capture
    // returns at once.
    applied = true;
}

template <int Kit>
void ThreadedTurbulenceOf<Kit>::StartWorker() {
    worker = zorbel::New<Thread>(Managed::System::Threading::ThreadStart::template Bind<&ThreadedTurbulenceOf::ApplyTurbulence>(this));
    worker->Start();
}

template <int Kit>
void ThreadedTurbulenceOf<Kit>::WaitForWorker() {
    // The worker is unset until Start has run. Never call this while holding syncRoot: the worker
    // needs that lock to finish, and the join would wait for ever.
    if (worker) worker->Join();
}

// The write-back replaces the system's particles with the captured batch: what the system did between capture and
// write-back (movement, ageing, births and deaths) is lost. Pinned; with a batch written back in the frame it was
// captured, nothing is lost.
template <int Kit>
void ThreadedTurbulenceOf<Kit>::Update() {
    {
        Lock lock(syncRoot);
        // Both conditions matter: a new capture while a batch is pending or not yet written back
        // would replace the array and drop that work.
        if (!pending && applied) {
            particles = Managed::System::Array<ParticleSystem::Particle>::New(particleSystem->get_particleCount());
            particleSystem->GetParticles(particles);
            // Time values are read here on the main thread and stored, so the worker computes from
            // the moment of capture.
            const float t = Managed::OrvanEngine::Time::get_time() * speed;
            timeOffset = Managed::OrvanEngine::Vector3{randomOffset.x * t, randomOffset.y * t, randomOffset.z * t};
            frameDeltaTime = Managed::OrvanEngine::Time::get_deltaTime();
            pending = true;
            applied = false;
        }
    }
    if (worker->get_ThreadState() == ThreadState::Stopped) {
        // The ended worker is joined before the next one starts, so at most one system thread is alive.
        worker->Join();
        StartWorker();
    }
    {
        // If the worker already holds the lock, this waits for the whole batch and writes it back
        // now. If it has not got that far, pending is still true and a later frame does the
        // write-back.
        Lock lock(syncRoot);
        if (!pending && !applied) {
            particleSystem->SetParticles(particles, particles->Length());
            applied = true;
        }
    }
}

template <int Kit>
void ThreadedTurbulenceOf<Kit>::ApplyTurbulence() {
    Lock lock(syncRoot);
    if (!pending) return;
    const Managed::OrvanEngine::Vector3 o = timeOffset;
    // Scaling by the frame time makes the noise an acceleration: strength 1, a frame of 0.02 and a
    // noise value of 0.5 add 0.01 to the velocity.
    const float scale = strength * frameDeltaTime;
    ParticleSystem::Particle* batch = particles->Data();
    for (int32_t i = 0; i < particles->Length(); ++i) {
        const Managed::OrvanEngine::Vector3 p = batch[i].m_Position;
        // Each component samples the same field at the particle's position, shifted equally on all
        // axes by one offset component; the three differ only as far as those offsets do.
        const Managed::OrvanEngine::Vector3 n{FieldNoise::Perlin(p.x + o.x, p.y + o.x, p.z + o.x),
                                              FieldNoise::Perlin(p.x + o.y, p.y + o.y, p.z + o.y),
                                              FieldNoise::Perlin(p.x + o.z, p.y + o.z, p.z + o.z)};
        batch[i].m_Velocity = batch[i].m_Velocity + n * scale;
    }
    pending = false;
}

// The member functions are defined in this file, so both kits are instantiated here for code
// elsewhere to link against.
template class ThreadedTurbulenceOf<0>;
template class ThreadedTurbulenceOf<1>;

// One list serves both twins, so a member added here is described for both classes.
#define THREADED_TURBULENCE_MEMBERS                                          \
    ZORBEL_FIELD(strength, zorbel::kPublic)                                  \
    ZORBEL_FIELD(speed, zorbel::kPublic)                                     \
    ZORBEL_FIELD(particleSystem, zorbel::kPrivate)                           \
    ZORBEL_FIELD(particles, zorbel::kPrivate)                                \
    ZORBEL_FIELD(randomOffset, zorbel::kPrivate)                             \
    ZORBEL_FIELD(timeOffset, zorbel::kPrivate)                               \
    ZORBEL_FIELD(frameDeltaTime, zorbel::kPrivate)                           \
    ZORBEL_FIELD(worker, zorbel::kPrivate)                                   \
    ZORBEL_FIELD(syncRoot, zorbel::kPrivate)                                 \
    ZORBEL_FIELD(pending, zorbel::kPrivate)                                  \
    ZORBEL_FIELD(applied, zorbel::kPrivate)                                  \
    ZORBEL_METHOD(Start, zorbel::kPrivate)                                   \
    ZORBEL_METHOD(Update, zorbel::kPrivate)                                  \
    ZORBEL_METHOD(ApplyTurbulence, zorbel::kPrivate)                         \
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)                               \
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)

TWIN_CLASS_BEGIN(ThreadedTurbulence, "ThreadedTurbulence", GameImage)
    THREADED_TURBULENCE_MEMBERS
ZORBEL_CLASS_END()
TWIN_CLASS_BEGIN(ThreadedTurbulenceB, "ThreadedTurbulenceB", GameImage)
    THREADED_TURBULENCE_MEMBERS
ZORBEL_CLASS_END()

void RegisterThreadedTurbulence(zorbel::ImageBuilder& b) {
    b.Add<ThreadedTurbulence>();
    b.Add<ThreadedTurbulenceB>();
}

}  // namespace Game
