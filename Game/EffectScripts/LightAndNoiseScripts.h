// A light whose colour and intensity follow a gradient and a curve over a timed pass, and a noise-driven local
// shake of an object's position and angles.
#pragma once
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Lighting.h"

namespace Game {

using zorbel::Ref;

class LightFlicker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LightFlicker, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Light> light;
    float time;
    float duration;
    bool playing;
    Ref<Managed::OrvanEngine::Gradient> colorGradient;
    Ref<Managed::OrvanEngine::AnimationCurve> intensityCurve;
    bool loop;
    bool destroyOnEnd;
    Managed::OrvanEngine::Color baseColor;
    float baseIntensity;

    void ctor();
    void Awake() { light = GetComponent<Managed::OrvanEngine::Light>(); }
    void Start();
    void Restart();
    float get_Time() { return time; }
    void set_Time(float value) { time = value; }
    void Update();
    void ApplyAt(float f);
};

class NoiseSource final : public Managed::System::Object {
    ZORBEL_CLASS(NoiseSource, Managed::System::Object)
    float seedX;
    float seedY;
    float amplitude;
    float frequency;

    void ctor();
    void RandomizeSeeds();
    float Sample(float t);
};

class NoiseVector final : public Managed::System::Object {
    ZORBEL_CLASS(NoiseVector, Managed::System::Object)
    Ref<NoiseSource> x;
    Ref<NoiseSource> y;
    Ref<NoiseSource> z;
    float amplitude;
    float frequency;

    // The three channels come from the scene data, not from here.
    void ctor();
    void RandomizeSeeds();
    Managed::OrvanEngine::Vector3 Sample(float t);
};

// Sets its local position and angles absolutely from noise, so it rests at its parent's origin.
class NoiseShake final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(NoiseShake, Managed::OrvanEngine::MonoBehaviour)
    Ref<NoiseVector> positionNoise;
    Ref<NoiseVector> rotationNoise;
    bool useUnscaledTime;
    float time;

    void Start();
    void Update();
};

void RegisterLightAndNoiseScripts(zorbel::ImageBuilder& b);

}  // namespace Game
