#pragma once
// The TLS module's start and stop with the engine: at start its function table is handed to the
// managed runtime, once until the module stops.
void RegisterTlsModule();
