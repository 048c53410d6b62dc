#pragma once
// A 16-byte hash kept as two 64-bit words; byte i of the hash is byte i of the block. Its
// serialized form is sixteen "UInt8" fields "bytes[0]" to "bytes[15]" in byte order, with no
// length and no alignment.
#include <cstdint>
#include <cstring>

struct Hash128
{
    uint64_t u64[2] = {0, 0};

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(u64); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(u64); }
    bool operator==(const Hash128& other) const { return u64[0] == other.u64[0] && u64[1] == other.u64[1]; }
};

class ConvertingReadTransfer;

// The sixteen field names, "bytes[0]" to "bytes[15]".
const char* GetHash128ByteFieldName(int index);
// Each byte looked up by name and converted when its stored type differs; a byte missing from
// the stored layout keeps its value. The hash's own field is opened by its owner.
void TransferHash128ConvertingRead(Hash128& hash, ConvertingReadTransfer& transfer);
