#include "Host/Foundation/LoadedImages.h"

#include <link.h>

#include "Host/Foundation/Sandbox.h"

namespace host::foundation
{
std::vector<std::string> LoadedImagePaths()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& list = *static_cast<std::vector<std::string>*>(data);
            list.emplace_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    // The loader names the program itself with an empty path; it is always listed first.
    if (!names.empty() && names.front().empty())
    {
        std::shared_ptr<const Bundle> bundle = MainBundle();
        names.front() = bundle ? bundle->ExecutablePath().string() : std::string();
    }
    std::erase(names, std::string());
    return names;
}
}
