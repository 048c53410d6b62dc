// A stage script of the effect viewer: hands the maximum slider's values to the settings panel's handler. The panel
// names the slider and the slider's stored call would have to name the panel; a stored reference names only what
// loads before it, so the two cannot name each other and this script, loaded after both, joins them when it wakes.
#pragma once
#include "Game/EffectScripts/EffectSettingsPanel.h"
#include "Managed/UI/UiSlider.h"

namespace Game {

using zorbel::Ref;

class EffectPanelSliderLink final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EffectPanelSliderLink, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::UI::UiSlider> slider;
    Ref<FieldSettingsPanel> panel;

    void Awake();
};

void RegisterEffectPanelSliderLink(zorbel::ImageBuilder& b);

}  // namespace Game
