#pragma once
// What every fuzz target shares: the start-up the parsers need (done once per process), and a
// scratch file the stored-input readers open, since they read through the file system.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Tests/Support/LogCapture.h"

namespace orvan::fuzz
{
// The main thread's allocators and the process file system over a fresh temporary folder.
void StartEngineOnce();
// Also the object model: classes, common strings, type trees of the built-in classes.
void StartObjectModelOnce();
// Replaces the scratch file's contents with the input; returns its absolute path.
const std::string& WriteScratchFile(const uint8_t* data, size_t size);
// As the player's shutdown destroys a scene: game objects first, each with its components and its children, then
// whatever else was read from a file (objects read from files have positive instance IDs).
void DestroyLoadedObjects();

// Hostile input is expected to log errors: this capture keeps them off the console and counts
// them as seen, so the capture's unchecked-entry report stays for tests.
class QuietLog
{
public:
    ~QuietLog() { static_cast<void>(m_Capture.Count()); }

private:
    orvan::test::LogCapture m_Capture;
};
}
