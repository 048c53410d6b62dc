#include "Host/Foundation/ExtendedAttributes.h"

#include <cerrno>
#include <mutex>

#include "Host/Foundation/Plist.h"
#include "Host/Foundation/Sandbox.h"

namespace host::foundation
{
namespace
{
std::mutex gMutex;

std::filesystem::path StoreFile()
{
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / "HostAttributes.plist";
}

// The record as stored; a missing or damaged file is an empty record.
PlistValue::Dictionary ReadStore(const std::filesystem::path& file)
{
    PlistFileResult result = ReadPlistFile(file);
    if (result.value && result.value->AsDictionary())
        return *result.value->AsDictionary();
    return {};
}

std::optional<std::string> RealPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::nullopt : std::optional(real.string());
}
}

int SetExtendedAttribute(const std::filesystem::path& path, const std::string& name, const std::vector<uint8_t>& value)
{
    std::lock_guard lock(gMutex);
    const std::optional<std::string> real = RealPath(path);
    if (!real)
        return ENOENT;
    const std::filesystem::path file = StoreFile();
    if (file.empty())
        return ENOTSUP;
    PlistValue::Dictionary store = ReadStore(file);
    PlistValue& attributes = store[*real];
    if (!attributes.AsDictionary())
        attributes = PlistValue::MakeDictionary({});
    (*attributes.AsDictionary())[name] = PlistValue::Bytes(value);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return WritePlistFileAtomically(file, PlistValue::MakeDictionary(std::move(store))) ? 0 : EIO;
}

int RemoveExtendedAttribute(const std::filesystem::path& path, const std::string& name)
{
    std::lock_guard lock(gMutex);
    const std::optional<std::string> real = RealPath(path);
    if (!real)
        return ENOENT;
    const std::filesystem::path file = StoreFile();
    if (file.empty())
        return ENOTSUP;
    PlistValue::Dictionary store = ReadStore(file);
    auto entry = store.find(*real);
    PlistValue::Dictionary* attributes = entry == store.end() ? nullptr : entry->second.AsDictionary();
    if (!attributes || attributes->erase(name) == 0)
        return ENODATA;
    if (attributes->empty())
        store.erase(entry);
    return WritePlistFileAtomically(file, PlistValue::MakeDictionary(std::move(store))) ? 0 : EIO;
}

std::optional<std::vector<uint8_t>> GetExtendedAttribute(const std::filesystem::path& path, const std::string& name)
{
    std::lock_guard lock(gMutex);
    const std::optional<std::string> real = RealPath(path);
    const std::filesystem::path file = StoreFile();
    if (!real || file.empty())
        return std::nullopt;
    const PlistValue::Dictionary store = ReadStore(file);
    auto entry = store.find(*real);
    const PlistValue* value = entry == store.end() ? nullptr : entry->second.Find(name);
    const PlistValue::Data* bytes = value ? value->AsData() : nullptr;
    return bytes ? std::optional(*bytes) : std::nullopt;
}
}
