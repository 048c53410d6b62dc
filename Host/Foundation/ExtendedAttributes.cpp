/*
 * Stores attributes as nested dictionaries in one property list: real path, then attribute name,
 * then bytes. Each call takes the mutex and reads the whole record from disk; set and remove
 * change that copy and write it all back. Nothing is cached between calls. The mutex spans both
 * the read and the write, so two threads of this process cannot overwrite each other's changes.
 */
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
    // Resolves symbolic links and fails for a path that does not exist, so a file reached through
    // a link shares one entry with its target.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::nullopt : std::optional(real.string());
}

// The file's real path, where the record lives and what it holds now.
struct Record
{
    std::string realPath;
    std::filesystem::path file;
    PlistValue::Dictionary store;
};

// Fills the record and returns 0 or an errno value; a missing file is reported before a missing
// home folder. Call it with gMutex held, and keep holding it until the changed store is written.
int OpenRecord(const std::filesystem::path& path, Record& record)
{
    const std::optional<std::string> real = RealPath(path);
    if (!real)
        return ENOENT;
    record.file = StoreFile();
    if (record.file.empty())
        return ENOTSUP;
    record.realPath = *real;
    record.store = ReadStore(record.file);
    return 0;
}
}

int SetExtendedAttribute(const std::filesystem::path& path, const std::string& name, const std::vector<uint8_t>& value)
{
    std::lock_guard lock(gMutex);
    Record record;
    if (int error = OpenRecord(path, record))
        return error;
    // Creates the entry for a file seen for the first time. An entry that is not a dictionary is
    // replaced by an empty one, which drops its old value.
    PlistValue& attributes = record.store[record.realPath];
    if (!attributes.AsDictionary())
        attributes = PlistValue::MakeDictionary({});
    (*attributes.AsDictionary())[name] = PlistValue::Bytes(value);
    std::error_code ignored;
    std::filesystem::create_directories(record.file.parent_path(), ignored);
    // The store is moved out here, so the reference into it must not be used afterwards.
    return WritePlistFileAtomically(record.file, PlistValue::MakeDictionary(std::move(record.store))) ? 0 : EIO;
}

int RemoveExtendedAttribute(const std::filesystem::path& path, const std::string& name)
{
    std::lock_guard lock(gMutex);
    Record record;
    if (int error = OpenRecord(path, record))
        return error;
    auto entry = record.store.find(record.realPath);
    PlistValue::Dictionary* attributes = entry == record.store.end() ? nullptr : entry->second.AsDictionary();
    if (!attributes || attributes->erase(name) == 0)
        return ENODATA;
    // Removing "a" from a file that has "a" and "b" keeps its entry; removing "b" as well drops
    // the entry, so no empty dictionaries stay in the record.
    if (attributes->empty())
        record.store.erase(entry);
    return WritePlistFileAtomically(record.file, PlistValue::MakeDictionary(std::move(record.store))) ? 0 : EIO;
}

std::optional<std::vector<uint8_t>> GetExtendedAttribute(const std::filesystem::path& path, const std::string& name)
{
    std::lock_guard lock(gMutex);
    Record record;
    if (OpenRecord(path, record) != 0)
        return std::nullopt;
    auto entry = record.store.find(record.realPath);
    const PlistValue* value = entry == record.store.end() ? nullptr : entry->second.Find(name);
    // A value that is not bytes reads as no attribute. The caller cannot tell this from a missing
    // file or home folder.
    const PlistValue::Data* bytes = value ? value->AsData() : nullptr;
    return bytes ? std::optional(*bytes) : std::nullopt;
}
}
