#pragma once
// A process file system over a fresh temporary folder, with fixed platform folders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
class FileSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(&platform); }
    void TearDown() override
    {
        DestroyFileSystem();
        SetPlayerDataArchiveFactory(nullptr);
    }

    // Absolute path of a file or folder inside the temporary folder.
    std::string PathOf(const std::string& relative) const { return (temp / relative).string(); }
    std::string Write(const std::string& relative, const std::string& contents) const { return temp.WriteFile(relative, contents).string(); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    FakePlatformFileServices platform;
    TempFolder temp;
};

// A handler that claims the paths beginning with its prefix and answers Exists for a fixed list.
class PrefixHandler : public FileSystemHandler
{
public:
    PrefixHandler(std::string prefix, std::string name) : prefix(std::move(prefix)), name(std::move(name)) {}

    bool IsPathHandled(const char* path) override { return std::string(path).rfind(prefix, 0) == 0; }
    const char* GetName() const override { return name.c_str(); }
    bool Exists(FileSystemEntry& entry) override
    {
        for (const std::string& file : files)
        {
            if (file == entry.path)
                return true;
        }
        return false;
    }

    std::string prefix;
    std::string name;
    std::vector<std::string> files;
};
}
