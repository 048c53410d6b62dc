#pragma once
// A copy of the engine's recent log lines and its user metadata, kept in fixed buffers as they are
// written, so a crash handler can read them without locks or allocation: the live containers may
// be half-way through an update when a signal arrives. An entry being written at that moment is
// left out. Writers may be on any thread.
#include <cstddef>
#include <cstdint>

inline constexpr size_t kCrashLogMirrorEntries = 64;
inline constexpr size_t kCrashLogMirrorMessageBytes = 512;
inline constexpr size_t kCrashMetadataEntries = 32;
inline constexpr size_t kCrashMetadataKeyBytes = 64;
inline constexpr size_t kCrashMetadataValueBytes = 256;

// Longer texts are cut; the oldest line goes when the ring is full.
void CrashLogMirrorAppend(const char* message, uint64_t timestamp, uint32_t frameCount, uint32_t type);
// Keys stay in key order; a new key past the table's capacity is dropped.
void CrashLogMirrorSetMetadata(const char* key, const char* value);
void CrashLogMirrorReset();

// Appends records 10 (the managed exception, when one was recorded), 11 (each log line, oldest
// first) and 12 (each metadata pair, in key order) to `fd`. Async-signal-safe: write(2) only.
void WriteCrashRecords(int fd);
