// Reading the named axes: several axes may share a name (keyboard and joystick "Horizontal"), so a
// read combines all of them.
#include <cmath>
#include <cstring>

#include "Runtime/Input/InputManager.h"

template<class TVisit>
void InputManager::ForEachAxisNamed(const char* name, TVisit&& visit) const
{
    if (name == nullptr)
        return;
    const size_t length = std::strlen(name);
    const uint32_t hash = InputAxisNameHash(name, length);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() != hash)
            continue;
        const core::string& axisName = axis.GetName();
        if (axisName.size() == length && std::memcmp(axisName.c_str(), name, length) == 0)
            visit(axis);
    }
}

namespace
{
// Strictly larger replaces, so the first axis wins a tie.
void KeepLargest(float& best, float candidate)
{
    if (std::fabs(candidate) > std::fabs(best))
        best = candidate;
}
}

float InputManager::GetAxis(const char* name) const
{
    float best = 0.0f;
    ForEachAxisNamed(name, [&](const InputAxis& axis) { KeepLargest(best, axis.value); });
    return best;
}

float InputManager::GetAxisRaw(const char* name) const
{
    float best = 0.0f;
    ForEachAxisNamed(name, [&](const InputAxis& axis) { KeepLargest(best, axis.type == kInputAxisKeyOrMouseButton ? axis.rawValue : axis.value); });
    return best;
}

bool InputManager::GetButtonDown(const char* name) const
{
    bool down = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        if (axis.type == kInputAxisKeyOrMouseButton)
            down = down || IsAxisButtonDown(axis.positiveButton) || IsAxisButtonDown(axis.negativeButton) ||
                   IsAxisButtonDown(axis.altPositiveButton) || IsAxisButtonDown(axis.altNegativeButton);
    });
    return down;
}
