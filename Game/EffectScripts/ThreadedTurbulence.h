// Adds noise turbulence to the velocities of the system on its object, computing the noise on a worker thread:
// the main thread captures the particles into a batch, a short-lived worker adds a noise vector to every velocity,
// and the same or a later frame writes the batch back. The batch state is guarded by one monitor lock.
#pragma once
#include "Game/EffectScripts/TwinClass.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Zorbel/Corlib/Threading.h"

namespace Game {

using zorbel::Ref;

// Kit 0 is ThreadedTurbulence, kit 1 its twin ThreadedTurbulenceB; both sample the same noise.
template <int Kit>
class ThreadedTurbulenceOf final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ThreadedTurbulenceOf, Managed::OrvanEngine::MonoBehaviour)
    using ParticleSystem = Managed::OrvanEngine::ParticleSystem;
    using Thread = Managed::System::Threading::Thread;
    float strength;
    float speed;
    Ref<ParticleSystem> particleSystem;
    Ref<Managed::System::Array<ParticleSystem::Particle>> particles;
    Managed::OrvanEngine::Vector3 randomOffset;
    Managed::OrvanEngine::Vector3 timeOffset;
    float frameDeltaTime;
    Ref<Thread> worker;
    Ref<Managed::System::Object> syncRoot;
    bool pending;
    bool applied;

    void ctor();
    void Start();
    void Update();
    // The worker's body: holds the lock for the whole batch.
    void ApplyTurbulence();
    // Waits for the worker, so none is left touching the batch once the component is off or gone.
    void OnDisable() { WaitForWorker(); }
    void OnDestroy() { WaitForWorker(); }

private:
    void StartWorker();
    void WaitForWorker();
};

using ThreadedTurbulence = ThreadedTurbulenceOf<0>;
using ThreadedTurbulenceB = ThreadedTurbulenceOf<1>;
TWIN_CLASS_DECL(ThreadedTurbulence)
TWIN_CLASS_DECL(ThreadedTurbulenceB)

void RegisterThreadedTurbulence(zorbel::ImageBuilder& b);

}  // namespace Game
