#pragma once
// The native side of the managed Application, Time and UnhandledExceptionHandler classes.
#include <cstdint>

// This player's runtime-platform value.
inline constexpr int32_t kRuntimePlatformIPhonePlayer = 8;

void RegisterApplicationBindings();
