/*
 * Awake adds the panel's handler to the slider's change event at run time, and from then on values
 * pass from slider to panel without this script.
 */
#include "Game/Stages/EffectPanelSliderLink.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/EventActions.h"

namespace Game {

void EffectPanelSliderLink::Awake() {
    // With either reference missing, nothing is joined: the slider still moves, but this script
    // passes no values to the panel.
    if (zorbel::IsNull(slider) || zorbel::IsNull(panel)) {
        Managed::OrvanEngine::Debug::LogWarning(Managed::System::String::FromUtf8("EffectPanelSliderLink: a slider and a panel are needed"));
        return;
    }
    // Adding a listener does not call it, so the panel hears nothing from here until the slider's
    // value next changes.
    slider->ValueChanged()->AddListener(
        Managed::OrvanEngine::Events::EventAction<float>::Bind<&FieldSettingsPanel::OnMaxParticlesChanged>(panel.Get()));
}

ZORBEL_CLASS_BEGIN(EffectPanelSliderLink, "", "EffectPanelSliderLink", GameImage)
    ZORBEL_FIELD(slider, zorbel::kPublic)
    ZORBEL_FIELD(panel, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEffectPanelSliderLink(zorbel::ImageBuilder& b) { b.Add<EffectPanelSliderLink>(); }

}  // namespace Game
