#pragma once
// Runs the build's list of internal-call registrations (RegisterAllInternalCalls).
void RegisterEngineInternalCalls();
// The build's list: one registration function per binding.
void RegisterAllInternalCalls();
