#pragma once
// The one check every audio-kit call of the module goes through. CheckKitResult logs a failed call
// and lets the caller go on; CheckInitStep logs a failed start-up step and tells its caller to give
// the attempt up.
#include "Kits/AudioKit/AudioKit.h"

// Logs "<file>(<line>) : Error executing <call> (<kit text>)" for a nonzero result; true on success.
bool CheckKitResult(int result, const char* file, int line, const char* callText);
// Logs "<step>: \"<kit text>\" (<code>)" for a nonzero result; true on success.
bool CheckInitStep(int result, const char* stepText);

// The call is logged as written at the call site.
#define AUDIO_KIT_CHECK(file, call) ::CheckKitResult((call), (file), __LINE__, #call)
