#pragma once
// The two process-wide pools the job queues recycle through: free groups (by their pool nodes)
// and free job nodes. Scheduling takes from them and never allocates once they are warm.
#include <cstdint>

#include "Runtime/Jobs/JobGroup.h"

// Creates the pools when they do not exist yet.
void CreateJobPools();
// Frees every group and job node ever made (pooled or still out) and the pools. Only once no
// queue exists any more.
void DestroyJobPools();
bool JobPoolsExist();

// A group from the pool, or a new one with state {null, 0}; null when memory is exhausted.
JobGroup* TakeJobGroup();
// Frees its dependency array and returns it to the pool.
void ReleaseJobGroup(JobGroup* group);

JobNode* TakeJobNode();
// count nodes linked in order, the last one's next null; the pool gives them a few swaps at a
// time instead of one each. False (nothing taken) when memory is exhausted.
bool TakeJobNodes(uint32_t count, JobNode*& first, JobNode*& last);
void ReturnJobNode(JobNode* node);
// Returns a null-terminated chain node by node.
void ReturnJobNodes(JobNode* first);
