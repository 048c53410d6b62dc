/*
 * Drives a light from a gradient and a curve over a timed pass, and shakes an object with Perlin
 * noise. Start records the light's own colour and intensity once, and later values are that base
 * multiplied by a sample, so nothing accumulates between frames. Update advances the time, settles
 * what happens at the end of a pass and hands the finished fraction to ApplyAt. The shake gives
 * one clock value to two vector sources, which scale it and pass it to three scalar channels; the
 * seeds are drawn in Start, ahead of the first sample.
 */
#include "Game/EffectScripts/LightAndNoiseScripts.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::AnimationCurve;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Keyframe;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

// The default curve climbs from 0 to 1 at mid-pass and falls back to 0, so a looping light has
// equal intensity at both ends and does not jump when it wraps.
void LightFlicker::ctor() {
    duration = 1.0f;
    playing = true;
    loop = true;
    colorGradient = zorbel::Allocate<Managed::OrvanEngine::Gradient>();
    colorGradient->ctor();
    Ref<Managed::System::Array<Keyframe>> keys = Managed::System::Array<Keyframe>::New(3);
    (*keys)[0].ctor(0.0f, 0.0f);
    (*keys)[1].ctor(0.5f, 1.0f);
    (*keys)[2].ctor(1.0f, 0.0f);
    intensityCurve = zorbel::Allocate<AnimationCurve>();
    intensityCurve->ctor(keys);
    MonoBehaviour::ctor();
}

void LightFlicker::Start() {
    // The base must be read before ApplyAt writes to the light, or the scaled values would
    // themselves become the base.
    baseColor = light->get_color();
    baseIntensity = light->get_intensity();
    ApplyAt(0.0f);
}

// Depends on the base that Start captured. Setting playing again is what revives a pass that ended
// with loop off.
void LightFlicker::Restart() {
    light->set_color(baseColor);
    light->set_intensity(baseIntensity);
    time = 0.0f;
    playing = true;
    ApplyAt(0.0f);
}

// f is the fraction of the pass, 0 to 1. A base red of 0.8 under a gradient red of 0.5 gives 0.4.
// The time field is left alone, so while playing the next Update replaces what a direct call has
// set.
void LightFlicker::ApplyAt(float f) {
    const Color c = colorGradient->Evaluate(f);
    light->set_color(Color{baseColor.r * c.r, baseColor.g * c.g, baseColor.b * c.b, baseColor.a * c.a});
    light->set_intensity(baseIntensity * intensityCurve->Evaluate(f));
}

void LightFlicker::Update() {
    if (!playing) return;
    // Written as a negated comparison so that a NaN duration is caught together with zero and
    // negative ones.
    if (!(duration > 0.0f)) {
        // A pass of no length ends at once at its last values instead of sampling at 0 / 0.
        if (destroyOnEnd) {
            Managed::OrvanEngine::Object::Destroy(get_gameObject());
            return;
        }
        time = duration;
        playing = false;
        ApplyAt(1.0f);
        return;
    }
    if (time < duration) {
        time += Time::get_deltaTime();
        if (time > duration) {
            // Destruction takes precedence over looping, and the return skips a last write to a
            // light that is about to go.
            if (destroyOnEnd) {
                Managed::OrvanEngine::Object::Destroy(get_gameObject());
                return;
            }
            if (loop) {
                // The overshoot is dropped: with a duration of 1, a step from 0.95 to 1.05
                // restarts at 0, not at 0.05.
                time = 0.0f;
            } else {
                // Pinning the time to the duration makes the sample below land exactly on 1, the
                // end of the curve.
                time = duration;
                playing = false;
            }
        }
    }
    if (time <= duration) ApplyAt(time / duration);
}

void NoiseSource::ctor() {
    amplitude = 1.0f;
    frequency = 1.0f;
    Object::ctor();
}

void NoiseSource::RandomizeSeeds() {
    // Different seeds keep the channels from moving in step; with equal seeds and settings they
    // would return the same value.
    seedX = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
    seedY = Managed::OrvanEngine::Random::Range(-32.0f, 32.0f);
}

float NoiseSource::Sample(float t) {
    // Perlin noise lies at about 0 to 1, so subtracting 0.5 centres it and amplitude is the full
    // width of the swing: 2 gives about -1 to 1. Both coordinates advance with t, which walks a
    // diagonal of the noise plane from the seed point.
    return (Mathf::PerlinNoise(frequency * t + seedX, frequency * t + seedY) - 0.5f) * amplitude;
}

void NoiseVector::ctor() {
    amplitude = 1.0f;
    frequency = 1.0f;
    Object::ctor();
}

void NoiseVector::RandomizeSeeds() {
    x->RandomizeSeeds();
    y->RandomizeSeeds();
    z->RandomizeSeeds();
}

Vector3 NoiseVector::Sample(float t) {
    // The vector's settings multiply those of its channels: frequency 2 over a channel's 3 samples
    // at 6t, and amplitude 0.5 over 4 gives a swing of 2.
    const float scaled = frequency * t;
    return Vector3{x->Sample(scaled), y->Sample(scaled), z->Sample(scaled)} * amplitude;
}

void NoiseShake::Start() {
    positionNoise->RandomizeSeeds();
    rotationNoise->RandomizeSeeds();
}

void NoiseShake::Update() {
    // Unscaled time keeps the shake going while the time scale is 0. Each sample depends on the
    // clock alone, so the object cannot drift.
    time = useUnscaledTime ? Time::get_unscaledTime() : Time::get_time();
    Ref<Managed::OrvanEngine::Transform> t = get_transform();
    t->set_localPosition(positionNoise->Sample(time));
    t->set_localEulerAngles(rotationNoise->Sample(time));
}

ZORBEL_CLASS_BEGIN(LightFlicker, "", "LightFlicker", GameImage)
    ZORBEL_FIELD(light, zorbel::kPrivate)
    ZORBEL_FIELD(time, zorbel::kPrivate)
    ZORBEL_FIELD(duration, zorbel::kPublic)
    ZORBEL_FIELD(playing, zorbel::kPublic)
    ZORBEL_FIELD(colorGradient, zorbel::kPublic)
    ZORBEL_FIELD(intensityCurve, zorbel::kPublic)
    ZORBEL_FIELD(loop, zorbel::kPublic)
    ZORBEL_FIELD(destroyOnEnd, zorbel::kPublic)
    ZORBEL_FIELD(baseColor, zorbel::kPrivate)
    ZORBEL_FIELD(baseIntensity, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Restart, zorbel::kPublic)
    ZORBEL_METHOD(get_Time, zorbel::kPublic)
    ZORBEL_METHOD(set_Time, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ApplyAt, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NoiseSource, "", "NoiseSource", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(seedX, zorbel::kPublic)
    ZORBEL_FIELD(seedY, zorbel::kPublic)
    ZORBEL_FIELD(amplitude, zorbel::kPublic)
    ZORBEL_FIELD(frequency, zorbel::kPublic)
    ZORBEL_METHOD(RandomizeSeeds, zorbel::kPublic)
    ZORBEL_METHOD(Sample, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NoiseVector, "", "NoiseVector", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(x, zorbel::kPublic)
    ZORBEL_FIELD(y, zorbel::kPublic)
    ZORBEL_FIELD(z, zorbel::kPublic)
    ZORBEL_FIELD(amplitude, zorbel::kPublic)
    ZORBEL_FIELD(frequency, zorbel::kPublic)
    ZORBEL_METHOD(RandomizeSeeds, zorbel::kPublic)
    ZORBEL_METHOD(Sample, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NoiseShake, "", "NoiseShake", GameImage)
    ZORBEL_FIELD(positionNoise, zorbel::kPublic)
    ZORBEL_FIELD(rotationNoise, zorbel::kPublic)
    ZORBEL_FIELD(useUnscaledTime, zorbel::kPublic)
    ZORBEL_FIELD(time, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterLightAndNoiseScripts(zorbel::ImageBuilder& b) {
    b.Add<LightFlicker>();
    b.Add<NoiseSource>();
    b.Add<NoiseVector>();
    b.Add<NoiseShake>();
}

}  // namespace Game
