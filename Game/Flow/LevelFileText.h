// The text of the level list and level setup files: read whole, without the byte-order mark editors put before
// UTF-8 text, and, when it is not JSON, where it stops being JSON.
#pragma once
#include <optional>
#include <string>

namespace Game {

// Drops a leading UTF-8 byte-order mark.
void SkipByteOrderMark(std::string& bytes);
// The bytes of a plain file without a leading UTF-8 byte-order mark; nothing when it cannot be read.
std::optional<std::string> ReadLevelFileBytes(const std::string& path);
// "'<path>' is not valid JSON at line L, column C (<parser's message>)." for text that does not parse, counting
// lines and characters from 1; empty for text that does.
std::string JsonSyntaxError(const std::string& path, const std::string& text);

}  // namespace Game
