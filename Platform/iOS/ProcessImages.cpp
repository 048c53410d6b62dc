/*
 * Reads the executable's path from the main bundle and uses it to filter the list of loaded
 * images.
 */
#include "Platform/iOS/ProcessImages.h"

#include "Host/Foundation/LoadedImages.h"
#include "Host/Foundation/Sandbox.h"

core::string ExecutablePath()
{
    std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
    return bundle ? core::string(bundle->ExecutablePath().c_str()) : core::string();
}

// Without a main bundle the executable's path is empty, so its own image stays in the list.
std::vector<core::string> LoadedImageNames()
{
    const core::string executable = ExecutablePath();
    std::vector<core::string> names;
    for (const std::string& path : host::foundation::LoadedImagePaths())
        if (path != executable.c_str())
            names.emplace_back(path.c_str(), path.size());
    return names;
}
