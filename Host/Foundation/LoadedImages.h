#pragma once
// The executable and shared libraries loaded into the process, in load order, as the dynamic
// loader lists them. The program itself is listed under the main bundle's executable path, as it
// is on the device.
#include <string>
#include <vector>

namespace host::foundation
{
std::vector<std::string> LoadedImagePaths();
}
