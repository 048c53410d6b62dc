#pragma once
// The identity of the calling thread and the record of the main thread.
#include <pthread.h>

using ThreadID = pthread_t;

ThreadID GetCurrentThreadID();
// True when the caller is the thread last recorded as the main thread.
bool IsMainThread();
// Records the calling thread as the main thread (done at static initialisation and again at
// the start of player initialisation).
void SetCurrentThreadAsMainThread();
ThreadID GetMainThreadID();
