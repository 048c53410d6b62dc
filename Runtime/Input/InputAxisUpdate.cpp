// The per-frame step of the input axes and the end-of-frame clear.
#include <algorithm>
#include <cmath>

#include "Runtime/Input/InputManager.h"

namespace
{
float JoystickValue(float value, float dead)
{
    if (value > 1.0f)
        return 1.0f;
    if (value < -1.0f)
        return -1.0f;
    // A dead zone of 1 or more covers the whole stick; the rescale below would divide 0 by 0.
    if (dead >= 1.0f || (value > -dead && value < dead))
        return 0.0f;
    return value > 0.0f ? (value - dead) / (1.0f - dead) : -((-value - dead) / (1.0f - dead));
}

float MouseValue(const InputManager& input, int32_t axis)
{
    switch (axis)
    {
        case 0: return input.GetMouseDelta().x;
        case 1: return input.GetMouseDelta().y;
        case 3: return input.GetScrollDelta().x;
        default: return input.GetScrollDelta().y;
    }
}
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value is kept inverted for readers; undo that before stepping.
    if (invert)
        value = -value;

    switch (type)
    {
        case kInputAxisJoystickAxis:
        {
            const float stick = input.GetJoystickAxis(joyNum, axis);
            rawValue = stick;
            value = JoystickValue(stick * sensitivity, dead);
            break;
        }
        case kInputAxisMouseMovement:
        {
            const float delta = MouseValue(input, axis);
            rawValue = delta;
            value = delta * sensitivity;
            break;
        }
        case kInputAxisKeyOrMouseButton:
        {
            const bool positive = input.IsAxisButtonPressed(positiveButton) || input.IsAxisButtonPressed(altPositiveButton);
            const bool negative = input.IsAxisButtonPressed(negativeButton) || input.IsAxisButtonPressed(altNegativeButton);
            rawValue = 0.0f;
            if (positive && negative)
                break;
            if (positive)
            {
                if (snap && value < 0.0f)
                    value = 0.0f;
                else
                {
                    value += dt * sensitivity;
                    if (value < 0.0f)
                        value += dt * gravity;
                }
                value = std::min(value, 1.0f);
                rawValue = 1.0f;
            }
            else if (negative)
            {
                if (snap && value > 0.0f)
                    value = 0.0f;
                else
                {
                    value -= dt * sensitivity;
                    if (value > 0.0f)
                        value -= dt * gravity;
                }
                value = std::max(value, -1.0f);
                rawValue = -1.0f;
            }
            else if (gravity != 0.0f)
            {
                const float step = dt * gravity;
                value = value > 0.0f ? std::max(value - step, 0.0f) : std::min(value + step, 0.0f);
            }
            break;
        }
        default: break;
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputManager::ProcessInput(float dt)
{
    // Row 0 holds, per column, the value of largest magnitude over all joysticks; the first wins a tie.
    auto& combined = m_JoystickValues[0];
    combined.fill(0.0f);
    for (size_t row = 1; row < m_JoystickValues.size(); ++row)
        for (size_t column = 0; column < combined.size(); ++column)
            if (std::fabs(m_JoystickValues[row][column]) > std::fabs(combined[column]))
                combined[column] = m_JoystickValues[row][column];

    for (InputAxis& inputAxis : m_Axes)
        inputAxis.Update(*this, dt);
}

void InputManager::InputEndFrame()
{
    m_KeysDown.reset();
    m_KeysUp.reset();
    m_MouseDelta = Vector2f(0, 0);
    m_ScrollDelta = Vector2f(0, 0);
    m_InputString.clear();
}

void InputManager::ReleaseHeldKeys()
{
    m_KeysUp |= m_KeysHeld;
    m_KeysHeld.reset();
}
