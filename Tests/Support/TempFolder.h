#pragma once
// A fresh folder under the system temporary directory, removed with everything in it when the
// fixture goes out of scope.
#include <filesystem>
#include <string>

namespace orvan::test
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // Path of a file or folder inside the temporary folder.
    std::filesystem::path operator/(const std::string& relative) const { return m_Path / relative; }
    // Writes bytes to a file inside the folder (creating parent folders) and returns its path.
    std::filesystem::path WriteFile(const std::string& relative, const std::string& contents) const;

private:
    std::filesystem::path m_Path;
};
}
