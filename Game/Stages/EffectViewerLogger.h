// A stage script of the effect viewer: logs each effect name its label shows, the frame-rate and maximum-particles
// labels once the frame-rate label has its first figure, each later maximum the panel's label shows with the maximum
// the edited effect then keeps, the particle count of each newly
// spawned copy once it has run a while, and each crate a blast moves half a unit from where it first stood.
#pragma once
#include <cstdint>

#include "Game/EffectScripts/EffectLists.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Managed/UI/UiText.h"

namespace Game {

class EffectViewerLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EffectViewerLogger, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::UI::UiText> nameLabel;
    Ref<EffectPreviewSpawner> spawner;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Rigidbody>>> crates;
    // Frames a spawned copy runs before its count is logged.
    int32_t countDelay;
    // Read once, when the frame-rate label has shown its first figure.
    Ref<Managed::OrvanEngine::UI::UiText> fpsLabel;
    Ref<Managed::OrvanEngine::UI::UiText> maxParticlesLabel;
    // The effect the panel edits.
    Ref<Managed::OrvanEngine::ParticleSystem> editedSystem;

    static constexpr const char* Prefix = "EffectViewer: ";

    void Update();

    Ref<Managed::System::String> shownName;
    bool panelLogged = false;
    Ref<Managed::System::String> shownMaximum;
    int32_t spawnedSeen = 0;
    int32_t countDue = -1;
    int32_t frames = 0;
    Ref<Managed::System::Array<bool>> struck;
    Ref<Managed::System::Array<Managed::OrvanEngine::Vector3>> restingAt;
};

void RegisterEffectViewerLogger(zorbel::ImageBuilder& b);

}  // namespace Game
