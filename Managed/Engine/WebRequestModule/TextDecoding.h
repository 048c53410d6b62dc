#pragma once
// Decoding a download's bytes by the name of a character set, as the managed encoding lookup would:
// UTF-8 and the UTF-16 forms directly, every other name through iconv. Bytes a set cannot decode
// become U+FFFD (US-ASCII gives "?" for bytes above 127).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Managed::OrvanEngine::Networking
{
// Null when no encoding has this name. "utf-16" and "unicode" read a byte-order mark and drop it,
// else little-endian.
std::optional<std::u16string> DecodeText(const std::string& charset, const uint8_t* bytes, size_t length);
}
