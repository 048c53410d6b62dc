/*
 * Finds an image file by bundle name or by path and returns an Image holding just the path; the
 * contents are neither opened nor checked.
 */
#include "Host/UIKit/ImageView.h"

#include <system_error>

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Sandbox.h"

namespace host::uikit
{
std::shared_ptr<Image> ImageNamed(const std::string& name)
{
    std::shared_ptr<const foundation::Bundle> bundle = foundation::MainBundle();
    if (!bundle || name.empty())
        return nullptr;
    // The length test keeps the subtraction from wrapping on short names. The suffix is
    // case-sensitive: "a.PNG" is looked up as a resource of type "png".
    const bool hasType = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::optional<std::filesystem::path> file =
        hasType ? bundle->PathForResource(name, "") : bundle->PathForResource(name, "png");
    return file ? std::make_shared<Image>(Image{*file}) : nullptr;
}

std::shared_ptr<Image> ImageWithContentsOfFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return nullptr;
    return std::make_shared<Image>(Image{file});
}
}
