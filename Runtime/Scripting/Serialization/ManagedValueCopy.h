#pragma once
// Moving built-in values between the stream's order and memory. The matrix is stored row by row and held
// column by column; a bool is any byte stored and 0 or 1 held, since a managed bool of another value is undefined.
#include <cstdint>
#include <cstring>

#include "Runtime/Scripting/Serialization/BuiltinTypeRows.h"

inline void TransposeMatrix(float* destination, const float* source)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            destination[column * 4 + row] = source[row * 4 + column];
}

// Copies count values between stream order and memory order (the transpose is its own inverse).
inline void CopyRowValues(const BuiltinTypeRow& row, void* destination, const void* source, size_t count)
{
    if (row.storage == RowStorage::kBool)
    {
        const auto* in = static_cast<const unsigned char*>(source);
        auto* out = static_cast<unsigned char*>(destination);
        for (size_t i = 0; i < count; ++i)
            out[i] = in[i] != 0 ? 1 : 0;
        return;
    }
    if (row.storage != RowStorage::kMatrix)
    {
        if (count != 0)
            std::memcpy(destination, source, count * static_cast<size_t>(row.size));
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        float in[16];
        float out[16];
        std::memcpy(in, static_cast<const char*>(source) + i * 64, sizeof(in));
        TransposeMatrix(out, in);
        std::memcpy(static_cast<char*>(destination) + i * 64, out, sizeof(out));
    }
}

// Whether a single value is followed by padding: the one- and two-byte values, and the property name's id.
inline bool RowAlignsAfterSingle(const BuiltinTypeRow& row)
{
    return row.form->alignAfter || row.form->alignAfterChild >= 0;
}
