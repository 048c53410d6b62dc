// Scripted-input files: the input as the script's text. A script is either good or has one error
// naming the file and line; each event of a good one is written as a line that reads back as the
// same line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Host/Input/InputRecorder.h"
#include "Host/Input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::input::InputScript script = host::input::ParseInputScript(text, "input.jsonl");
    if (!script.error.empty() && script.error.rfind("input.jsonl:", 0) != 0)
        std::abort();
    for (const host::input::InputEvent& event : script.events)
    {
        const std::string line = host::input::FormatInputEvent(event);
        const host::input::InputScript again = host::input::ParseInputScript(line, "written.jsonl");
        if (!again.error.empty() || again.events.size() != 1 || host::input::FormatInputEvent(again.events[0]) != line)
            std::abort();
    }
    return 0;
}
