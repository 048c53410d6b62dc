/*
 * Writes a crash report from inside a signal handler and reads it back later. Enabling does the
 * work a handler can't do, such as allocating and listing the loaded images, and stores the
 * results in one global state; the handler then needs only fixed buffers and plain system calls.
 * Reports are nested length-delimited records, and the live writer, the encoder and the parser
 * must agree on the field numbers. The data folder must be set before enabling. There is one live
 * report file, so a new report replaces a pending one.
 */
#include "Host/CrashReporter/CrashReporter.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Host/CrashReporter/ReportWire.h"

namespace host::crashreporter
{
namespace
{
// The position of a signal here is also its index in HandlerState::previous.
constexpr int kSignals[] = {SIGTRAP, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGFPE};
constexpr size_t kMaxImages = 256;
constexpr size_t kPathCapacity = 1024;

// Everything the handler needs, prepared when the reporter is enabled.
struct HandlerState
{
    char livePath[kPathCapacity] = {};
    // The image records, already encoded as fields of the report.
    std::vector<uint8_t> imageFields;
    CrashCallbacks callbacks;
    // True while our handlers are installed, which is also when `previous` holds what to restore.
    bool enabled = false;
    // What each signal did before; it gets the signal after the report is written (a sanitizer's
    // report, or the default action).
    struct sigaction previous[std::size(kSignals)] = {};
};

HandlerState gHandler;

// Returns string literals, so the handler needs no allocation or library lookup for the name.
const char* SignalName(int number)
{
    switch (number)
    {
    case SIGTRAP: return "SIGTRAP";
    case SIGILL: return "SIGILL";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    default: return "SIGNAL";
    }
}

// Fixed-buffer encoding for the handler: no allocation.
struct SafeBuffer
{
    uint8_t bytes[512];
    size_t size = 0;
    void Varint(uint64_t value)
    {
        // A 64-bit value takes up to 10 bytes at 7 bits a byte. With less room than that left,
        // nothing is added.
        if (size + 10 <= sizeof(bytes))
            size += EncodeVarint(value, bytes + size);
    }
    // The wire type sits in the low three bits and the field number above them: field 3 with wire
    // type 2 gives 3 * 8 + 2 = 26.
    void Key(uint32_t field, uint8_t wire) { Varint((uint64_t(field) << 3) | wire); }
    void Text(uint32_t field, const char* text)
    {
        const size_t length = std::strlen(text);
        Key(field, kWireLengthDelimited);
        Varint(length);
        if (size + length <= sizeof(bytes))
        {
            std::memcpy(bytes + size, text, length);
            size += length;
        }
    }
};

void WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        // One write may take only part of the data, so the loop goes on from where it stopped. An
        // error or a count of 0 gives up on the rest.
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// The address the thread was executing when the signal arrived, read from the saved registers; 0
// without a context or on other processors.
uint64_t InstructionPointer(void* context)
{
    if (context == nullptr)
        return 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uint64_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// The decimal text of value, by hand: no formatting calls in a handler.
void DecimalText(int value, char (&text)[24])
{
    size_t length = 0;
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest int: -2147483648 gives 2147483648, which an
    // int can't hold.
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char reversed[16];
    // The body runs once even for 0, which gives "0" rather than an empty text.
    do
    {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The digits came out last first: 128 was stored as 8, 2, 1 and is now copied backwards.
    size_t at = 0;
    if (negative)
        text[at++] = '-';
    while (length > 0)
        text[at++] = reversed[--length];
    text[at] = 0;
}

// Writes the live report (the signal record, the crashed thread, the images) and calls the app's
// callback. Async-signal-safe; false when the file can't be made.
bool WriteReport(const char* name, int code, uint64_t address, uint64_t instructionPointer)
{
    // The path was copied into a fixed array by Enable, so no string is built here. Truncating
    // discards an earlier report.
    const int fd = open(gHandler.livePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A record's length comes before its bytes, so each record is built in its own buffer first
    // and its key and length are written from `head`.
    SafeBuffer signal;
    signal.Text(1, name);
    char codeText[24];
    // The code goes out as text because the parser reads this field as a string.
    DecimalText(code, codeText);
    signal.Text(2, codeText);
    signal.Key(3, kWireVarint);
    signal.Varint(address);

    SafeBuffer thread;
    // The live report has one thread: number 0, marked as crashed, with the instruction pointer as
    // its single frame.
    thread.Key(1, kWireVarint);
    thread.Varint(0);
    thread.Key(2, kWireVarint);
    thread.Varint(1);
    thread.Key(3, kWireVarint);
    thread.Varint(instructionPointer);

    SafeBuffer head;
    head.Key(1, kWireLengthDelimited);
    head.Varint(signal.size);
    WriteAll(fd, head.bytes, head.size);
    WriteAll(fd, signal.bytes, signal.size);
    // The buffer is reused for the next record's key and length.
    head.size = 0;
    head.Key(2, kWireLengthDelimited);
    head.Varint(thread.size);
    WriteAll(fd, head.bytes, head.size);
    WriteAll(fd, thread.bytes, thread.size);
    // These bytes already carry their own keys and lengths, so they follow the other records
    // unchanged.
    WriteAll(fd, gHandler.imageFields.data(), gHandler.imageFields.size());
    // The report is flushed and closed before the app's callback runs, so a callback that crashes
    // or never returns can't lose it.
    fsync(fd);
    close(fd);
    // Called inside the signal handler in a crash, so the callback too must keep to
    // async-signal-safe work.
    if (gHandler.callbacks.handleSignal)
        gHandler.callbacks.handleSignal(gHandler.callbacks.context);
    return true;
}

// Puts back what each signal did before Enable.
void RestoreSignalHandlers()
{
    // Keeps a second call, or one before Enable, from installing entries of `previous` that don't
    // apply.
    if (!gHandler.enabled)
        return;
    gHandler.enabled = false;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &gHandler.previous[i], nullptr);
}

// Writes the report first, then hands the signal on. The signal is blocked while its handler runs,
// so one raised below stays pending and reaches the restored handler after the return.
void HandleFatalSignal(int number, siginfo_t* info, void* context)
{
    WriteReport(SignalName(number), info ? info->si_code : 0, info ? reinterpret_cast<uint64_t>(info->si_addr) : 0,
        InstructionPointer(context));
    // The handler before ours gets the signal: a fault happens again when this handler returns, a
    // sent signal is sent again.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == number)
            sigaction(number, &gHandler.previous[i], nullptr);
    // A trap instruction does not happen again: it is sent again too.
    if (info == nullptr || info->si_code <= 0 || number == SIGTRAP)
        raise(number);
}

// Searches the image's note segments for the GNU build ID and returns it in lowercase hex, or an
// empty string if there is none. An ID of 20 bytes gives 40 characters.
std::string BuildId(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        // Program headers hold addresses relative to where the image was loaded, so the load
        // address is added.
        const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
        const uint8_t* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end)
        {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const uint8_t* name = at + sizeof(ElfW(Nhdr));
            // Name and descriptor are padded to 4 bytes: a name of 5 bytes takes 8.
            const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
            // The length of 4 counts the terminating zero, which the comparison covers too.
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
            {
                static const char kHex[] = "0123456789abcdef";
                std::string text;
                for (uint32_t j = 0; j < note->n_descsz; ++j)
                {
                    // The high half of the byte comes first: 0xA7 becomes "a7".
                    text += kHex[desc[j] >> 4];
                    text += kHex[desc[j] & 15];
                }
                return text;
            }
            at = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return {};
}

// Allocates and walks the loader's list, so it runs at Enable and not in the handler. An image
// loaded afterwards is missing from live reports until Enable is called again.
std::vector<ReportImage> LoadedImages()
{
    std::vector<ReportImage> images;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& list = *static_cast<std::vector<ReportImage>*>(data);
            // A nonzero return ends the iteration.
            if (list.size() >= kMaxImages)
                return 1;
            // Starting from the extremes lets the first loadable segment set both ends; an image
            // without one keeps low above high and is left out.
            uint64_t low = UINT64_MAX, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                {
                    // The range spans the loadable segments, gaps included. Loaded at 0x400000,
                    // segments at 0 (0x1000 long) and 0x3000 (0x800 long) give that base and size
                    // 0x3800.
                    low = std::min<uint64_t>(low, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    high = std::max<uint64_t>(high, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz);
                }
            if (low >= high)
                return 0;
            ReportImage image;
            image.name = info->dlpi_name ? info->dlpi_name : "";
            // The loader reports the main program with an empty name, so its path is read from the
            // process's own link.
            if (image.name.empty())
            {
                char path[kPathCapacity] = {};
                // readlink adds no terminating zero, so the returned length sets the end of the
                // name.
                const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
                image.name = length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
            }
            image.uuid = BuildId(info);
            image.base = low;
            image.size = high - low;
            list.push_back(std::move(image));
            return 0;
        },
        &images);
    return images;
}

// Shared by the live report and EncodeReport, so both write images alike. Each image becomes a
// separate field 3, and the parser appends them in that order.
void AppendImageFields(std::vector<uint8_t>& out, const std::vector<ReportImage>& images)
{
    for (const ReportImage& image : images)
    {
        std::vector<uint8_t> record;
        AppendBytesField(record, 1, image.name);
        AppendBytesField(record, 2, image.uuid);
        AppendVarintField(record, 3, image.base);
        AppendVarintField(record, 4, image.size);
        AppendBytesField(out, 3, std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
    }
}

// The view borrows the vector's memory, so it must be used before the vector changes.
std::string_view AsView(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}

CrashReporter& CrashReporter::Shared()
{
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::SetDataFolder(const std::filesystem::path& cachesFolder, const std::string& bundleIdentifier)
{
    std::string folder = bundleIdentifier;
    // Keeps the identifier a single folder name: "a/b" becomes "a_b" instead of a nested folder.
    std::replace(folder.begin(), folder.end(), '/', '_');
    m_DataFolder = cachesFolder / "com.orvan.crashreporter" / folder;
}

std::filesystem::path CrashReporter::LiveReportPath() const
{
    return m_DataFolder / (std::string("live_report") + kReportExtension);
}

// Can be called again: the path and image records are refreshed, while the signal handlers are
// installed only when not already in place.
bool CrashReporter::Enable(std::string& error)
{
    std::error_code failure;
    if (m_DataFolder.empty())
    {
        error = "no data folder is set";
        return false;
    }
    std::filesystem::create_directories(m_DataFolder, failure);
    const std::string live = LiveReportPath().string();
    // The size must stay below the capacity to leave room for the terminating zero, so 1023 bytes
    // is the longest path.
    if (failure || live.size() >= kPathCapacity)
    {
        error = failure ? failure.message() : "the live report path is too long";
        return false;
    }
    std::memcpy(gHandler.livePath, live.c_str(), live.size() + 1);
    // Without the clear, a second Enable would list the images twice.
    gHandler.imageFields.clear();
    AppendImageFields(gHandler.imageFields, LoadedImages());
    if (!gHandler.enabled)
    {
        // Exit destroys what the handler reads (the image records, the app's state behind its
        // callback): the handlers go first. Registered after that state was made, so it runs
        // before any of it is destroyed.
        static const bool restoreAtExit = std::atexit(RestoreSignalHandlers) == 0;
        (void)restoreAtExit;
        // Done only while disabled: otherwise our own handler would be saved as the previous one,
        // and a fault would return to it again and again.
        for (size_t i = 0; i < std::size(kSignals); ++i)
        {
            struct sigaction action = {};
            action.sa_sigaction = HandleFatalSignal;
            // Makes the system pass the signal info and the saved registers, which the report is
            // built from.
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            sigaction(kSignals[i], &action, &gHandler.previous[i]);
        }
    }
    gHandler.enabled = true;
    return true;
}

// Writes a report without a crash, with `reason` in place of the signal name and the caller's
// return address as the frame. The crash callback runs here too, and false comes back when the
// reporter is not enabled.
bool CrashReporter::WriteLiveReport(const char* reason)
{
    return gHandler.enabled && WriteReport(reason, 0, 0, reinterpret_cast<uint64_t>(__builtin_return_address(0)));
}

bool CrashReporter::HasPendingReport() const
{
    std::error_code failure;
    // The error code overload doesn't throw; a failed lookup counts as no report.
    return !m_DataFolder.empty() && std::filesystem::is_regular_file(LiveReportPath(), failure);
}

bool CrashReporter::LoadPendingReportData(std::vector<uint8_t>& data, std::string& error) const
{
    std::ifstream in(LiveReportPath(), std::ios::binary);
    if (!in)
    {
        error = "no pending report";
        return false;
    }
    // The bytes are returned as stored; ParseReport is what checks them.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool CrashReporter::PurgePendingReport(std::string& error)
{
    std::error_code failure;
    // Removing a file that does not exist is no error, so purging with nothing pending succeeds.
    std::filesystem::remove(LiveReportPath(), failure);
    if (failure)
        error = failure.message();
    return !failure;
}

void CrashReporter::SetCrashCallbacks(const CrashCallbacks& callbacks)
{
    // Enable leaves the callbacks alone, so they can be set before or after it.
    gHandler.callbacks = callbacks;
}

// Decodes record by record and ignores field numbers it doesn't know. On false, `report` may be
// partly filled.
bool CrashReporter::ParseReport(const std::vector<uint8_t>& data, CrashReport& report, std::string& error)
{
    report = {};
    WireReader reader(data.data(), data.size());
    uint32_t field = 0;
    uint8_t wire = 0;
    bool nestedFailed = false;
    // Takes the current field's bytes as a record of its own and passes each inner field to
    // `each`. An inner failure is remembered, so it makes the parse fail even if the outer bytes
    // are well formed.
    auto nested = [&](auto&& each) {
        const std::string_view bytes = reader.Bytes();
        WireReader inner(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        uint32_t innerField = 0;
        uint8_t innerWire = 0;
        while (inner.Next(innerField, innerWire))
            each(inner, innerField, innerWire);
        nestedFailed = nestedFailed || inner.Failed();
    };
    while (reader.Next(field, wire))
    {
        // All top-level fields in use are nested records, so other wire types are passed over.
        if (wire != kWireLengthDelimited)
            continue;
        switch (field)
        {
        // A repeated signal record updates the same object, field by field.
        case 1:
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                if (f == 1) report.signal.name = r.Bytes();
                if (f == 2) report.signal.code = r.Bytes();
                if (f == 3) report.signal.address = r.Varint();
            });
            break;
        case 2:
            report.threads.emplace_back();
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                ReportThread& thread = report.threads.back();
                if (f == 1) thread.number = r.Varint();
                if (f == 2) thread.crashed = r.Varint() != 0;
                // This field repeats, once per frame, and the frames keep their order.
                if (f == 3) thread.framePCs.push_back(r.Varint());
            });
            break;
        case 3:
            report.images.emplace_back();
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                ReportImage& image = report.images.back();
                if (f == 1) image.name = r.Bytes();
                if (f == 2) image.uuid = r.Bytes();
                if (f == 3) image.base = r.Varint();
                if (f == 4) image.size = r.Varint();
            });
            break;
        case 10:
            // Starts a new exception, so with several such records the last one stands.
            report.managedException.emplace();
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                if (f == 1) report.managedException->type = r.Bytes();
                if (f == 2) report.managedException->message = r.Bytes();
                if (f == 3) report.managedException->stackTrace = r.Bytes();
            });
            break;
        case 11:
            report.logMessages.emplace_back();
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                ReportLogMessage& log = report.logMessages.back();
                if (f == 1) log.message = r.Bytes();
                if (f == 2) log.timestamp = r.Varint();
                if (f == 3) log.frameCount = static_cast<uint32_t>(r.Varint());
                if (f == 4) log.type = static_cast<uint32_t>(r.Varint());
            });
            break;
        case 12:
            report.userMetadata.emplace_back();
            nested([&](WireReader& r, uint32_t f, uint8_t) {
                if (f == 1) report.userMetadata.back().first = r.Bytes();
                if (f == 2) report.userMetadata.back().second = r.Bytes();
            });
            break;
        default: break;
        }
    }
    if (reader.Failed() || nestedFailed)
    {
        error = "the report's bytes are malformed";
        return false;
    }
    // Well-formed bytes are still refused without a signal name.
    if (report.signal.name.empty())
    {
        error = "the report holds no signal";
        return false;
    }
    return true;
}

// The counterpart of ParseReport, so a field number changed here must change there too. It
// allocates freely, unlike the live writer.
std::vector<uint8_t> CrashReporter::EncodeReport(const CrashReport& report)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> record;
    AppendBytesField(record, 1, report.signal.name);
    AppendBytesField(record, 2, report.signal.code);
    AppendVarintField(record, 3, report.signal.address);
    AppendBytesField(out, 1, AsView(record));
    for (const ReportThread& thread : report.threads)
    {
        // One buffer serves all records; without the clear, each would begin with the bytes of the
        // one before.
        record.clear();
        AppendVarintField(record, 1, thread.number);
        // Stored as 1 or 0; the parser takes any nonzero value as crashed.
        AppendVarintField(record, 2, thread.crashed ? 1 : 0);
        for (const uint64_t pc : thread.framePCs)
            AppendVarintField(record, 3, pc);
        AppendBytesField(out, 2, AsView(record));
    }
    AppendImageFields(out, report.images);
    // No record is written without an exception, which leaves the parsed optional empty.
    if (report.managedException)
    {
        record.clear();
        AppendBytesField(record, 1, report.managedException->type);
        AppendBytesField(record, 2, report.managedException->message);
        AppendBytesField(record, 3, report.managedException->stackTrace);
        AppendBytesField(out, 10, AsView(record));
    }
    for (const ReportLogMessage& log : report.logMessages)
    {
        record.clear();
        AppendBytesField(record, 1, log.message);
        AppendVarintField(record, 2, log.timestamp);
        AppendVarintField(record, 3, log.frameCount);
        AppendVarintField(record, 4, log.type);
        AppendBytesField(out, 11, AsView(record));
    }
    // Each pair is its own record, so order and repeated keys survive encoding and parsing.
    for (const auto& [key, value] : report.userMetadata)
    {
        record.clear();
        AppendBytesField(record, 1, key);
        AppendBytesField(record, 2, value);
        AppendBytesField(out, 12, AsView(record));
    }
    return out;
}
}
