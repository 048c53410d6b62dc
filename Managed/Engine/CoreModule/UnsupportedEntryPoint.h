// What a by-name entry point of the engine does while its behaviour has not landed: it logs so, once.
#pragma once

namespace Managed::OrvanEngine {

// Logs once per entry point that the engine called it before its behaviour exists.
void ReportUnsupportedEntryPoint(const char* name);

}  // namespace Managed::OrvanEngine
