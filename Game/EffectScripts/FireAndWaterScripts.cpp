/*
 * Drives small fire and water effects: a flickering light, a hose whose pressure follows the mouse
 * button, and particle systems that burn out or are put out. Control passes between them through
 * broadcast messages instead of direct references: water hits and the end of a timed fire both
 * send PutOutMessage down an object's hierarchy. Putting particles out means switching off
 * emission, so those already in the air live out their time. Component lookups happen in Start,
 * and the later callbacks rely on them.
 */
#include "Game/EffectScripts/FireAndWaterScripts.h"

#include <algorithm>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::ParticleSystemExtensionsImpl;
using Managed::OrvanEngine::Random;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;

void FlickeringFireLight::ctor() {
    lit = true;
    MonoBehaviour::ctor();
}

void FlickeringFireLight::Start() {
    // A random starting point in the noise, from 0 to 100, keeps several fires from flickering in
    // step.
    noiseSeed = Random::get_value() * 100.0f;
    light = GetComponent<Managed::OrvanEngine::Light>();
}

// Needs a Light on the same object. Once lit is false nothing is written here any more, so
// intensity and position are no longer animated.
void FlickeringFireLight::Update() {
    if (!lit) return;
    const float r = noiseSeed;
    const float t = Time::get_time();
    // Perlin noise lies roughly between 0 and 1, so the intensity wanders between about 0 and 2
    // without sudden jumps.
    light->set_intensity(2.0f * Mathf::PerlinNoise(r + t, r + 1.0f + t));
    // Each axis samples its own stretch of noise, so the three don't move together, and at twice
    // the pace of the intensity. Subtracting 0.5 centres the motion, which keeps the light within
    // about half a unit of (0, 1, 0) on each axis.
    const float x = Mathf::PerlinNoise(r + 0.0f + 2.0f * t, r + 1.0f + 2.0f * t) - 0.5f;
    const float y = Mathf::PerlinNoise(r + 2.0f + 2.0f * t, r + 3.0f + 2.0f * t) - 0.5f;
    const float z = Mathf::PerlinNoise(r + 4.0f + 2.0f * t, r + 5.0f + 2.0f * t) - 0.5f;
    get_transform()->set_localPosition(Vector3{0.0f, 1.0f, 0.0f} + Vector3{x, y, z});
}

void ParticlePutOutGroup::ctor() {
    detailScale = 1.0f;
    MonoBehaviour::ctor();
}

// The list is taken once, so systems attached later are not affected by Extinguish, which can only
// work after this has run.
void ParticlePutOutGroup::Start() { systems = GetComponentsInChildren<ParticleSystem>(); }

void ParticlePutOutGroup::Extinguish() {
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->get_emission().set_enabled(false);
}

void WaterHoseControl::ctor() {
    highPressure = 20.0f;
    lowPressure = 5.0f;
    pressureResponse = 5.0f;
    MonoBehaviour::ctor();
}

void WaterHoseControl::Update() {
    const float wanted = Input::GetMouseButton(0) ? highPressure : lowPressure;
    // Covers a share of the remaining gap each frame, so the change is fast at first and then
    // eases out. From 5 towards 20 at 0.02 seconds a frame with response 5, the share is 0.1 and
    // the next pressure is 6.5.
    pressure = Mathf::Lerp(pressure, wanted, Time::get_deltaTime() * pressureResponse);
    // Hides or shows the spray only; pressure and emission carry on as before.
    if (Input::GetKeyDown(SprayToggleKey)) sprayRenderer->set_enabled(!sprayRenderer->get_enabled());
    for (int32_t i = 0; i < spraySystems->Length(); ++i) {
        Ref<ParticleSystem> spray = (*spraySystems)[i];
        spray->get_main().set_startSpeedMultiplier(pressure);
        // After release the pressure only creeps towards lowPressure, so the cutoff sits ten
        // percent above it. With the defaults emission stops at 5.5, about 33 frames of 0.02
        // seconds after a release at 20.
        spray->get_emission().set_enabled(pressure > lowPressure * 1.1f);
    }
}

void WaterHitBroadcaster::ctor() {
    detailScale = 1.0f;
    // Allocated here and reused between collisions; it is replaced only when a collision needs
    // more room, and it never shrinks.
    events = Array<Managed::OrvanEngine::ParticleCollisionEvent>::New(16);
    MonoBehaviour::ctor();
}

void WaterHitBroadcaster::Start() { system = GetComponent<ParticleSystem>(); }

void WaterHitBroadcaster::OnParticleCollision(Ref<Managed::OrvanEngine::GameObject> other) {
    const int32_t needed = ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(system);
    if (events->Length() < needed) events = Array<Managed::OrvanEngine::ParticleCollisionEvent>::New(needed);
    const int32_t n = ParticleSystemExtensionsImpl::GetCollisionEvents(system, other, events);
    // The loop runs to n, since the buffer can be longer than the events filled in. One message
    // goes out per event, so three hits in a callback reach the same receivers three times, and
    // they must cope with repeats. Objects with no receiver are allowed.
    for (int32_t i = 0; i < n; ++i) other->BroadcastMessage(Lit(PutOutMessage), SendMessageOptions::DontRequireReceiver);
}

void TimedParticleDestroyer::ctor() {
    shortestRun = 8.0f;
    longestRun = 10.0f;
    MonoBehaviour::ctor();
}

// Runs as a coroutine through the whole life of the effect: burn for a random time, stop emitting,
// tell the hierarchy, wait for the last particles, then destroy the object.
zorbel::Enumerator TimedParticleDestroyer::Start() {
    Ref<Array<Ref<ParticleSystem>>> systems = GetComponentsInChildren<ParticleSystem>();
    // Ends up as the longest lifetime multiplier among the systems: 2 and 3.5 give 3.5. With no
    // systems it stays 0.
    lifetimeBound = 0.0f;
    for (int32_t i = 0; i < systems->Length(); ++i)
        lifetimeBound = std::max(lifetimeBound, (*systems)[i]->get_main().get_startLifetimeMultiplier());
    // The end time is drawn once. While stopSuppressed is set the fire burns on past it, and it
    // stops on the first check after the flag is cleared.
    const float stopTime = Time::get_time() + Random::Range(shortestRun, longestRun);
    while (Time::get_time() < stopTime || stopSuppressed) co_yield nullptr;
    for (int32_t i = 0; i < systems->Length(); ++i) (*systems)[i]->get_emission().set_enabled(false);
    get_gameObject()->BroadcastMessage(Lit(PutOutMessage), SendMessageOptions::DontRequireReceiver);
    // Destroying the object at once would make live particles vanish, so the wait lets those
    // emitted last fade first.
    co_yield Ref<Managed::System::Object>(zorbel::New<Managed::OrvanEngine::WaitForSeconds>(lifetimeBound));
    Managed::OrvanEngine::Object::Destroy(get_gameObject());
}

void RandomClipPlayer::Start() {
    Ref<Managed::OrvanEngine::AudioSource> source = GetComponent<Managed::OrvanEngine::AudioSource>();
    // The upper bound is left out, so three clips give index 0, 1 or 2; the pool needs at least
    // one clip.
    source->set_clip((*clipPool)[Random::Range(0, clipPool->Length())]);
    source->Play();
}

// Extinguish is registered under the same name for the light and the particle group, so a single
// message of that name can put out both.
ZORBEL_CLASS_BEGIN(FlickeringFireLight, "", "FlickeringFireLight", GameImage)
    ZORBEL_FIELD(noiseSeed, zorbel::kPrivate)
    ZORBEL_FIELD(lit, zorbel::kPrivate)
    ZORBEL_FIELD(light, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Extinguish, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ParticlePutOutGroup, "", "ParticlePutOutGroup", GameImage)
    ZORBEL_FIELD(detailScale, zorbel::kPublic)
    ZORBEL_FIELD(systems, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Extinguish, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaterHoseControl, "", "WaterHoseControl", GameImage)
    ZORBEL_FIELD(highPressure, zorbel::kPublic)
    ZORBEL_FIELD(lowPressure, zorbel::kPublic)
    ZORBEL_FIELD(pressureResponse, zorbel::kPublic)
    ZORBEL_FIELD(spraySystems, zorbel::kPublic)
    ZORBEL_FIELD(sprayRenderer, zorbel::kPublic)
    ZORBEL_FIELD(pressure, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WaterHitBroadcaster, "", "WaterHitBroadcaster", GameImage)
    ZORBEL_FIELD(detailScale, zorbel::kPublic)
    ZORBEL_FIELD(events, zorbel::kPrivate)
    ZORBEL_FIELD(system, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnParticleCollision, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimedParticleDestroyer, "", "TimedParticleDestroyer", GameImage)
    ZORBEL_FIELD(shortestRun, zorbel::kPublic)
    ZORBEL_FIELD(longestRun, zorbel::kPublic)
    ZORBEL_FIELD(lifetimeBound, zorbel::kPrivate)
    ZORBEL_FIELD(stopSuppressed, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Suppress, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RandomClipPlayer, "", "RandomClipPlayer", GameImage)
    ZORBEL_FIELD(clipPool, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterFireAndWaterScripts(zorbel::ImageBuilder& b) {
    b.Add<FlickeringFireLight>();
    b.Add<ParticlePutOutGroup>();
    b.Add<WaterHoseControl>();
    b.Add<WaterHitBroadcaster>();
    b.Add<TimedParticleDestroyer>();
    b.Add<RandomClipPlayer>();
}

}  // namespace Game
