#pragma once
// A gesture recogniser attached to a view: it sees the touches the view would get and sends its
// action when its state becomes ended. The tap recogniser ends when a touch lifts.
#include <functional>

namespace host::uikit
{
class GestureRecognizer
{
public:
    enum State : int
    {
        kPossible = 0,
        kBegan = 1,
        kChanged = 2,
        kEnded = 3,
        kCancelled = 4,
        kFailed = 5,
    };

    virtual ~GestureRecognizer() = default;
    virtual void TouchesBegan() {}
    virtual void TouchesEnded() {}

    bool delaysTouchesBegan = true;
    State state = kPossible;
    // The target's action.
    std::function<void(GestureRecognizer&)> action;

protected:
    void SetState(State next)
    {
        state = next;
        if (next == kEnded && action)
            action(*this);
    }
};

class TapGestureRecognizer : public GestureRecognizer
{
public:
    void TouchesBegan() override { state = kPossible; }
    void TouchesEnded() override { SetState(kEnded); }
};
}
