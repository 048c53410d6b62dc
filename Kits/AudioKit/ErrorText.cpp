/*
 * Turns a result code into a fixed English text with one switch. The texts are string literals, so
 * the caller never frees them and they stay valid for the whole run.
 */
#include "Kits/AudioKit/AudioKit.h"

namespace audiokit
{
// The parentheses around the name keep a function-like macro called ErrorString, if one is
// defined, from expanding here.
const char* (ErrorString)(int result)
{
    switch (result)
    {
    case OK: return "No errors.";
    case ERR_CHANNEL_ALLOC: return "Every channel is in use; none could be allocated.";
    case ERR_FILE_BAD: return "Error loading file.";
    case ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data.";
    case ERR_FILE_NOTFOUND: return "File not found.";
    case ERR_FORMAT: return "Unsupported file or audio format.";
    case ERR_INITIALIZED: return "Cannot call this command after the system has been initialized.";
    case ERR_INTERNAL: return "An error occurred inside the audio kit.";
    case ERR_INVALID_FLOAT: return "Value passed in was a NaN, infinite or denormalized float.";
    case ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case ERR_MEMORY: return "Not enough memory or resources.";
    case ERR_NOTREADY: return "The operation could not be performed because the data is not ready yet.";
    case ERR_OUTPUT_INIT: return "Error initializing output device.";
    case ERR_UNINITIALIZED: return "This command failed because the system was not initialized.";
    case ERR_UNSUPPORTED: return "A command issued was not supported by this object.";
    default: break;
    }
    // Catches codes from 1 to 95 that have no text of their own above. Values outside that range,
    // such as -1 or 96, fall through to the last line, so the function never returns null.
    if (result > 0 && result <= 95)
        return "The audio kit reported an error.";
    return "Unknown error.";
}
}
