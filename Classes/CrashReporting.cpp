#include "Classes/CrashReporting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Classes/CrashLogMirror.h"
#include "Classes/ShellPaths.h"
#include "Host/CrashReporter/CrashReporter.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/Foundation/Log.h"
#include "Runtime/Logging/ConsolePrint.h"

using host::crashreporter::CrashReporter;

namespace
{
bool gCallbacksInstalled = false;
// Worked out before any crash: the handler may not allocate.
char gLiveReportPath[1024] = {};
std::filesystem::path gCachesFolder;
std::terminate_handler gPreviousTerminate = nullptr;

// Inside the reporter's signal handler: open, write, fsync and close only.
void HandleCrash(void*)
{
    if (!gCallbacksInstalled)
        return;
    const int fd = open(gLiveReportPath, O_WRONLY | O_APPEND);
    if (fd < 0)
    {
        static const char kMessage[] = "Could not open the crashlog output file\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
        return;
    }
    WriteCrashRecords(fd);
    fsync(fd);
    close(fd);
}

std::filesystem::path PendingCopyPath()
{
    return CrashReportsFolder() / (std::string("crash-pending") + host::crashreporter::kReportExtension);
}

bool WriteAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& data)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out)
            return false;
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    if (failure)
        std::filesystem::remove(temporary, failure);
    return !failure;
}

// Logs what escaped to the top as an uncaught exception, then lets the previous handler end it.
void LogUncaughtException()
{
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            host::foundation::Log("Uncaught exception: %s: %s\n%s", typeid(exception).name(), exception.what(), "");
        }
        catch (...)
        {
            host::foundation::Log("Uncaught exception: %s: %s\n%s", "unknown", "", "");
        }
    }
    if (gPreviousTerminate)
        gPreviousTerminate();
    std::abort();
}

void SavePendingReport(CrashReporter& reporter)
{
    std::error_code failure;
    std::filesystem::create_directories(CrashReportsFolder(), failure);
    if (failure)
    {
        std::printf("CrashReporter: could not create crash report directory: %s\n", failure.message().c_str());
        return;
    }
    std::vector<uint8_t> data;
    std::string error;
    if (!reporter.LoadPendingReportData(data, error))
    {
        std::printf("CrashReporter: failed to load crash report data: %s\n", error.c_str());
        return;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "crash-%llu", static_cast<unsigned long long>(std::time(nullptr)));
    if (WriteAtomically(CrashReportsFolder() / (name + std::string(host::crashreporter::kReportExtension)), data))
    {
        std::puts("CrashReporter: saved pending crash report.");
        if (!reporter.PurgePendingReport(error))
            std::printf("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
    }
    else
        std::puts("CrashReporter: couldn't save crash report.");
    std::puts(WriteAtomically(PendingCopyPath(), data) ? "CrashReporter: saved copy of pending crash report."
                                                       : "CrashReporter: couldn't save copy of pending crash report.");
}

CrashReportFrame MakeFrame(const host::crashreporter::CrashReport& report, uint64_t pc)
{
    CrashReportFrame frame;
    frame.absolute_pc = pc;
    for (size_t i = 0; i < report.images.size(); ++i)
    {
        const host::crashreporter::ReportImage& image = report.images[i];
        if (image.base <= pc && pc - image.base < image.size)
        {
            frame.image_uuid = image.uuid;
            frame.image_name = image.name;
            frame.image_base_address = image.base;
            frame.is_user_image = i == 0;
            frame.relative_pc = pc - image.base;
            return frame;
        }
    }
    // Code in no loaded image was made at run time by the scripting runtime.
    frame.managed = true;
    frame.managed_frame_desc = "Mono JIT frame";
    return frame;
}
}

namespace
{
void KeepLiveReportPath()
{
    const std::string live = CrashReporter::Shared().LiveReportPath().string();
    std::snprintf(gLiveReportPath, sizeof(gLiveReportPath), "%s", live.c_str());
}
}

void InstallCrashCallbacks()
{
    if (gCallbacksInstalled)
    {
        host::foundation::Log("Crash callback already added!");
        return;
    }
    gCallbacksInstalled = true;
    KeepLiveReportPath();
    CrashReporter::Shared().SetCrashCallbacks({0, nullptr, HandleCrash});
}

void CrashReportingInit(const std::filesystem::path& cachesFolder, const std::string& bundleIdentifier)
{
    gCachesFolder = cachesFolder;
    CrashReporter& reporter = CrashReporter::Shared();
    reporter.SetDataFolder(cachesFolder, bundleIdentifier);
    InstallCrashCallbacks();
    // The callback appends to the report the reporter writes, also when a later start moved it.
    KeepLiveReportPath();
    std::string error;
    if (reporter.Enable(error))
        std::puts("CrashReporter: initialized");
    else
        host::foundation::Log("CrashReporter: could not enable crash reporter: %s", error.c_str());
    if (reporter.HasPendingReport())
        SavePendingReport(reporter);
    std::fflush(stdout);
    if (!gPreviousTerminate)
        gPreviousTerminate = std::set_terminate(LogUncaughtException);
}

void CrashReportingInit()
{
    const char* caches = ShellCachesPath();
    std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
    if (caches == nullptr)
    {
        host::foundation::Log("CrashReporter: could not enable crash reporter: %s", "no caches folder");
        return;
    }
    CrashReportingInit(caches, bundle ? bundle->Identifier() : host::foundation::Bundle::kDefaultIdentifier);
}

std::filesystem::path CrashReportsFolder()
{
    return gCachesFolder.empty() ? std::filesystem::path() : gCachesFolder / "CrashReports";
}

std::unique_ptr<CrashReportRecord> ConvertPendingCrashReport()
{
    const std::filesystem::path path = PendingCopyPath();
    std::error_code failure;
    if (CrashReportsFolder().empty() || !std::filesystem::is_regular_file(path, failure))
    {
        PrintConsole("CrashReporter: No pending report exists at %s", path.string().c_str());
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
    {
        PrintConsole("CrashReporter: failed to load crash report data: %s\n", "the file cannot be read");
        return nullptr;
    }
    host::crashreporter::CrashReport report;
    std::string error;
    if (!CrashReporter::ParseReport(data, report, error))
    {
        PrintConsole("CrashReporter: Could not parse crash report: %s\n", error.c_str());
        return nullptr;
    }
    auto record = std::make_unique<CrashReportRecord>();
    record->nativeCrash = true;
    record->signal_name = report.signal.name;
    record->signal_code = report.signal.code;
    record->signal_address = report.signal.address;
    record->signal_pc = 0;
    for (const host::crashreporter::ReportThread& each : report.threads)
    {
        CrashReportThread thread;
        thread.number = each.number;
        thread.crashed = each.crashed;
        for (const uint64_t pc : each.framePCs)
            thread.frames.push_back(MakeFrame(report, pc));
        record->threads.push_back(std::move(thread));
    }
    if (report.managedException)
    {
        record->hasManagedException = true;
        record->managedExceptionType = report.managedException->type;
        record->managedExceptionMessage = report.managedException->message;
        record->managedExceptionStackTrace = report.managedException->stackTrace;
    }
    record->logs.clear();
    for (const host::crashreporter::ReportLogMessage& log : report.logMessages)
        record->logs.push_back({log.message, log.timestamp, log.frameCount, log.type});
    record->userMetadata = report.userMetadata;
    if (std::filesystem::remove(path, failure))
        PrintConsole("CrashReporter: Successfully deleted pending crash report after sending it: %s", path.string().c_str());
    else
        PrintConsole("CrashReporter: Failed to delete pending crash report after sending it: %s - Error: %s", path.string().c_str(),
                     failure.message().c_str());
    return record;
}
