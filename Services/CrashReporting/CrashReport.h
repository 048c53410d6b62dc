#pragma once
// One report for the crash service: the device and build facts, a managed exception or a native
// crash, the recent log messages and the user's metadata, written as one JSON object in a fixed
// member order.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OrvanEngine::CrashReporting
{
constexpr size_t kMaxMessageBytes = 1024;
constexpr size_t kMaxStackTraceBytes = 65535;
constexpr size_t kMaxThreads = 1024;
constexpr size_t kMaxFrames = 2048;

struct LogRecord
{
    std::string message;
    uint64_t ts = 0;
    uint32_t frame = 0;
    int16_t type = 0;
};

struct CrashFrame
{
    std::string imageUuid;
    std::string imageName;
    uint64_t imageBaseAddress = 0;
    std::string pdbName;
    bool isUserImage = false;
    uint64_t absolutePc = 0;
    uint64_t relativePc = 0;
    bool managed = false;
    std::string managedFrameDesc;
};

struct CrashThread
{
    uint32_t number = 0;
    std::string name;
    bool crashed = false;
    std::vector<CrashFrame> frames;
};

struct NativeCrash
{
    std::string signalName;
    std::string signalCode;
    uint64_t signalAddress = 0;
    uint64_t signalPc = 0;
    std::vector<CrashThread> threads;
};

// The device, build and session facts, recomputed at every upload.
struct CrashReportFacts
{
    std::string appBuild;
    std::string installMode;
    std::string installStore;
    std::string name;
    std::string version;
    std::string buildGuid;
    std::vector<std::string> buildTags;
    uint64_t clientTs = 0;
    std::string userId;
    bool debugDevice = false;
    std::string cpu;
    int32_t cpuCount = 0;
    uint32_t deviceInfoFlags = 0;
    bool rootedOrJailbroken = false;
    std::string deviceModel;
    int32_t deviceRam = 0;
    std::string screenSize;
    int32_t screenDpi = 0;
    int32_t refreshRate = 0;
    uint32_t sensorFlags = 0;
    std::string systemLanguage;
    int32_t deviceVram = 0;
    std::vector<std::string> enabledVrDevices;
    uint32_t gpuApi = 0;
    uint32_t gpuCaps = 0;
    uint32_t gpuCopyTextureSupport = 0;
    int32_t gpuDeviceId = 0;
    int32_t gpuVendorId = 0;
    std::string gpuDriver;
    int32_t gpuMaxCubemapSize = 0;
    int32_t gpuMaxTextureSize = 0;
    std::string gfx;
    uint32_t gpuRenderTextureSupport = 0;
    uint32_t gpuShaderCaps = 0;
    int32_t gpuSupportedRenderTargetCount = 0;
    uint32_t gpuTextureFormatSupport = 0;
    std::string gpuVendor;
    std::string gpuVersion;
    bool isFullscreen = false;
    bool isWsarRemote = false;
    bool isArApp = false;
    std::string localProjectId;
    std::string os;
    std::string appId;
    int32_t screenOrientation = 0;
    uint64_t sessionId = 0;
    std::string sdkVer;
    std::string sdkVerFull;
    std::string vrDeviceName;
    std::string vrDeviceModel;
};

class CrashReport
{
public:
    // A new client report id (a fresh GUID text); counter 1.
    CrashReport();

    void SetManagedException(const std::string& type, const std::string& message, const std::string& stackTrace);
    void SetNativeCrash(const std::string& signalName, const std::string& signalCode, uint64_t address, uint64_t pc);
    // False (and dropped) beyond 1024 threads or 2048 frames of one thread.
    bool AddThread(const CrashThread& thread);
    bool AddFrame(CrashThread& thread, const CrashFrame& frame);

    // The compact JSON text, members in the service's order.
    std::string ToJson() const;

    CrashReportFacts facts;
    std::string clientReportId;
    uint32_t counter = 1;
    bool hasManagedException = false;
    std::string exceptionType;
    std::string exceptionMessage;
    std::string exceptionStackTrace;
    bool hasNativeCrash = false;
    NativeCrash nativeCrash;
    std::vector<LogRecord> logMessages;
    std::vector<std::pair<std::string, std::string>> userMetadata;
};

// Cut to at most `limit` bytes.
std::string CutToBytes(const std::string& text, size_t limit);
}
