#pragma once
// Named data from the application's asset catalog. The host keeps the catalog as the bundle's
// "Assets" folder: the asset "Textures/a.png" is the file "Assets/Textures/a.png". Names that
// would leave that folder ("..", absolute names) name no asset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::uikit
{
inline constexpr const char* kDataAssetClassName = "NSDataAsset";

class DataAsset
{
public:
    // The asset of that name in the main bundle's catalog; null when there is none.
    static std::shared_ptr<DataAsset> Named(const std::string& name);

    const std::string& Name() const { return m_Name; }
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    std::string m_Name;
    std::vector<uint8_t> m_Data;
};

// Whether the data-asset class exists on this system (it came with system version 9); systems
// older than that have none, which callers must tolerate.
bool DataAssetClassExists();
// Tests stand in for an older system by taking the class away.
void SetDataAssetClassPresent(bool present);
}
