/*
 * Collects the parts of one crash report and turns them into JSON text. Setters copy in the
 * exception or crash data and cut or refuse what exceeds the limits; the facts, log messages and
 * metadata are public fields that the uploader fills directly. ToJson then writes the facts, the
 * optional exception and crash sections and the two closing arrays, using small helpers that each
 * emit a key with its value. Nothing is cached, so each call reflects the fields as they are at
 * that moment.
 */
#include "Services/CrashReporting/CrashReport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Services/Analytics/AnalyticsEnvironment.h"

namespace OrvanEngine::CrashReporting
{
namespace
{
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// For members whose value is an object or an array: the caller must write that value straight
// after, as the writer expects a value to follow each key.
void Key(Writer& writer, const char* key)
{
    writer.Key(key);
}

void String(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    // Passing the size keeps text with an embedded zero byte whole, where a plain C string would
    // end at it.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// An empty list still writes its key, with [] as the value.
void Strings(Writer& writer, const char* key, const std::vector<std::string>& values)
{
    writer.Key(key);
    writer.StartArray();
    for (const std::string& value : values)
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    writer.EndArray();
}

void Int(Writer& writer, const char* key, int32_t value)
{
    writer.Key(key);
    writer.Int(value);
}

void Uint(Writer& writer, const char* key, uint32_t value)
{
    writer.Key(key);
    writer.Uint(value);
}

void Uint64(Writer& writer, const char* key, uint64_t value)
{
    writer.Key(key);
    writer.Uint64(value);
}

void Bool(Writer& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

std::string NewGuidText()
{
    uint8_t bytes[16] = {};
    Analytics::CreateAnalyticsUuid(bytes);
    uint32_t words[4];
    // Packs each group of four bytes with the lowest byte first, so 11 22 33 44 in hex becomes
    // 0x44332211 whatever the byte order of the machine. The bytes are widened before shifting
    // because a promoted int could overflow its sign bit at a shift of 24.
    for (int i = 0; i < 4; ++i)
        words[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
    // The returned std::string is built before the temporary behind c_str is destroyed.
    return Analytics::GuidText(words).c_str();
}

// Writes one complete object into the array the caller has open. Addresses go out as decimal JSON
// numbers, not hex text, and a thread without frames still gets an empty array.
void WriteThread(Writer& writer, const CrashThread& thread)
{
    writer.StartObject();
    Uint(writer, "number", thread.number);
    String(writer, "name", thread.name);
    Bool(writer, "crashed", thread.crashed);
    Key(writer, "frames");
    writer.StartArray();
    for (const CrashFrame& frame : thread.frames)
    {
        writer.StartObject();
        String(writer, "image_uuid", frame.imageUuid);
        String(writer, "image_name", frame.imageName);
        Uint64(writer, "image_base_address", frame.imageBaseAddress);
        String(writer, "pdb_name", frame.pdbName);
        Bool(writer, "is_user_image", frame.isUserImage);
        Uint64(writer, "absolute_pc", frame.absolutePc);
        Uint64(writer, "relative_pc", frame.relativePc);
        Bool(writer, "managed", frame.managed);
        String(writer, "managed_frame_desc", frame.managedFrameDesc);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}
}

// The limit counts bytes, not characters. With a limit of 1024, a text of 1030 bytes keeps its
// first 1024 and one of exactly 1024 is returned whole.
std::string CutToBytes(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

// The id is made once per object, not per upload. The manager keeps the object for repeats of an
// exception, so the first upload and a later one with the repeat count carry the same id.
CrashReport::CrashReport() : clientReportId(NewGuidText())
{
}

// The message and the stack trace are cut here, at the door, so ToJson can write them as they are.
// The type name is stored in full. A second call replaces the first.
void CrashReport::SetManagedException(const std::string& type, const std::string& message, const std::string& stackTrace)
{
    hasManagedException = true;
    exceptionType = type;
    exceptionMessage = CutToBytes(message, kMaxMessageBytes);
    exceptionStackTrace = CutToBytes(stackTrace, kMaxStackTraceBytes);
}

// Leaves the thread list alone, so threads may be added before or after this call. It is this
// flag, not the presence of threads, that makes ToJson write the native section.
void CrashReport::SetNativeCrash(const std::string& signalName, const std::string& signalCode, uint64_t address, uint64_t pc)
{
    hasNativeCrash = true;
    nativeCrash.signalName = signalName;
    nativeCrash.signalCode = signalCode;
    nativeCrash.signalAddress = address;
    nativeCrash.signalPc = pc;
}

// The 1024th thread is accepted and the next refused.
bool CrashReport::AddThread(const CrashThread& thread)
{
    if (nativeCrash.threads.size() >= kMaxThreads)
        return false;
    // This is a copy: frames added to the caller's thread afterwards do not reach the report, so a
    // thread should be filled before it is added.
    nativeCrash.threads.push_back(thread);
    return true;
}

// Works on the thread passed in and does not look at the report's own list, so the limit applies
// to each thread separately.
bool CrashReport::AddFrame(CrashThread& thread, const CrashFrame& frame)
{
    if (thread.frames.size() >= kMaxFrames)
        return false;
    thread.frames.push_back(frame);
    return true;
}

// The order of the calls is the order of the members in the text. Every start of an object or
// array needs its matching end, or the document is left incomplete.
std::string CrashReport::ToJson() const
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    const CrashReportFacts& f = facts;
    writer.StartObject();
    String(writer, "app_build", f.appBuild);
    String(writer, "install_mode", f.installMode);
    String(writer, "install_store", f.installStore);
    String(writer, "name", f.name);
    String(writer, "version", f.version);
    String(writer, "build_guid", f.buildGuid);
    Strings(writer, "build_tags", f.buildTags);
    String(writer, "client_report_id", clientReportId);
    Uint64(writer, "client_ts", f.clientTs);
    String(writer, "userid", f.userId);
    Bool(writer, "debug_device", f.debugDevice);
    String(writer, "cpu", f.cpu);
    Int(writer, "cpu_count", f.cpuCount);
    // Like a few members further down, such as device_type, is_editor, os_family and platform,
    // this is a fixed value and has no field in the facts.
    Int(writer, "cpu_freq", 0);
    Uint(writer, "device_info_flags", f.deviceInfoFlags);
    Bool(writer, "rooted_or_jailbroken", f.rootedOrJailbroken);
    String(writer, "device_model", f.deviceModel);
    Int(writer, "device_ram", f.deviceRam);
    String(writer, "screen_size", f.screenSize);
    Int(writer, "screen_dpi", f.screenDpi);
    Int(writer, "refresh_rate", f.refreshRate);
    Uint(writer, "sensor_flags", f.sensorFlags);
    String(writer, "system_language", f.systemLanguage);
    Int(writer, "device_type", 1);
    Int(writer, "device_vram", f.deviceVram);
    Strings(writer, "enabled_vr_devices", f.enabledVrDevices);
    Uint(writer, "gpu_api", f.gpuApi);
    Uint(writer, "gpu_caps", f.gpuCaps);
    Uint(writer, "gpu_copy_texture_support", f.gpuCopyTextureSupport);
    Int(writer, "gpu_device_id", f.gpuDeviceId);
    Int(writer, "gpu_vendor_id", f.gpuVendorId);
    String(writer, "gpu_driver", f.gpuDriver);
    Int(writer, "gpu_max_cubemap_size", f.gpuMaxCubemapSize);
    Int(writer, "gpu_max_texture_size", f.gpuMaxTextureSize);
    String(writer, "gfx", f.gfx);
    Uint(writer, "gpu_render_texture_support", f.gpuRenderTextureSupport);
    Uint(writer, "gpu_shader_caps", f.gpuShaderCaps);
    Int(writer, "gpu_supported_render_target_count", f.gpuSupportedRenderTargetCount);
    Uint(writer, "gpu_texture_format_support", f.gpuTextureFormatSupport);
    String(writer, "gpu_vendor", f.gpuVendor);
    String(writer, "gpu_version", f.gpuVersion);
    Bool(writer, "is_editor", false);
    Bool(writer, "is_fullscreen", f.isFullscreen);
    Bool(writer, "is_wsar_remote", f.isWsarRemote);
    Bool(writer, "is_ar_app", f.isArApp);
    String(writer, "localprojectid", f.localProjectId);
    Int(writer, "os_family", 0);
    String(writer, "os", f.os);
    String(writer, "platform", "iPhonePlayer");
    Uint(writer, "platformid", 8);
    String(writer, "appid", f.appId);
    Int(writer, "screen_orientation", f.screenOrientation);
    String(writer, "scripting_backend", "ZORBEL");
    Uint64(writer, "sessionid", f.sessionId);
    String(writer, "sdk_ver", f.sdkVer);
    String(writer, "sdk_ver_full", f.sdkVerFull);
    String(writer, "vr_device_name", f.vrDeviceName);
    String(writer, "vr_device_model", f.vrDeviceModel);
    // The manager leaves this at 1 for the first upload of an exception and afterwards sets it to
    // the number of repeats since then.
    Uint(writer, "counter", counter);
    // This section and the native one are independent. When its flag is unset, the key is left out
    // altogether instead of being written as null.
    if (hasManagedException)
    {
        Key(writer, "managed_exception");
        writer.StartObject();
        String(writer, "type", exceptionType);
        String(writer, "message", exceptionMessage);
        String(writer, "stack_trace", exceptionStackTrace);
        writer.EndObject();
    }
    if (hasNativeCrash)
    {
        Key(writer, "native_crash");
        writer.StartObject();
        String(writer, "signal_name", nativeCrash.signalName);
        String(writer, "signal_code", nativeCrash.signalCode);
        Uint64(writer, "signal_address", nativeCrash.signalAddress);
        Uint64(writer, "signal_pc", nativeCrash.signalPc);
        Key(writer, "threads");
        writer.StartArray();
        for (const CrashThread& thread : nativeCrash.threads)
            WriteThread(writer, thread);
        writer.EndArray();
        writer.EndObject();
    }
    // Present in every report, as [] when there are no records. The order of the vector is kept,
    // which for the manager's snapshot means oldest first.
    Key(writer, "log_messages");
    writer.StartArray();
    for (const LogRecord& record : logMessages)
    {
        writer.StartObject();
        String(writer, "message", record.message);
        Uint64(writer, "ts", record.ts);
        Uint(writer, "frame", record.frame);
        Int(writer, "type", record.type);
        writer.EndObject();
    }
    writer.EndArray();
    Key(writer, "user_metadata");
    writer.StartArray();
    // Written as an array of key and value objects, not as one object, so the order of the pairs
    // and any duplicate keys are preserved.
    for (const auto& [key, value] : userMetadata)
    {
        writer.StartObject();
        String(writer, "key", key);
        String(writer, "value", value);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // The size excludes the terminator, and the text is copied out because the buffer ends with
    // this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}
}
