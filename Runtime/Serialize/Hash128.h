#pragma once
// A 16-byte hash kept as two 64-bit words; byte i of the hash is byte i of the block. Its
// serialized form is sixteen "UInt8" fields "bytes[0]" to "bytes[15]" in byte order, with no
// length and no alignment; a converting read looks each byte up by name, so a byte missing from
// the stored layout keeps its value.
#include <cstdint>

// The sixteen field names, "bytes[0]" to "bytes[15]".
const char* GetHash128ByteFieldName(int index);

struct Hash128
{
    uint64_t u64[2] = {0, 0};

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(u64); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(u64); }
    bool operator==(const Hash128& other) const { return u64[0] == other.u64[0] && u64[1] == other.u64[1]; }

    static const char* GetTypeString() { return "Hash128"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        uint8_t* bytes = Bytes();
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], GetHash128ByteFieldName(i));
    }
};
