#pragma once
// Start-up and shutdown of the shader module's shared registries: the keywords (built-ins first,
// so their indices are fixed), then the tags. Both run from the runtime initialisation list ahead
// of the property-name registry.
#include <cstdint>

constexpr int32_t kKestrandModuleInitOrder = -1;

void InitializeKestrandModule();
void CleanupKestrandModule();
