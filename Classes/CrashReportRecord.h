#pragma once
// The engine's record of a native crash, as the crash reporting service sends it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CrashReportFrame
{
    std::string image_uuid;
    std::string image_name;
    std::optional<uint64_t> image_base_address;
    std::string pdb_name;
    bool is_user_image = false;
    uint64_t absolute_pc = 0;
    uint64_t relative_pc = 0;
    bool managed = false;
    std::string managed_frame_desc;
};

struct CrashReportThread
{
    uint64_t number = 0;
    std::string name;
    bool crashed = false;
    std::vector<CrashReportFrame> frames;
};

struct CrashReportLogEntry
{
    std::string message;
    uint64_t timestamp = 0;
    uint32_t frameCount = 0;
    uint32_t type = 0;
};

struct CrashReportRecord
{
    bool nativeCrash = false;
    std::string signal_name;
    std::string signal_code;
    uint64_t signal_address = 0;
    uint64_t signal_pc = 0;
    std::vector<CrashReportThread> threads;
    bool hasManagedException = false;
    std::string managedExceptionType;
    std::string managedExceptionMessage;
    std::string managedExceptionStackTrace;
    std::vector<CrashReportLogEntry> logs;
    std::vector<std::pair<std::string, std::string>> userMetadata;
};
