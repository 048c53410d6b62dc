// JSON documents: the input as a text of known length, parsed in place and copying, and every
// accepted document written back in both forms, which must parse again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

namespace
{
// The text with the terminator the reader needs behind it.
std::vector<char> TextOf(const char* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    return text;
}

void WrittenTextParsesAgain(const JsonValue& value, bool pretty)
{
    core::string written(kMemTempAlloc);
    JsonWriteValueText(value, written, pretty);
    std::vector<char> again = TextOf(written.c_str(), written.size());
    JsonReadTransfer reread(again.data(), 0, true, written.size());
    if (reread.ParseError.IsError())
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    orvan::fuzz::QuietLog quiet;
    const char* bytes = reinterpret_cast<const char*>(data);

    std::vector<char> inPlace = TextOf(bytes, size);
    core::string error(kMemTempAlloc);
    JsonReadTransfer* reader = JsonDocumentParse(inPlace.data(), error, 0, size);
    if ((reader == nullptr) == error.empty())
        std::abort();
    JsonDocumentFree(reader);

    std::vector<char> copied = TextOf(bytes, size);
    JsonReadTransfer copying(copied.data(), 0, false, size);
    if (!copying.ParseError.IsError())
    {
        WrittenTextParsesAgain(copying.Document, false);
        WrittenTextParsesAgain(copying.Document, true);
    }
    return 0;
}
