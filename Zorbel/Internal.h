// Runtime-internal entry points shared by the runtime's own source files.
#pragma once
#include <string>
#include <vector>
#include "Zorbel/Api.h"
#include "Zorbel/Metadata.h"

namespace zorbel {

void Log(LogLevel level, const std::string& message);
void EnsureGcStarted();
bool IsInitialized();

// Every class record made so far, in creation order.
std::vector<const Class*> AllClasses();
// The records made after the first 'first' of them, in creation order (empty when there are none).
std::vector<const Class*> ClassesAfter(size_t first);
bool IsClassRecord(const void* p);

// Problems found by the freeze checks of one class (field order, non-zero fields after allocation); empty when sound.
std::vector<std::string> CheckClass(const Class* c);

// "Ns.Name", nested as "Ns.Outer/Inner", generic instances with their arguments.
std::string FullName(const Class* c);

Object* OutOfMemoryObject();

// The calling thread's synchronization context (null when none was set) and its managed thread identifier
// (numbered from 1 in order of first request).
Object* CurrentSynchronizationContext();
void SetCurrentSynchronizationContext(Object* context);
int32_t CurrentManagedThreadId();
// Init's thread becomes the main thread.
void RecordMainThread();

}  // namespace zorbel
