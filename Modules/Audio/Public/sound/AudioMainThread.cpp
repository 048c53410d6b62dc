/*
 * Turns the main-thread test into a bool that callers branch on, and formats and logs its message
 * only when the test fails.
 */
#include "Modules/Audio/Public/sound/AudioMainThread.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/CurrentThread.h"

bool CheckAudioMainThread(const char* signature)
{
    if (IsMainThread())
        return true;
    const core::string message = FormatString("Function %s may only be called from main thread!", signature);
    ErrorString(message.c_str());
    return false;
}
