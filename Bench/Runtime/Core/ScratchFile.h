#pragma once
// A temporary file of a given size filled with one byte, removed when the object goes, for the
// file-reading benchmarks.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvan::bench
{
struct ScratchFile
{
    ScratchFile(const char* prefix, uint64_t size, char fill)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        const int fd = mkstemp(pattern.data());
        path = pattern;
        std::vector<char> block(1 << 16, fill);
        for (uint64_t written = 0; written < size; written += block.size())
        {
            if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                break;
        }
        close(fd);
    }
    ~ScratchFile() { unlink(path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string path;
};
}
