#pragma once
// The program's own path and the dynamic libraries loaded beside it.
#include <vector>

#include "Runtime/Core/CoreString.h"

// The main bundle's executable.
core::string ExecutablePath();
// Every loaded image except the executable itself (exact comparison), in load order.
std::vector<core::string> LoadedImageNames();
