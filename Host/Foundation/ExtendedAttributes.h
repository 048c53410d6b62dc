#pragma once
// Extended attributes of files, kept by the host in one property-list file in the home folder
// ("HostAttributes.plist"), keyed by each file's real path. Real extended attributes are not
// reliable on the file systems tests and containers run on, so the host keeps its own record.
// Results follow the system calls: 0 on success, else an errno value (ENOENT: no such file,
// ENODATA: no such attribute, EIO: the record could not be written, ENOTSUP: no home folder).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host::foundation
{
int SetExtendedAttribute(const std::filesystem::path& path, const std::string& name, const std::vector<uint8_t>& value);
int RemoveExtendedAttribute(const std::filesystem::path& path, const std::string& name);
std::optional<std::vector<uint8_t>> GetExtendedAttribute(const std::filesystem::path& path, const std::string& name);
}
