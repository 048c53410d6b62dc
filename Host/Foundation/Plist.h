#pragma once
// Reading and writing XML property lists (libplist underneath). Files are written atomically:
// the text goes to a temporary file beside the target, which is then renamed over it, so a crash
// mid-write leaves the old file whole.
#include <filesystem>
#include <optional>
#include <string>

#include "Host/Foundation/PlistValue.h"

namespace host::foundation
{
// Null when the text is not an XML property list.
std::optional<PlistValue> ParseXmlPlist(const std::string& text);
std::string ToXmlPlist(const PlistValue& value);

enum class PlistFileError
{
    None,
    NotFound,
    Unreadable,
    Malformed,
};

struct PlistFileResult
{
    std::optional<PlistValue> value;
    PlistFileError error = PlistFileError::None;
};

// Reads an XML property list file; logs nothing (callers report with their own context).
PlistFileResult ReadPlistFile(const std::filesystem::path& path);
// Writes atomically; on failure logs the file name and reason, leaves any old file as it was,
// and returns false.
bool WritePlistFileAtomically(const std::filesystem::path& path, const PlistValue& value);
// Writes bytes atomically (temporary file in the same folder, flushed, then renamed).
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
}
