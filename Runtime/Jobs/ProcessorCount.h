#pragma once
// The number of processors this process may run on: the affinity mask's count (which honours
// container and cgroup limits), else the online processors; at least 1.
#include <cstdint>

int32_t GetProcessorCount();
