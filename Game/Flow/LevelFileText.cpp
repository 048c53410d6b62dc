/*
 * Reads level text files and locates JSON errors for a person to find in an editor. Failures come
 * back as values: no bytes for an unreadable file, a message for bad syntax.
 */
#include "Game/Flow/LevelFileText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace Game {

void SkipByteOrderMark(std::string& bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
}

std::optional<std::string> ReadLevelFileBytes(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw; a missing path or a folder simply gives
    // false.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests the input stream, because copying an empty file sets the fail bit on the output
    // stream; an empty file thus returns an empty string.
    if (in.bad()) return std::nullopt;
    std::string text = std::move(bytes).str();
    SkipByteOrderMark(text);
    return text;
}

std::string JsonSyntaxError(const std::string& path, const std::string& text) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseNanAndInfFlag>(stream, ignore);
    if (!result.IsError()) {
        // The reader stops at a zero byte; whatever follows it is content after the root value.
        const size_t end = text.find_first_not_of(" \t\r\n", stream.Tell());
        if (end == std::string::npos) return std::string();
        result.Set(rapidjson::kParseErrorDocumentRootNotSingular, end);
    }
    const size_t offset = std::min(result.Offset(), text.size());
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;   // continuation bytes belong to the character before
        }
    }
    return "'" + path + "' is not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + " (" +
        rapidjson::GetParseError_En(result.Code()) + ").";
}

}  // namespace Game
