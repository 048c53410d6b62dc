/*
 * Turns audio-kit result codes into a bool and logs an error for every code other than OK, leaving
 * it to the caller whether to go on.
 */
#include "Modules/Audio/Public/AudioKitChecks.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

bool CheckKitResult(int result, const char* file, int line, const char* callText)
{
    if (result == audiokit::OK)
        return true;
    const core::string message =
        FormatString("%s(%d) : Error executing %s (%s)", file, line, callText, (audiokit::ErrorString)(result));
    ErrorString(message.c_str());
    return false;
}

bool CheckInitStep(int result, const char* stepText)
{
    if (result == audiokit::OK)
        return true;
    // Adds the numeric code but no file or line; the step text has to identify the place.
    const core::string message = FormatString("%s: \"%s\" (%d)", stepText, (audiokit::ErrorString)(result), result);
    ErrorString(message.c_str());
    return false;
}
