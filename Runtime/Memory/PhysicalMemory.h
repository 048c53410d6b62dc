#pragma once
// The device's physical memory in MB, computed once. Tests (and tools) may fix the value.
int GetPhysicalMemoryMB();
// A value above 0 replaces the system's answer; 0 goes back to asking the system.
void SetPhysicalMemoryMBOverride(int megabytes);
