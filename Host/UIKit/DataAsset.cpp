/*
 * Looks up an asset by reading its file from the main bundle's "Assets" folder into memory, afresh
 * on each call. A separate process-wide atomic flag says whether the data-asset class is present;
 * Named does not consult it.
 */
#include "Host/UIKit/DataAsset.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Host/Foundation/Sandbox.h"

namespace host::uikit
{
namespace
{
std::atomic<bool> gClassPresent{true};

bool StaysInsideCatalog(const std::filesystem::path& name)
{
    if (name.empty() || name.is_absolute() || name.has_root_name())
        return false;
    // One ".." part refuses the whole name, even where the path would end inside the folder:
    // "a/../b.png" names no asset.
    for (const auto& part : name)
        if (part == "..")
            return false;
    return true;
}
}

std::shared_ptr<DataAsset> DataAsset::Named(const std::string& name)
{
    const std::filesystem::path relative(name);
    std::shared_ptr<const foundation::Bundle> bundle = foundation::MainBundle();
    if (!bundle || !StaysInsideCatalog(relative))
        return nullptr;
    const std::filesystem::path file = bundle->BundlePath() / "Assets" / relative;
    // With an error code passed, a failed file query counts as "not a regular file" instead of
    // throwing.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        return nullptr;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return nullptr;
    auto asset = std::make_shared<DataAsset>();
    asset->m_Name = name;
    asset->m_Data.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad())
        return nullptr;
    return asset;
}

bool DataAssetClassExists() { return gClassPresent.load(); }

void SetDataAssetClassPresent(bool present) { gClassPresent.store(present); }
}
