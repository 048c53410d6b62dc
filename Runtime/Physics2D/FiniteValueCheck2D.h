#pragma once
// Guards against values that are not finite reaching a body: once stored they would poison its
// pose in every step. Setters refuse them and keep what they have; loaded data falls back to the
// field's default. Both warn with the component's instance ID.
#include <cmath>
#include <cstdint>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

inline bool IsFiniteArgument(float value, const char* what, int32_t instanceID)
{
    if (std::isfinite(value))
        return true;
    WarningStringObject(FormatString("Ignoring a '%s' that is not finite; the value is kept.", what).c_str(), instanceID);
    return false;
}

inline float FiniteOr(float value, float fallback, const char* field, int32_t instanceID)
{
    if (std::isfinite(value))
        return value;
    WarningStringObject(FormatString("Loaded '%s' is not finite; it is reset to %g.", field, fallback).c_str(), instanceID);
    return fallback;
}
