// System.IO.Stream: the abstract byte stream that managed code hands to the engine to read from. Only what
// readers of a stream ask is here: whether it reads and seeks, reading, seeking and its length.
#pragma once
#include <cstdint>

#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Registration.h"

namespace Managed::System::IO {

enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

class Stream : public Object {
    ZORBEL_CLASS(Stream, Object)
    virtual bool get_CanRead() = 0;
    virtual bool get_CanSeek() = 0;
    virtual int64_t get_Length() = 0;
    // Up to count bytes into buffer from offset; the number read, 0 at the end.
    virtual int32_t Read(Ref<Array<uint8_t>> buffer, int32_t offset, int32_t count) = 0;
    // The new position.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
};

}  // namespace Managed::System::IO

ZORBEL_ENUM_DECL(Managed::System::IO::SeekOrigin)
