#pragma once
// The host's crash reporter. Once enabled it catches the fatal signals (trap, illegal instruction,
// segmentation and bus faults, abort, arithmetic fault): inside the handler it writes the live
// report (the signal, the crashed thread's instruction pointer, the loaded images as recorded at
// enable time), calls the app's crash callback, and lets the signal end the process. A process that
// ends itself on purpose can have the same report written first. On the next launch that report is
// the pending report until it is purged. The handlers are put back at exit, before the state they
// read is destroyed.
//
// Report fields: 1 signal {1 name, 2 code, 3 address}, 2 thread {1 number, 2 crashed, 3 frame pc
// (repeated)}, 3 image {1 name, 2 uuid, 3 base, 4 size}; the app may append 10 managed exception
// {1 type, 2 message, 3 stack trace}, 11 log message {1 message, 2 timestamp, 3 frame count,
// 4 type} and 12 user metadata {1 key, 2 value}.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host::crashreporter
{
inline constexpr const char* kReportExtension = ".ocrash";

struct ReportSignal
{
    std::string name;
    std::string code;
    uint64_t address = 0;
};

struct ReportThread
{
    uint64_t number = 0;
    bool crashed = false;
    std::vector<uint64_t> framePCs;
};

struct ReportImage
{
    std::string name;
    std::string uuid;
    uint64_t base = 0;
    uint64_t size = 0;
};

struct ReportManagedException
{
    std::string type;
    std::string message;
    std::string stackTrace;
};

struct ReportLogMessage
{
    std::string message;
    uint64_t timestamp = 0;
    uint32_t frameCount = 0;
    uint32_t type = 0;
};

struct CrashReport
{
    ReportSignal signal;
    std::vector<ReportThread> threads;
    std::vector<ReportImage> images;
    std::optional<ReportManagedException> managedException;
    std::vector<ReportLogMessage> logMessages;
    std::vector<std::pair<std::string, std::string>> userMetadata;
};

// The callback runs inside the signal handler, after the live report is written: only
// async-signal-safe calls.
struct CrashCallbacks
{
    uint32_t version = 0;
    void* context = nullptr;
    void (*handleSignal)(void* context) = nullptr;
};

class CrashReporter
{
public:
    static CrashReporter& Shared();

    // Where the reporter keeps its live report: `cachesFolder`/com.orvan.crashreporter/<bundle id
    // with every "/" replaced by "_">. Set before enabling.
    void SetDataFolder(const std::filesystem::path& cachesFolder, const std::string& bundleIdentifier);
    std::filesystem::path LiveReportPath() const;

    // Installs the signal handlers; false with the reason when the folder cannot be made.
    bool Enable(std::string& error);
    // Writes the live report now and calls the crash callback, for a process about to end itself:
    // `reason` stands where a signal's name would, with code 0 and address 0, and the caller's
    // address as the crashed thread's frame. Async-signal-safe; false when the reporter is not
    // enabled or the file can't be made.
    bool WriteLiveReport(const char* reason);
    bool HasPendingReport() const;
    bool LoadPendingReportData(std::vector<uint8_t>& data, std::string& error) const;
    bool PurgePendingReport(std::string& error);
    void SetCrashCallbacks(const CrashCallbacks& callbacks);

    static bool ParseReport(const std::vector<uint8_t>& data, CrashReport& report, std::string& error);
    // The bytes of a report (fixtures, and the fields a handler writes).
    static std::vector<uint8_t> EncodeReport(const CrashReport& report);

private:
    std::filesystem::path m_DataFolder;
};
}
