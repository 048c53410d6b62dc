/*
 * Commands a group of particle systems as one and calls back when none of them is alive any more.
 * The group is a shared array that GatherSystems fills and the other operations walk by index, so
 * it must be set before they are called. Commands go to each system without its children, because
 * nested systems have entries of their own in a gathered array. CheckStopped joins the liveness
 * test to the handler list, and one derived controller uses that to destroy its object when the
 * effect has died out.
 */
#include "Game/EffectScripts/ParticleControllers.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/EventActions.h"

namespace Game {

using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::ParticleSystemStopBehavior;

// The false argument leaves out inactive children. The result is a snapshot: a system added or
// activated later takes no part until the group is gathered again.
void ParticleControllerBase::GatherSystems() { systems = GetComponentsInChildren<ParticleSystem>(false); }

void ParticleControllerBase::ResetTime() {
    // As in the other commands down to SimulateAll, each entry is used without a test, so the
    // array must hold no empty ones.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->set_time(0.0f);
}

void ParticleControllerBase::PlayAll() {
    // Passing true here would start a nested system once for its parent and again for its own
    // entry.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->Play(false);
}

void ParticleControllerBase::PauseAll() {
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->Pause(false);
}

void ParticleControllerBase::StopAll() {
    // Only emission ends. Particles already out live on, so IsAlive can stay true for a while and
    // the stopped handlers wait for the last of them.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->Stop(false, ParticleSystemStopBehavior::StopEmitting);
}

void ParticleControllerBase::ClearAll() {
    // Removes the particles but does not stop emission, so a playing system fills up again.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->Clear(false);
}

void ParticleControllerBase::SetLoop(bool loop) {
    // The main module is a handle onto its system, so setting a value on the returned temporary
    // still reaches the system.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->get_main().set_loop(loop);
}

void ParticleControllerBase::SetSimulationSpeed(float speed) {
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->get_main().set_simulationSpeed(speed);
}

void ParticleControllerBase::SimulateAll(float t, bool restart) {
    // With restart the systems are simulated from their beginning to t; without it t is added to
    // their present state. The last argument asks for fixed time steps. Simulate leaves a system
    // paused, so PlayAll is needed to carry on from there.
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->Simulate(t, false, restart, true);
}

bool ParticleControllerBase::IsAlive() {
    for (int32_t i = 0; i < systems->Length(); ++i) {
        Ref<ParticleSystem> system = (*systems)[i];
        // Children are included in this test, unlike in the commands, so a live nested system
        // counts even if it is not in the array.
        if (system && system->IsAlive(true)) return true;
    }
    // An empty group ends up here too and so counts as finished.
    return false;
}

bool ParticleControllerBase::IsPlaying(bool any) {
    if (systems->Length() == 0) return false;
    if (any) return true;
    return (*systems)[0]->get_isPlaying();
}

int32_t ParticleControllerBase::GetParticleCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < systems->Length(); ++i) {
        Ref<ParticleSystem> system = (*systems)[i];
        // Children are not added in; each entry contributes its own particles, so entries with 10
        // and 5 give 15.
        if (system) count += system->get_particleCount();
    }
    return count;
}

void ParticleControllerBase::AddStoppedHandler(Ref<ParticleStoppedHandler> handler) {
    Managed::OrvanEngine::Events::AddToDelegateField(Stopped, handler);
}

void ParticleControllerBase::RemoveStoppedHandler(Ref<ParticleStoppedHandler> handler) {
    Managed::OrvanEngine::Events::RemoveFromDelegateField(Stopped, handler);
}

void ParticleControllerBase::CheckStopped() {
    // The list is read once into a local, so the one tested for null is also the one invoked.
    Ref<ParticleStoppedHandler> handlers = Managed::OrvanEngine::Events::ReadDelegateField(Stopped);
    // With no handlers the systems are not examined at all. Nothing records that the handlers have
    // run, so each further call while nothing is alive invokes them again.
    if (zorbel::IsNull(handlers) || IsAlive()) return;
    handlers->Invoke();
}

// Destruction hangs on CheckStopped finding nothing alive, so a group that is empty or has not
// emitted by the first check after this is destroyed then.
void DestroyWhenDone::Start() { AddStoppedHandler(ParticleStoppedHandler::Bind<&DestroyWhenDone::DestroySelf>(this)); }

// Destroys the whole game object with its children, not just this component.
void DestroyWhenDone::DestroySelf() { Managed::OrvanEngine::Object::Destroy(get_gameObject()); }

void ParticleSpeedController::ctor() {
    // A speed of 1 is the normal rate; a field left at zero would mean a standstill.
    simulationSpeed = 1.0f;
    ParticleControllerBase::ctor();
}

ZORBEL_CLASS_BEGIN(ParticleStoppedHandler, "", "ParticleStoppedHandler", GameImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleControllerBase, "", "ParticleControllerBase", GameImage)
    ZORBEL_FIELD(systems, zorbel::kPublic)
    ZORBEL_FIELD(Stopped, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Systems, zorbel::kPublic)
    ZORBEL_METHOD(set_Systems, zorbel::kPublic)
    ZORBEL_METHOD(GatherSystems, zorbel::kPublic)
    ZORBEL_METHOD(ResetTime, zorbel::kPublic)
    ZORBEL_METHOD(PlayAll, zorbel::kPublic)
    ZORBEL_METHOD(PauseAll, zorbel::kPublic)
    ZORBEL_METHOD(StopAll, zorbel::kPublic)
    ZORBEL_METHOD(ClearAll, zorbel::kPublic)
    ZORBEL_METHOD(SetLoop, zorbel::kPublic)
    ZORBEL_METHOD(SetSimulationSpeed, zorbel::kPublic)
    ZORBEL_METHOD(SimulateAll, zorbel::kPublic)
    ZORBEL_METHOD(IsAlive, zorbel::kPublic)
    ZORBEL_METHOD(IsPlaying, zorbel::kPublic)
    ZORBEL_METHOD(GetParticleCount, zorbel::kPublic)
    ZORBEL_METHOD(AddStoppedHandler, zorbel::kPublic)
    ZORBEL_METHOD(RemoveStoppedHandler, zorbel::kPublic)
    ZORBEL_METHOD(CheckStopped, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DestroyWhenDone, "", "DestroyWhenDone", GameImage)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticleSpeedController, "", "ParticleSpeedController", GameImage)
    ZORBEL_FIELD(simulationSpeed, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Start, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Refresh, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterParticleControllers(zorbel::ImageBuilder& b) {
    b.Add<ParticleStoppedHandler>();
    b.Add<ParticleControllerBase>();
    b.Add<DestroyWhenDone>();
    b.Add<ParticleSpeedController>();
}

}  // namespace Game
