#pragma once
// The performance-reporting module: its start makes the reporter over the engine's clock, time
// manager, graphics device and scenes and registers it; its stop unregisters and destroys it.
void RegisterPerformanceReportingModule();
