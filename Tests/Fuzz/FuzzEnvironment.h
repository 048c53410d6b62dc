#pragma once
// What every fuzz target shares: the start-up the parsers need (done once per process), and a
// scratch file the stored-input readers open, since they read through the file system.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvan::fuzz
{
// The main thread's allocators and the process file system over a fresh temporary folder.
void StartEngineOnce();
// Also the object model: classes, common strings, type trees of the built-in classes.
void StartObjectModelOnce();
// Replaces the scratch file's contents with the input; returns its absolute path.
const std::string& WriteScratchFile(const uint8_t* data, size_t size);
}
