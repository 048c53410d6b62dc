#include "Runtime/PlayerLoop/BuildSettings.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"

ORVAN_IMPLEMENT_CLASS(BuildSettings, nullptr, nullptr, nullptr)

namespace
{
bool EqualIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view View(const core::string& s)
{
    return std::string_view(s.data(), s.size());
}

// The text after the last "/", cut at its last ".".
std::string_view FileNameWithoutExtension(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const size_t dot = path.rfind('.');
    if (dot != std::string_view::npos)
        path = path.substr(0, dot);
    return path;
}

std::string_view SceneMatchPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        path = path.substr(0, dot);
    constexpr std::string_view kAssets = "Assets/";
    if (path.size() >= kAssets.size() && EqualIgnoringASCIICase(path.substr(0, kAssets.size()), kAssets))
        path.remove_prefix(kAssets.size());
    return path;
}
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Scenes(label)
    , m_LevelNames(label)
    , m_PreloadedPlugins(label)
    , m_EnabledVRDevices(label)
    , m_BuildTags(label)
    , m_RuntimeClassHashes(label)
    , m_ScriptHashes(label)
    , m_AuthToken(label)
    , m_Version(kDefaultBuildSettingsVersion, label)
    , m_GraphicsAPIs(kMemDynamicArray)
{
}

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    m_LevelNames.clear();
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        m_LevelNames.push_back(FormatString("level%d", static_cast<int>(i)));
}

int BuildSettings::FindSceneIndex(const core::string& name) const
{
    const std::string_view wanted = View(name);
    if (wanted.find('/') == std::string_view::npos)
    {
        for (size_t i = 0; i < m_Scenes.size(); ++i)
            if (EqualIgnoringASCIICase(FileNameWithoutExtension(View(m_Scenes[i])), wanted))
                return static_cast<int>(i);
        return -1;
    }
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (EqualIgnoringASCIICase(View(m_Scenes[i]), wanted))
            return static_cast<int>(i);
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (EqualIgnoringASCIICase(SceneMatchPath(View(m_Scenes[i])), wanted))
            return static_cast<int>(i);
    return -1;
}

core::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_LevelNames.size())
        return core::string();
    return m_LevelNames[static_cast<size_t>(index)];
}

void BuildSettings::CheckVersion()
{
    EngineVersion stored;
    EngineVersion oldest;
    ParseEngineVersion(oldest, kOldestCompatibleBuildVersion);
    // An unparsable version is as unusable as an old one.
    if (!ParseEngineVersion(stored, m_Version.c_str()) || EngineVersionLess(stored, oldest))
    {
        ErrorString(kIncompatibleBuildSettingsMessage);
        m_Compatible = false;
    }
}

void BuildSettings::SortRuntimeClassHashes()
{
    std::sort(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), [](const RuntimeClassHash& a, const RuntimeClassHash& b) {
        if (a.type != b.type)
            return std::less<const TypeDescriptor*>()(a.type, b.type);
        if (a.hash.u64[0] != b.hash.u64[0])
            return a.hash.u64[0] < b.hash.u64[0];
        return a.hash.u64[1] < b.hash.u64[1];
    });
}

BuildSettings* GetBuildSettingsPtr()
{
    return dynamic_object_cast<BuildSettings>(GetGlobalManager(kBuildSettingsIndex));
}

core::string GetSceneMatchPath(const core::string& path)
{
    const std::string_view match = SceneMatchPath(View(path));
    return core::string(match.data(), match.size());
}
