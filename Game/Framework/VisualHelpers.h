// Small components that animate one value or keep a visual in step with the camera: float tweens that drive a
// float field of a sibling component, a material property animator, a texture scroller and cycler, two particle
// helpers, a sorting-layer setter, a scale-with-camera base and a camera-size notifier for trigger zones.
#pragma once
#include <cstdint>

#include "Game/EffectScripts/ParticleEmissionHelper.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/MoversAndRotators.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

class FloatTweenBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FloatTweenBase, Managed::OrvanEngine::MonoBehaviour)
    float current;
    float target;
    float speed;

    void ctor();
    virtual void Apply(float value) = 0;
    // Eases current towards target by the frame's share of speed (clamped), then applies it.
    void Step();
    void Update() { Step(); }
};

class TimeTweenBase : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TimeTweenBase, Managed::OrvanEngine::MonoBehaviour)
    float amplitude;
    float speed;

    void ctor();
    virtual void Apply(float value) = 0;
    // Between 0 and amplitude and back, by game time.
    void Step();
    void Update() { Step(); }
};

// The sibling emission helper's on rate, from its own value up to 1.
class FloatTweenA final : public FloatTweenBase {
    ZORBEL_CLASS(FloatTweenA, FloatTweenBase)
    Ref<ParticleEmissionHelper> driven;
    bool ready;
    void Start();
    void Apply(float value) override;
};

// The sibling fader's rest rate; its reset sends it towards 0.
class FloatTweenB final : public FloatTweenBase {
    ZORBEL_CLASS(FloatTweenB, FloatTweenBase)
    Ref<ColorFader> driven;
    void Start();
    void ResetTarget() { target = 0.0f; }
    void Apply(float value) override;
};

// The sibling rotator's turn speed.
class FloatTweenC final : public FloatTweenBase {
    ZORBEL_CLASS(FloatTweenC, FloatTweenBase)
    Ref<SlerpRotator> driven;
    void Start();
    void Apply(float value) override;
};

// The first float field of their kinds: the sibling mover's speed, and the sibling rotator's turn speed.
class TimeTweenA final : public TimeTweenBase {
    ZORBEL_CLASS(TimeTweenA, TimeTweenBase)
    Ref<FixedStepMover> driven;
    void Start();
    void Apply(float value) override;
};

class TimeTweenB final : public TimeTweenBase {
    ZORBEL_CLASS(TimeTweenB, TimeTweenBase)
    Ref<SlerpRotator> driven;
    void Start();
    void Apply(float value) override;
};

class MaterialPropertyAnimator final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MaterialPropertyAnimator, Managed::OrvanEngine::MonoBehaviour)
    float speed;
    float valueB;
    float valueA;

    static constexpr const char* MaterialPropertyA = "_EdgeLow";
    static constexpr const char* MaterialPropertyB = "_EdgeHigh";

    void ctor();
    void Step();
    void Update() { Step(); }
};

class ScrollingTexture final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ScrollingTexture, Managed::OrvanEngine::MonoBehaviour)
    float tileScale;
    Managed::OrvanEngine::Vector2 baseOffset;
    Ref<Managed::OrvanEngine::Material> material;

    void ctor();
    void CacheMaterial();
    void Start() { CacheMaterial(); }
    void OnEnable() { CacheMaterial(); }
    // The shared material's offset follows the object's place: every renderer using it scrolls together.
    void Scroll();
    void Update() { Scroll(); }
};

class TextureCycler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TextureCycler, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Texture>>> textures;
    int32_t nextIndex;

    void NextTexture();
    void FirstTexture();
};

class ParticleColorSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleColorSetter, Managed::OrvanEngine::MonoBehaviour)
    Managed::OrvanEngine::Color colourA;
    Managed::OrvanEngine::Color colourB;
    Managed::OrvanEngine::Color colourC;
    bool useColourC;

    void ApplyColour(bool first);
    void SwitchToC();
};

class ParticleCameraFitter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleCameraFitter, Managed::OrvanEngine::MonoBehaviour)
    float lastSize;
    Managed::OrvanEngine::ParticleSystem::MinMaxCurve sizeCurve;

    // Keeps a random maximum from 90 to 200; only the camera's third changes with zoom.
    void Setup();
    void Start() { Setup(); }
    void ApplySize();
    void Track();
    void Update() { Track(); }
};

class SortingLayerSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SortingLayerSetter, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> layerName;
    void Apply();
    void Start() { Apply(); }
};

class CameraSizeScaler : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraSizeScaler, Managed::OrvanEngine::MonoBehaviour)
    float divisor;
    float lastSize;
    bool initialised;
    Managed::OrvanEngine::Vector3 baseScale;

    void ctor();
    float get_divisor() { return divisor; }
    float get_lastSize() { return lastSize; }
    // The value handed on after a rescale: the camera size tracked.
    virtual float ScaleValue() { return lastSize; }
    // What a subclass does with the tracked size each refresh; nothing here.
    virtual void UseValue(float value) { (void)value; }
    virtual float Divisor() { return divisor; }
    void CaptureBase();
    void Start() { CaptureBase(); }
    void Track();
    void Update() { Track(); }
    void Rescale();
};

class CameraSizeNotifier final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CameraSizeNotifier, Managed::OrvanEngine::MonoBehaviour)
    float sizeA;
    float sizeB;
    float skipSize;

    void ctor();
    void SetSkipSize(int32_t size) { skipSize = static_cast<float>(size); }
    // Entering asks for sizeB, leaving for sizeA.
    void OnZoneA(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnZoneB(Ref<Managed::OrvanEngine::Collider2D> other);
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { OnZoneA(other); }
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other) { OnZoneB(other); }
    // The limit event with the size, when it is above the main camera's size.
    static void Notify(float size);
};

void RegisterVisualHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
