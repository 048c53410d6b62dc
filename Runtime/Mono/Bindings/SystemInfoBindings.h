#pragma once
// The graphics-capability queries of the managed SystemInfo class.

void RegisterSystemInfoBindings();
