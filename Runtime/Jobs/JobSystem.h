#pragma once
// When the job system starts and stops. Engine initialisation starts it first of all; engine
// clean-up stops it last, and player shutdown destroys it after the clean-up.
//
// Start-up: the main queue ("Job.Worker N", processor count - 1 workers), the background queue
// (16 "Background Job.Worker N" threads at the lowest priority) and the batch dispatcher.

void InitializeJobSystem();
// Kicks the batch dispatcher; the main queue's workers stop after their current job, the
// background workers once their queued work is done. Scheduled groups stay queued until destroyed.
void ShutdownJobSystem();
// Destroys the dispatcher (kicking what is left), the background queue, the main queue and the pools.
void DestroyJobSystem();
