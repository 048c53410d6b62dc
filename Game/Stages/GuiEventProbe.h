// The imgui stage's script: its OnGUI logs every input event it receives ("GuiProbe: ..."), takes three
// keyboard-focusable controls, and after each Tab logs which of them has the keyboard focus. Nothing is drawn.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class GuiEventProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GuiEventProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "GuiProbe: ";
    static constexpr int32_t FieldCount = 3;

    void OnGUI();

    // The three controls' IDs as the last pass obtained them.
    int32_t field0;
    int32_t field1;
    int32_t field2;
    // A Tab was pressed; its focus move shows in the next event.
    bool tabPending;
};

void RegisterGuiEventProbe(zorbel::ImageBuilder& b);

}  // namespace Game
