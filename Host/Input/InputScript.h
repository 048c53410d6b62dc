#pragma once
// Reads a scripted-input file: JSON Lines, one event per line, blank lines and lines starting
// with "#" skipped. Any bad line fails the whole script with "FILE:LINE: reason".
#include <filesystem>
#include <string>
#include <vector>

#include "Host/Input/InputEvent.h"

namespace host::input
{
struct InputScript
{
    std::vector<InputEvent> events;    // in file order
    std::string error;                 // empty when the script is good
};

InputScript LoadInputScript(const std::filesystem::path& path);
// `name` stands for the file in error messages.
InputScript ParseInputScript(const std::string& text, const std::string& name);
}
