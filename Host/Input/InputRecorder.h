#pragma once
// Writes input events as the script lines that bring them back: a recorded run replays as a
// scripted one. Each event is written with the moment it arrived (its frame, or its time), one
// line per event, flushed at once so a run that ends abruptly keeps what it recorded.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Host/Input/InputEvent.h"

namespace host::input
{
// The script line (without newline) that reads back as `event`.
std::string FormatInputEvent(const InputEvent& event);

class InputRecorder
{
public:
    // Null, with the reason in `error`, when the file can't be made.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& path, std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Record(const InputEvent& event);
    // Whether a write failed (the failure is logged once).
    bool Failed() const { return m_Failed; }

private:
    InputRecorder(std::FILE* file, std::filesystem::path path) : m_File(file), m_Path(std::move(path)) {}

    std::FILE* m_File;
    std::filesystem::path m_Path;
    bool m_Failed = false;
};
}
