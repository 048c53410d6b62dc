#include "Classes/CrashLogMirror.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "Classes/ManagedCrashException.h"

namespace
{
struct MirroredLogLine
{
    // Odd while the entry is written.
    std::atomic<uint32_t> sequence{0};
    char message[kCrashLogMirrorMessageBytes] = {};
    uint64_t timestamp = 0;
    uint32_t frameCount = 0;
    uint32_t type = 0;
};

struct MirroredMetadata
{
    char key[kCrashMetadataKeyBytes] = {};
    char value[kCrashMetadataValueBytes] = {};
};

struct CrashMirror
{
    std::mutex writers;
    MirroredLogLine log[kCrashLogMirrorEntries];
    std::atomic<size_t> writePosition{0};
    std::atomic<bool> wrapped{false};
    // Odd while the table changes: a crash then leaves the metadata out.
    std::atomic<uint32_t> metadataSequence{0};
    MirroredMetadata metadata[kCrashMetadataEntries];
    std::atomic<size_t> metadataCount{0};
};

CrashMirror gCrashMirror;

void CopyText(char* target, size_t capacity, const char* text)
{
    const size_t length = text ? strnlen(text, capacity - 1) : 0;
    if (length)
        std::memcpy(target, text, length);
    target[length] = 0;
}

// Fixed-buffer writes for the handler.
struct SignalSafeWriter
{
    int fd;
    uint8_t bytes[16];

    void Raw(const void* data, size_t size)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        while (size > 0)
        {
            const ssize_t written = write(fd, at, size);
            if (written <= 0)
                return;
            at += written;
            size -= static_cast<size_t>(written);
        }
    }
    void Byte(uint8_t value) { Raw(&value, 1); }
    void Varint(uint64_t value)
    {
        size_t size = 0;
        while (value >= 0x80)
        {
            bytes[size++] = static_cast<uint8_t>(value | 0x80);
            value >>= 7;
        }
        bytes[size++] = static_cast<uint8_t>(value);
        Raw(bytes, size);
    }
    void Text(uint8_t tag, const char* text, size_t length)
    {
        Byte(tag);
        Varint(length);
        Raw(text, length);
    }
};

size_t VarintBytes(uint64_t value)
{
    size_t size = 1;
    while (value >= 0x80)
    {
        value >>= 7;
        ++size;
    }
    return size;
}

size_t TextFieldBytes(size_t length)
{
    return 1 + VarintBytes(length) + length;
}

void WriteLogEntry(SignalSafeWriter& out, const MirroredLogLine& entry)
{
    const uint32_t before = entry.sequence.load(std::memory_order_acquire);
    if (before & 1)
        return;
    char message[kCrashLogMirrorMessageBytes];
    std::memcpy(message, entry.message, sizeof(message));
    message[sizeof(message) - 1] = 0;
    const uint64_t timestamp = entry.timestamp;
    const uint32_t frameCount = entry.frameCount;
    const uint32_t type = entry.type;
    if (entry.sequence.load(std::memory_order_acquire) != before || before == 0)
        return;
    const size_t length = strnlen(message, sizeof(message));
    const size_t size = TextFieldBytes(length) + 1 + VarintBytes(timestamp) + 1 + VarintBytes(frameCount) + 1 + VarintBytes(type);
    out.Byte(90);
    out.Varint(size);
    out.Text(10, message, length);
    out.Byte(16);
    out.Varint(timestamp);
    out.Byte(24);
    out.Varint(frameCount);
    out.Byte(32);
    out.Varint(type);
}
}

void CrashLogMirrorAppend(const char* message, uint64_t timestamp, uint32_t frameCount, uint32_t type)
{
    std::lock_guard lock(gCrashMirror.writers);
    const size_t at = gCrashMirror.writePosition.load(std::memory_order_relaxed);
    MirroredLogLine& entry = gCrashMirror.log[at];
    entry.sequence.fetch_add(1, std::memory_order_acq_rel);
    CopyText(entry.message, sizeof(entry.message), message);
    entry.timestamp = timestamp;
    entry.frameCount = frameCount;
    entry.type = type;
    entry.sequence.fetch_add(1, std::memory_order_release);
    if (at + 1 == kCrashLogMirrorEntries)
        gCrashMirror.wrapped.store(true, std::memory_order_release);
    gCrashMirror.writePosition.store((at + 1) % kCrashLogMirrorEntries, std::memory_order_release);
}

void CrashLogMirrorSetMetadata(const char* key, const char* value)
{
    if (key == nullptr)
        return;
    std::lock_guard lock(gCrashMirror.writers);
    char cut[kCrashMetadataKeyBytes];
    CopyText(cut, sizeof(cut), key);
    const size_t count = gCrashMirror.metadataCount.load(std::memory_order_relaxed);
    size_t at = 0;
    while (at < count && std::strcmp(gCrashMirror.metadata[at].key, cut) < 0)
        ++at;
    const bool replace = at < count && std::strcmp(gCrashMirror.metadata[at].key, cut) == 0;
    if (!replace && count == kCrashMetadataEntries)
        return;
    gCrashMirror.metadataSequence.fetch_add(1, std::memory_order_acq_rel);
    if (!replace)
    {
        std::memmove(&gCrashMirror.metadata[at + 1], &gCrashMirror.metadata[at], (count - at) * sizeof(MirroredMetadata));
        CopyText(gCrashMirror.metadata[at].key, kCrashMetadataKeyBytes, cut);
        gCrashMirror.metadataCount.store(count + 1, std::memory_order_relaxed);
    }
    CopyText(gCrashMirror.metadata[at].value, kCrashMetadataValueBytes, value);
    gCrashMirror.metadataSequence.fetch_add(1, std::memory_order_release);
}

void CrashLogMirrorReset()
{
    std::lock_guard lock(gCrashMirror.writers);
    for (MirroredLogLine& entry : gCrashMirror.log)
        entry.sequence.store(0, std::memory_order_relaxed);
    gCrashMirror.writePosition.store(0);
    gCrashMirror.wrapped.store(false);
    gCrashMirror.metadataSequence.fetch_add(2);
    gCrashMirror.metadataCount.store(0);
}

void WriteCrashRecords(int fd)
{
    SignalSafeWriter out{fd, {}};
    const char* type = nullptr;
    const char* message = nullptr;
    const char* stackTrace = nullptr;
    if (RecordedManagedCrashException(type, message, stackTrace))
    {
        const size_t typeLength = std::strlen(type), messageLength = std::strlen(message), stackLength = std::strlen(stackTrace);
        out.Byte(82);
        out.Varint(TextFieldBytes(typeLength) + TextFieldBytes(messageLength) + TextFieldBytes(stackLength));
        out.Text(10, type, typeLength);
        out.Text(18, message, messageLength);
        out.Text(26, stackTrace, stackLength);
    }

    const size_t position = gCrashMirror.writePosition.load(std::memory_order_acquire);
    if (gCrashMirror.wrapped.load(std::memory_order_acquire))
        for (size_t i = position; i < kCrashLogMirrorEntries; ++i)
            WriteLogEntry(out, gCrashMirror.log[i]);
    for (size_t i = 0; i < position; ++i)
        WriteLogEntry(out, gCrashMirror.log[i]);

    const uint32_t sequence = gCrashMirror.metadataSequence.load(std::memory_order_acquire);
    if (sequence & 1)
        return;
    const size_t count = gCrashMirror.metadataCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < count && i < kCrashMetadataEntries; ++i)
    {
        const MirroredMetadata& entry = gCrashMirror.metadata[i];
        const size_t keyLength = strnlen(entry.key, kCrashMetadataKeyBytes);
        const size_t valueLength = strnlen(entry.value, kCrashMetadataValueBytes);
        out.Byte(98);
        out.Varint(keyLength + valueLength + VarintBytes(keyLength) + VarintBytes(valueLength) + 2);
        out.Text(10, entry.key, keyLength);
        out.Text(18, entry.value, valueLength);
    }
}
