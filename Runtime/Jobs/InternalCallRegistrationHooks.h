#pragma once
// Listeners told about every internal call registered after they were added. The scripting host
// calls NotifyInternalCallRegistered for each internal call it binds; the job-compiler service
// listens so that compiled jobs can find engine functions by their managed names.
using InternalCallRegistrationHook = void (*)(const char* fullName, const void* function);

constexpr int kMaxInternalCallRegistrationHooks = 8;

// False when the list is full.
bool AddInternalCallRegistrationHook(InternalCallRegistrationHook hook);
void RemoveInternalCallRegistrationHook(InternalCallRegistrationHook hook);
void NotifyInternalCallRegistered(const char* fullName, const void* function);
