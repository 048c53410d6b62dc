/*
 * Fills buffers with system randomness and shapes 16 such bytes into identifiers. Both identifier
 * functions rest on ReadRandomBytes and pass its failure on, leaving no usable identifier in the
 * output.
 */
#include "Runtime/Core/RandomBytes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>

namespace
{
// Reads until size bytes arrived or the source fails; the count read.
size_t ReadFromDevice(int fd, uint8_t* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file; stopping here avoids an endless loop, and the caller
        // sees the short count.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool ReadFromRandomDevice(uint8_t* bytes, size_t size)
{
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    // Non-blocking makes a read from an empty pool fail instead of hanging startup or a caller.
    if (fd < 0)
        fd = open("/dev/random", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t read = ReadFromDevice(fd, bytes, size);
    close(fd);
    return read == size;
}
}

bool ReadRandomBytes(void* buffer, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size)
    {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // asks again for the rest.
        const ssize_t n = getrandom(bytes + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // The kernel lacks the call; the device fills only what is still open.
        if (n < 0 && errno == ENOSYS)
            return ReadFromRandomDevice(bytes + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CreateUniqueIdentifier(uint8_t (&out)[16])
{
    if (!ReadRandomBytes(out, sizeof(out)))
        return false;
    // The high nibble is replaced: 0xAB becomes 0x4B. With the two bits fixed below, 122 of the
    // 128 bits stay random.
    out[6] = static_cast<uint8_t>((out[6] & 0x0F) | 0x40);   // version 4: random
    out[8] = static_cast<uint8_t>((out[8] & 0x3F) | 0x80);   // the standard variant
    return true;
}

bool CreateUniqueIdentifierWords(uint64_t (&out)[2])
{
    uint8_t bytes[16];
    if (!CreateUniqueIdentifier(bytes))
        return false;
    // The bytes are copied as they are, so the numeric value of each word depends on the machine's
    // byte order.
    std::memcpy(out, bytes, sizeof(bytes));
    return true;
}
