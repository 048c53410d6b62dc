#pragma once
// The application bundle: a folder holding the executable's data ("Data/"), "Info.plist" and
// resources. A missing or damaged Info.plist is reported with its file name and the bundle keeps
// the host defaults for identifier and versions.
#include <filesystem>
#include <optional>
#include <string>

#include "Host/Foundation/PlistValue.h"

namespace host::foundation
{
class Bundle
{
public:
    static constexpr const char* kDefaultIdentifier = "com.orvan.player";
    static constexpr const char* kDefaultVersion = "1.0";
    static constexpr const char* kDefaultExecutableName = "orvan-player";

    // Opens the bundle folder and reads its Info.plist.
    explicit Bundle(std::filesystem::path folder);

    const std::filesystem::path& BundlePath() const { return m_Path; }
    // The folder plus the "CFBundleExecutable" name.
    std::filesystem::path ExecutablePath() const;
    std::string Identifier() const;
    // Every Info.plist key, with the host defaults for the keys the file does not give.
    const PlistValue& InfoDictionary() const { return m_Info; }
    // Null when the key is absent.
    const PlistValue* ObjectForInfoKey(const std::string& key) const { return m_Info.Find(key); }
    // "name.type" (or "name" when the type is empty) in the bundle folder; empty when no such file.
    std::optional<std::filesystem::path> PathForResource(const std::string& name, const std::string& type) const;

private:
    std::filesystem::path m_Path;
    PlistValue m_Info;
};
}
