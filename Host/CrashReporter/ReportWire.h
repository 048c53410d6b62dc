#pragma once
// The wire format of crash reports: length-delimited and varint fields, base-128 varints with the
// low group first. Encoding appends to a buffer; the signal-safe encoder in the reporter writes the
// same bytes without allocating.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::crashreporter
{
// Wire types of a field key.
inline constexpr uint8_t kWireVarint = 0;
inline constexpr uint8_t kWireLengthDelimited = 2;

// Bytes a varint of `value` takes.
size_t VarintSize(uint64_t value);
// Writes the varint into `out` (room for 10 bytes); returns its size.
size_t EncodeVarint(uint64_t value, uint8_t* out);

void AppendVarint(std::vector<uint8_t>& out, uint64_t value);
void AppendVarintField(std::vector<uint8_t>& out, uint32_t field, uint64_t value);
void AppendBytesField(std::vector<uint8_t>& out, uint32_t field, std::string_view bytes);

// Reads a message field by field; a malformed field stops it with Failed().
class WireReader
{
public:
    WireReader(const uint8_t* data, size_t size) : m_Data(data), m_End(data + size) {}
    // The next field; false at the end or on a malformed field.
    bool Next(uint32_t& field, uint8_t& wireType);
    uint64_t Varint() const { return m_Varint; }
    std::string_view Bytes() const { return m_Bytes; }
    bool Failed() const { return m_Failed; }

private:
    bool ReadVarint(uint64_t& value);

    const uint8_t* m_Data;
    const uint8_t* m_End;
    uint64_t m_Varint = 0;
    std::string_view m_Bytes;
    bool m_Failed = false;
};
}
