#include "Game/EffectScripts/AudioScripts.h"

#include <string>

#include "Game/EffectScripts/EffectScriptText.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

void MixerSnapshotTrigger::OnTriggerEnter2D(Ref<Collider2D> other) {
    if (!other->CompareTag(Lit(EffectScriptText::MixerTriggerTag))) return;
    Ref<ModeController> mode = other->GetComponent<ModeController>();
    // The settings flag is the first game variant.
    if (mode->IsModeFive() && GameSettings::IsVariantA()) snapshot->TransitionTo(TransitionSeconds);
}

void VelocitySound::ctor() {
    pitchFactor = 0.08f;
    MonoBehaviour::ctor();
}

void VelocitySound::Start() {
    if (controller) {
        active = controller->IsModeOneToFour();
        source->set_pitch(0.0f);
    } else {
        active = true;
    }
}

void VelocitySound::StartSound() {
    if (!source->get_isPlaying()) source->Play();
    if (controller && !controller->IsModeFive()) source->set_volume(PlayVolume);
}

void VelocitySound::FadeOut() { source->set_volume(source->get_volume() - FadePerSecond * Time::get_deltaTime()); }

void VelocitySound::Update() {
    if (!active) return;
    const float speed = body->get_velocity().get_length();
    if (source->get_isPlaying()) {
        if (controller && controller->IsStopped()) {
            FadeOut();
            return;
        }
        source->set_pitch(Mathf::Clamp(speed * pitchFactor, MinPitch, MaxPitch));
    } else if (speed > 0.0f) {
        StartSound();
    }
}

void ProximitySound::ctor() {
    closestDistance = 999.9f;
    MonoBehaviour::ctor();
}

void ProximitySound::Awake() {
    source = GetComponent<Managed::OrvanEngine::AudioSource>();
    triggerRadius = GetComponent<Managed::OrvanEngine::CircleCollider2D>()->get_radius();
}

namespace {
bool TagIs(Ref<Collider2D> c, const char* tag) {
    return Managed::System::String::Equals(c->get_tag(), Lit(tag));
}
}  // namespace

void ProximitySound::OnTriggerEnter2D(Ref<Collider2D> other) {
    if (TagIs(other, EffectScriptText::ProximityTagA) || TagIs(other, EffectScriptText::ProximityTagB)) PlayIfIdle();
}

void ProximitySound::OnTriggerStay2D(Ref<Collider2D> other) {
    if (!GameSettings::IsVariantA() || !TagIs(other, EffectScriptText::ProximityTagA)) return;
    const float d = Vector3::Distance(get_transform()->get_position(), other->get_transform()->get_position());
    if (d < closestDistance) {
        closestDistance = d;
        target = other->get_gameObject();
    }
}

void ProximitySound::OnTriggerExit2D(Ref<Collider2D> other) {
    if (!TagIs(other, EffectScriptText::ProximityTagA)) return;
    if (!Managed::OrvanEngine::Object::EngineObjectCompare(target, other->get_gameObject())) return;
    target = nullptr;
    FadeOrStop();
}

void ProximitySound::PlayIfIdle() {
    if (!source->get_isPlaying()) source->Play();
}

void ProximitySound::FadeOut() {
    const float dt = Time::get_deltaTime();
    source->set_pitch(Mathf::Lerp(source->get_pitch(), 1.0f, dt));
    source->set_volume(Mathf::Lerp(source->get_volume(), 0.0f, dt));
}

void ProximitySound::FadeOrStop() {
    if (!source->get_isPlaying()) return;
    FadeOut();
    if (source->get_volume() < StopVolume) source->Stop();
}

void ProximitySound::Update() {
    const float dt = Time::get_deltaTime();
    windowTimer += dt;
    if (!target || !source->get_isPlaying()) return;
    const float d = Vector3::Distance(get_transform()->get_position(), target->get_transform()->get_position());
    if (d - previousClosest < 0.0f) {
        source->set_pitch(Mathf::Clamp(triggerRadius * 0.5f / d, 1.0f, 4.0f));
        source->set_volume(Mathf::Lerp(source->get_volume(), RiseVolume, dt * RiseRate));
    } else {
        FadeOut();
    }
    if (windowTimer > WindowSeconds) {
        closestDistance = triggerRadius;
        windowTimer = 0.0f;
        previousClosest = triggerRadius;
    } else {
        previousClosest = closestDistance;
    }
}

Ref<Managed::System::String> VelocityLabel::GetSpeedText() {
    const float speed = target->GetComponent<Managed::OrvanEngine::Rigidbody2D>()->get_velocity().get_length();
    return Managed::System::String::FromUtf8(std::to_string(Mathf::RoundToInt(speed)));
}

ZORBEL_CLASS_BEGIN(MixerSnapshotTrigger, "", "MixerSnapshotTrigger", GameImage)
    ZORBEL_FIELD(snapshot, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(VelocitySound, "", "VelocitySound", GameImage)
    ZORBEL_FIELD(pitchFactor, zorbel::kPublic)
    ZORBEL_FIELD(controller, zorbel::kPublic)
    ZORBEL_FIELD(body, zorbel::kPublic)
    ZORBEL_FIELD(source, zorbel::kPublic)
    ZORBEL_FIELD(active, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(StartSound, zorbel::kPublic)
    ZORBEL_METHOD(FadeOut, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ProximitySound, "", "ProximitySound", GameImage)
    ZORBEL_FIELD(source, zorbel::kPrivate)
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_FIELD(closestDistance, zorbel::kPrivate)
    ZORBEL_FIELD(previousClosest, zorbel::kPrivate)
    ZORBEL_FIELD(windowTimer, zorbel::kPrivate)
    ZORBEL_FIELD(triggerRadius, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerStay2D, zorbel::kPrivate)
    ZORBEL_METHOD(PlayIfIdle, zorbel::kPublic)
    ZORBEL_METHOD(FadeOrStop, zorbel::kPublic)
    ZORBEL_METHOD(FadeOut, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(VelocityLabel, "", "VelocityLabel", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(GetSpeedText, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAudioScripts(zorbel::ImageBuilder& b) {
    b.Add<MixerSnapshotTrigger>();
    b.Add<VelocitySound>();
    b.Add<ProximitySound>();
    b.Add<VelocityLabel>();
}

}  // namespace Game
