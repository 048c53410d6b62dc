/*
 * Builds the bundle's info dictionary once, in the constructor, by laying the keys of Info.plist
 * over a set of defaults. The accessors then read that merged dictionary and check the value's
 * type on each call, because a key from the file may hold something other than text. Resource
 * look-ups do not use the dictionary; they go to the file system each time.
 */
#include "Host/Foundation/Bundle.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"

namespace host::foundation
{
namespace
{
PlistValue DefaultInfo()
{
    return PlistValue::MakeDictionary({
        {"CFBundleIdentifier", PlistValue::String(Bundle::kDefaultIdentifier)},
        {"CFBundleExecutable", PlistValue::String(Bundle::kDefaultExecutableName)},
        {"CFBundleVersion", PlistValue::String(Bundle::kDefaultVersion)},
        {"CFBundleShortVersionString", PlistValue::String(Bundle::kDefaultVersion)},
    });
}
}

Bundle::Bundle(std::filesystem::path folder) : m_Path(std::move(folder)), m_Info(DefaultInfo())
{
    // Uses m_Path because the parameter has already been moved from.
    std::filesystem::path infoPath = m_Path / "Info.plist";
    PlistFileResult result = ReadPlistFile(infoPath);
    // A missing file and a damaged one both leave the defaults in place; they are told apart only
    // for the log.
    if (result.error == PlistFileError::NotFound)
    {
        Log("No Info.plist in bundle '%s'; using host defaults", m_Path.c_str());
        return;
    }
    if (!result.value || !result.value->AsDictionary())
    {
        Log("Info.plist '%s' is not a valid XML property list dictionary; using host defaults", infoPath.c_str());
        return;
    }
    // Only a whole, valid file is applied; its keys win over the defaults.
    for (const auto& [key, value] : *result.value->AsDictionary())
        (*m_Info.AsDictionary())[key] = value;
}

std::filesystem::path Bundle::ExecutablePath() const
{
    const PlistValue* name = ObjectForInfoKey("CFBundleExecutable");
    const std::string* text = name ? name->AsString() : nullptr;
    // The file's value replaces the default during the merge, so an empty or non-text name has to
    // fall back to the default here.
    return m_Path / (text && !text->empty() ? *text : std::string(kDefaultExecutableName));
}

std::string Bundle::Identifier() const
{
    const PlistValue* identifier = ObjectForInfoKey("CFBundleIdentifier");
    const std::string* text = identifier ? identifier->AsString() : nullptr;
    return text && !text->empty() ? *text : std::string(kDefaultIdentifier);
}

std::optional<std::filesystem::path> Bundle::PathForResource(const std::string& name, const std::string& type) const
{
    // Resource names are plain file names: a name that walks out of the bundle is not a resource.
    if (name.empty() || name.find('/') != std::string::npos || type.find('/') != std::string::npos || name == ".." ||
        name == ".")
        return std::nullopt;
    // "icon" with type "png" looks for "icon.png"; with an empty type, just "icon". An error while
    // checking counts as absent.
    std::filesystem::path path = m_Path / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    return path;
}
}
