// A level-stage script: answers the seven mouse messages on its object by logging each with the frame it came in, so a
// run shows which messages the pointer produced, in which order. Repeating ones (over, drag) log only when they
// start, as they come every frame.
#pragma once

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class MouseMessageLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MouseMessageLogger, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "Mouse: ";

    void OnPointerPressed() { Write("down"); }
    void OnPointerClicked() { Write("up as button"); }
    void OnPointerReleased() {
        dragging = false;
        Write("up");
    }
    void OnPointerDragged();
    void OnPointerOver();
    void OnPointerExited() {
        over = false;
        Write("exit");
    }
    void OnPointerEntered() { Write("enter"); }

    bool over;
    bool dragging;

private:
    void Write(const char* what);
};

void RegisterMouseMessageLogger(zorbel::ImageBuilder& b);

}  // namespace Game
