// The crash glue: the records it appends inside the signal handler, byte for byte, and a real crash
// in a forked child that the next launch keeps and converts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/CrashLogMirror.h"
#include "Classes/CrashReporting.h"
#include "Classes/ManagedCrashException.h"
#include "Host/CrashReporter/CrashReporter.h"
#include "Host/Foundation/Log.h"
#include "Tests/Support/TempFolder.h"

namespace
{
namespace fs = std::filesystem;
using host::crashreporter::CrashReporter;

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison or parse.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> RecordsWritten()
{
    orvan::test::TempFolder temp;
    const fs::path path = temp / "records";
    FILE* file = std::fopen(path.c_str(), "wb");
    // Takes the raw descriptor, as a signal handler would, so nothing passes through the FILE
    // buffer.
    WriteCrashRecords(fileno(file));
    std::fclose(file);
    return ReadBytes(path);
}

// Faults in exit's clean-up, after the crash reporter's state may be gone, when armed.
struct LateFault
{
    bool armed = false;
    ~LateFault()
    {
        if (armed)
            raise(SIGABRT);
    }
};
// Built before main, and exit destroys static objects in reverse order, so its destructor runs
// after those of statics first made while a test runs.
LateFault gLateFault;

int WaitFor(pid_t child)
{
    int status = 0;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void. If
    // waitpid fails, status stays 0 and the callers' checks on it decide.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and the tests pick files by index.
    std::sort(names.begin(), names.end());
    return names;
}

// Covers the records twice: compared with literal bytes, then read back by the parser after the
// log ring has wrapped.
TEST(CrashRecords, TheHandlerAppendsTheManagedExceptionLogLinesAndMetadataByteForByte)
{
    // The mirror is shared by the whole process, so entries left by other tests would show up in
    // the bytes.
    CrashLogMirrorReset();
    RecordManagedCrashException("T", "m", "s");
    CrashLogMirrorAppend("hi", 300, 7, 2);
    CrashLogMirrorSetMetadata("b", "2");
    CrashLogMirrorSetMetadata("a", "old");
    CrashLogMirrorSetMetadata("a", "x");
    const std::vector<uint8_t> expected = {
        82, 9, 10, 1, 'T', 18, 1, 'm', 26, 1, 's',                      // field 10
        90, 11, 10, 2, 'h', 'i', 16, 0xAC, 0x02, 24, 7, 32, 2,          // field 11
        98, 6, 10, 1, 'a', 18, 1, 'x', 98, 6, 10, 1, 'b', 18, 1, '2'};  // field 12, in key order
    EXPECT_EQ(RecordsWritten(), expected);

    // A ring that has wrapped is written oldest first.
    CrashLogMirrorReset();
    for (int i = 0; i < static_cast<int>(kCrashLogMirrorEntries) + 2; ++i)
        CrashLogMirrorAppend(("line " + std::to_string(i)).c_str(), static_cast<uint64_t>(i), 0, 0);
    host::crashreporter::CrashReport minimal;
    minimal.signal.name = "SIGILL";
    std::vector<uint8_t> bytes = CrashReporter::EncodeReport(minimal);
    const std::vector<uint8_t> records = RecordsWritten();
    // The records go straight behind an encoded report, which checks that the parser reads the two
    // as one report.
    bytes.insert(bytes.end(), records.begin(), records.end());
    host::crashreporter::CrashReport parsed;
    std::string error;
    ASSERT_TRUE(CrashReporter::ParseReport(bytes, parsed, error)) << error;
    ASSERT_EQ(parsed.logMessages.size(), kCrashLogMirrorEntries);
    EXPECT_EQ(parsed.logMessages.front().message, "line 2");
    EXPECT_EQ(parsed.logMessages.back().message, "line 65");
    // Still "T" from the first half: CrashLogMirrorReset clears the log lines but leaves the
    // recorded exception.
    EXPECT_EQ(parsed.managedException->type, "T");
    CrashLogMirrorReset();
}

// Plays two launches in one process: the first init sets up the reporter, a forked child crashes
// under it, and the second init finds the pending report. The conversion then runs on that report,
// on a hand-made one and on a damaged one.
TEST(CrashReporting, ALaunchAfterACrashKeepsTheReportAndTheConversionReadsIt)
{
    orvan::test::TempFolder caches;
    // No pending report: nothing is made.
    testing::internal::CaptureStdout();
    CrashReportingInit(caches.Path(), "org.orvan/sample");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CrashReporter: initialized\n");
    EXPECT_FALSE(fs::exists(CrashReportsFolder()));
    // The slash in the identifier becomes an underscore, so the name stays a single folder.
    EXPECT_EQ(CrashReporter::Shared().LiveReportPath().parent_path(), caches / "com.orvan.crashreporter/org.orvan_sample");
    {
        host::foundation::LogCaptureScope capture;
        // The init above has already added the callbacks, so this call only logs.
        InstallCrashCallbacks();
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Crash callback already added!"});
    }

    // The child inherits the handlers and report path set up above, so its crash writes to the
    // folder the parent looks in, and the test process survives.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CrashLogMirrorReset();
        CrashLogMirrorAppend("about to fail", 42, 9, 3);
        CrashLogMirrorSetMetadata("level", "7");
        RecordManagedCrashException("NullReferenceException", "Object reference not set", "at Game.Update ()");
        // Ends the child here; if it returned, the child would go on running the rest of the test
        // as a second copy.
        __builtin_trap();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Which signal a trap raises depends on the processor, for example SIGILL on x86 and SIGTRAP
    // on 64-bit ARM, so both are accepted.
    EXPECT_TRUE(WTERMSIG(status) == SIGILL || WTERMSIG(status) == SIGTRAP) << WTERMSIG(status);

    // The next launch copies the report twice and purges it from the reporter.
    testing::internal::CaptureStdout();
    CrashReportingInit(caches.Path(), "org.orvan/sample");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CrashReporter: initialized\nCrashReporter: saved pending crash report.\n"
              "CrashReporter: saved copy of pending crash report.\n");
    EXPECT_FALSE(CrashReporter::Shared().HasPendingReport());
    const std::vector<std::string> files = FilesIn(CrashReportsFolder());
    ASSERT_EQ(files.size(), 2u);
    // The copy with the fixed name is the one the conversion reads. The other is checked by its
    // prefix alone: rfind at position 0 is a starts-with test.
    EXPECT_EQ(files[1], "crash-pending.ocrash");
    EXPECT_EQ(files[0].rfind("crash-", 0), 0u);

    std::unique_ptr<CrashReportRecord> record = ConvertPendingCrashReport();
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->nativeCrash);
    EXPECT_TRUE(record->signal_name == "SIGILL" || record->signal_name == "SIGTRAP") << record->signal_name;
    EXPECT_EQ(record->signal_pc, 0u);
    ASSERT_EQ(record->threads.size(), 1u);
    ASSERT_EQ(record->threads[0].frames.size(), 1u);
    EXPECT_TRUE(record->threads[0].crashed);
    // The trap is in this program, the report's first image.
    EXPECT_TRUE(record->threads[0].frames[0].is_user_image);
    EXPECT_FALSE(record->threads[0].frames[0].managed);
    EXPECT_TRUE(record->hasManagedException);
    EXPECT_EQ(record->managedExceptionType, "NullReferenceException");
    EXPECT_EQ(record->managedExceptionMessage, "Object reference not set");
    EXPECT_EQ(record->managedExceptionStackTrace, "at Game.Update ()");
    ASSERT_EQ(record->logs.size(), 1u);
    EXPECT_EQ(record->logs[0].message, "about to fail");
    EXPECT_EQ(record->logs[0].timestamp, 42u);
    EXPECT_EQ(record->logs[0].frameCount, 9u);
    EXPECT_EQ(record->logs[0].type, 3u);
    EXPECT_EQ(record->userMetadata, (std::vector<std::pair<std::string, std::string>>{{"level", "7"}}));
    // The conversion uses up the pending file: two files become one, and a second conversion has
    // nothing to read and returns null.
    EXPECT_EQ(FilesIn(CrashReportsFolder()).size(), 1u);
    EXPECT_EQ(ConvertPendingCrashReport(), nullptr);

    // Frames: in the first image, in another image, and in no image (code made at run time).
    host::crashreporter::CrashReport fixture;
    fixture.signal = {"SIGSEGV", "1", 0x10};
    // Each image gives its name, identifier, base and size. 0x1010 lies 0x10 into "game", 0x5010
    // lies inside "libc", which ends at 0x5100, and 0x9000 lies in neither, so the last frame is
    // taken for managed code.
    fixture.images = {{"game", "aa", 0x1000, 0x1000}, {"libc", "bb", 0x5000, 0x100}};
    fixture.threads = {{3, false, {0x1010, 0x5010, 0x9000}}};
    const std::vector<uint8_t> bytes = CrashReporter::EncodeReport(fixture);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the conversion opens it.
    std::ofstream(CrashReportsFolder() / "crash-pending.ocrash", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    record = ConvertPendingCrashReport();
    ASSERT_TRUE(record);
    // Refers into record, so record must not be reassigned while frames is still in use.
    const std::vector<CrashReportFrame>& frames = record->threads.at(0).frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].is_user_image);
    EXPECT_EQ(frames[0].relative_pc, 0x10u);
    EXPECT_EQ(frames[0].image_name, "game");
    EXPECT_FALSE(frames[1].is_user_image);
    EXPECT_EQ(frames[1].image_base_address, 0x5000u);
    EXPECT_TRUE(frames[2].managed);
    EXPECT_EQ(frames[2].managed_frame_desc, "Mono JIT frame");
    EXPECT_EQ(frames[2].relative_pc, 0u);
    // The base is optional and stays unset for a frame outside the images, so only absolute_pc
    // locates it.
    EXPECT_FALSE(frames[2].image_base_address);
    EXPECT_EQ(frames[2].absolute_pc, 0x9000u);
    EXPECT_EQ(record->threads[0].number, 3u);
    EXPECT_FALSE(record->hasManagedException);

    // A damaged copy is reported and kept.
    std::ofstream(CrashReportsFolder() / "crash-pending.ocrash", std::ios::binary) << "\x0a\x7f";
    EXPECT_EQ(ConvertPendingCrashReport(), nullptr);
    EXPECT_TRUE(fs::exists(CrashReportsFolder() / "crash-pending.ocrash"));
}

// A deliberate end must look different from a crash to the parent, an exit status instead of a
// signal, and still leave a full report behind.
TEST(CrashReporting, AnUnhandledManagedExceptionEndsWithItsStatusItsLineAndItsReport)
{
    orvan::test::TempFolder caches;
    const fs::path errors = caches / "errors.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Initialized in the child only, so the reporter of the test process keeps the folder it
        // had.
        CrashReportingInit(caches.Path(), "org.orvan/sample");
        CrashLogMirrorReset();
        CrashLogMirrorAppend("loading the board", 5, 2, 0);
        // The message has two lines on purpose: the line on stderr is cut at the first break,
        // while the report keeps both.
        RecordManagedCrashException("ArgumentException", "The Object you want to instantiate is null.\nsecond line",
                                    "at GridBoard.Start ()");
        std::fflush(stderr);
        // Sends stderr to a file in the shared folder, where the parent can read it after the
        // child has gone.
        freopen(errors.c_str(), "w", stderr);
        EndProcessForManagedException();
    }
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFEXITED(status)) << "a deliberate end, not signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kUnhandledManagedExceptionExitStatus);
    const std::vector<uint8_t> line = ReadBytes(errors);
    EXPECT_EQ(std::string(line.begin(), line.end()),
              "Unhandled managed exception: ArgumentException: The Object you want to instantiate is null.\n");

    // The live report, which the next launch keeps as the pending one: the end's reason in place of
    // a signal, the frame that ended it, and what the crash callback adds.
    host::crashreporter::CrashReport report;
    std::string error;
    // Reads the live report directly, since no second init runs here to turn it into a pending
    // one.
    ASSERT_TRUE(CrashReporter::ParseReport(
        ReadBytes(caches / "com.orvan.crashreporter/org.orvan_sample/live_report.ocrash"), report, error))
        << error;
    EXPECT_EQ(report.signal.name, "UnhandledManagedException");
    EXPECT_EQ(report.signal.code, "0");
    ASSERT_EQ(report.threads.size(), 1u);
    ASSERT_EQ(report.threads[0].framePCs.size(), 1u);
    EXPECT_NE(report.threads[0].framePCs[0], 0u);
    ASSERT_TRUE(report.managedException);
    EXPECT_EQ(report.managedException->type, "ArgumentException");
    EXPECT_EQ(report.managedException->message, "The Object you want to instantiate is null.\nsecond line");
    EXPECT_EQ(report.managedException->stackTrace, "at GridBoard.Start ()");
    ASSERT_EQ(report.logMessages.size(), 1u);
    EXPECT_EQ(report.logMessages[0].message, "loading the board");
}

// The child enables the reporter, leaves through exit and raises SIGABRT from a static destructor.
// A handler still installed then would read state that may already be destroyed.
TEST(CrashReporter, ExitPutsTheSignalHandlersBackBeforeTheStateTheyReadGoes)
{
    orvan::test::TempFolder caches;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CrashReporter& reporter = CrashReporter::Shared();
        reporter.SetDataFolder(caches.Path(), "late");
        std::string error;
        // A failed Enable leaves with _exit, which runs no destructors, so the parent sees a plain
        // exit and fails at the signal check.
        if (!reporter.Enable(error))
            _exit(10);
        // Set in the child's copy of memory only, so the test program itself does not fault when
        // it exits.
        gLateFault.armed = true;
        // exit runs static destructors but not those of locals, so the child does not remove the
        // folder behind caches, which the parent still examines.
        std::exit(0);
    }
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    // The fault took the default action: no handler of the reporter ran.
    EXPECT_FALSE(fs::exists(caches / "com.orvan.crashreporter/late/live_report.ocrash"));
}
}
