/*
 * Lets mkdtemp pick a unique folder name, and builds every later path from the one it returned.
 */
#include "Tests/Support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace orvan::test
{
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvan-test-XXXXXX").string();
    // Replaces the six X characters inside the string's own buffer.
    char* made = mkdtemp(pattern.data());
    m_Path = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
}

TempFolder::~TempFolder()
{
    // With an error code, remove_all reports a failure there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::filesystem::path TempFolder::WriteFile(const std::string& relative, const std::string& contents) const
{
    std::filesystem::path path = m_Path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return path;
}
}
