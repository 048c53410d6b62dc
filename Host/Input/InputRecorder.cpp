/*
 * Formats input events as single JSON lines and appends them to a file. InputRecorder::Open
 * creates the file and the recorder that owns it; Record formats an event through
 * FormatInputEvent, writes it and flushes. FormatInputEvent writes the due moment and the type,
 * then WriteBody adds the keys of that type. Those keys mirror what the script parser reads, so
 * the two have to change together. After a failed write the recorder stays failed and drops later
 * events.
 */
#include "Host/Input/InputRecorder.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>

#include "Host/Foundation/Log.h"

namespace host::input
{
namespace
{
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Key(Writer& writer, const char* key)
{
    writer.Key(key);
}

// Passing the length keeps zero bytes inside the value. The writer escapes control characters, so
// a line break in the text becomes \n and the event stays on one line.
void Text(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.data(), rapidjson::SizeType(value.size()));
}

// For keys the script may leave out: the parser then keeps the empty default, so leaving out an
// empty value reads back the same.
void OptionalText(Writer& writer, const char* key, const std::string& value)
{
    if (!value.empty())
        Text(writer, key, value);
}

void Number(Writer& writer, const char* key, double value)
{
    writer.Key(key);
    writer.Double(value);
}

void Integer(Writer& writer, const char* key, int64_t value)
{
    writer.Key(key);
    writer.Int64(value);
}

void Flag(Writer& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

// A normalised touch with id 1 that began at 0.5, 0.25 is written as
// {"id":1,"phase":"began","nx":0.5,"ny":0.25}. The key names alone tell the parser which kind of
// position it is, so x and nx must not be mixed in one touch.
void WriteTouches(Writer& writer, const InputEvent& event)
{
    Key(writer, "touches");
    writer.StartArray();
    for (const TouchPoint& touch : event.touches)
    {
        writer.StartObject();
        Integer(writer, "id", touch.id);
        Text(writer, "phase", touch.phase);
        Number(writer, touch.normalised ? "nx" : "x", touch.x);
        Number(writer, touch.normalised ? "ny" : "y", touch.y);
        if (touch.force)
            Number(writer, "force", *touch.force);
        // "direct" is the default of TouchPoint, so a touch without a kind reads back as direct.
        if (touch.kind != "direct")
        {
            Text(writer, "kind", touch.kind);
            Number(writer, "altitude", touch.altitude);
            Number(writer, "azimuth", touch.azimuth);
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// The payload is written as it came only when it is one JSON object; anything else (an injected
// event may carry any text) would break the line, so it is written as an empty object.
void WritePayload(Writer& writer, const std::string& payload)
{
    Key(writer, "payload");
    rapidjson::Document document;
    // The document only decides whether the text qualifies. The iterative flag keeps deep nesting
    // in an injected payload from using up the stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(payload.data(),
                                                                                          payload.size());
    if (document.HasParseError() || !document.IsObject())
    {
        foundation::Log("A remote-notification payload that is not a JSON object is recorded as {}");
        writer.StartObject();
        writer.EndObject();
        return;
    }
    // RawValue copies the text without parsing it; the type argument only tells the writer what
    // kind of value it is placing.
    writer.RawValue(payload.data(), payload.size(), rapidjson::kObjectType);
}

void Numbers(Writer& writer, const char* key, const std::vector<double>& values)
{
    // An empty list means the event does not set that reading. The parser demands the exact number
    // of values, so [] would be refused on replay while a missing key is accepted.
    if (values.empty())
        return;
    Key(writer, key);
    writer.StartArray();
    for (double value : values)
        writer.Double(value);
    writer.EndArray();
}

// The counterpart of ReadBody in the script parser. That parser rejects keys it doesn't know and
// reports required ones that are missing, so a key added, renamed or dropped here needs the same
// change there.
void WriteBody(Writer& writer, const InputEvent& event)
{
    switch (event.type)
    {
    case EventType::Touch:
        return WriteTouches(writer, event);
    case EventType::Accel:
    case EventType::Gyro:
        Number(writer, "x", event.x);
        Number(writer, "y", event.y);
        return Number(writer, "z", event.z);
    case EventType::Key:
        Text(writer, "input", event.text);
        if (!event.modifiers.empty())
        {
            Key(writer, "modifiers");
            writer.StartArray();
            for (const std::string& modifier : event.modifiers)
                writer.String(modifier.c_str());
            writer.EndArray();
        }
        return;
    case EventType::Text:
        return Text(writer, "insert", event.text);
    case EventType::Keyboard:
        return Text(writer, "button", event.text);
    case EventType::App:
        return Text(writer, "event", event.text);
    case EventType::DeviceOrientation:
        return Text(writer, "value", event.text);
    case EventType::ScreenConnect:
        Integer(writer, "id", event.id);
        Integer(writer, "width", event.width);
        Integer(writer, "height", event.height);
        return Number(writer, "scale", event.scale);
    case EventType::ScreenDisconnect:
        return Integer(writer, "id", event.id);
    case EventType::ControllerConnect:
        // Controllers keep their index in the same `id` field that screens use; only the key in
        // the script differs.
        Integer(writer, "index", event.id);
        Text(writer, "profile", event.text);
        return OptionalText(writer, "vendor", event.source);
    case EventType::ControllerDisconnect:
        return Integer(writer, "index", event.id);
    case EventType::Controller:
        Integer(writer, "index", event.id);
        Text(writer, "button", event.text);
        Flag(writer, "pressed", event.flag);
        return Number(writer, "value", event.value);
    case EventType::OpenUrl:
        Text(writer, "url", event.text);
        return OptionalText(writer, "source", event.source);
    case EventType::LocalNotification:
        return Text(writer, "alertBody", event.text);
    case EventType::RemoteNotification:
        return WritePayload(writer, event.payload);
    case EventType::DismissPresented:
        return;
    case EventType::GcSignin:
        return Flag(writer, "ok", event.flag);
    case EventType::Motion:
        Numbers(writer, "rotationRate", event.rotationRate);
        Numbers(writer, "userAcceleration", event.userAcceleration);
        Numbers(writer, "gravity", event.gravity);
        return Numbers(writer, "attitude", event.attitude);
    case EventType::ControllerPause:
        return Integer(writer, "index", event.id);
    }
}
}

std::string FormatInputEvent(const InputEvent& event)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    // The parser wants exactly one of "t" and "frame", so time wins when both are set, and an
    // event with neither is written for frame 0. A sign-in at 1.5 seconds gives
    // {"t":1.5,"type":"gc-signin","ok":true}.
    if (event.time)
        Number(writer, "t", *event.time);
    else
    {
        writer.Key("frame");
        writer.Uint64(event.frame.value_or(0));
    }
    Text(writer, "type", EventTypeName(event.type));
    WriteBody(writer, event);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& path, std::string* error)
{
    // Mode "w" empties a file that already exists, so a new recording replaces the old one.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
    {
        if (error)
            *error = "can't record input to " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. It is reached only with an open
    // file, so the other methods use m_File without a null check.
    return std::unique_ptr<InputRecorder>(new InputRecorder(file, path));
}

InputRecorder::~InputRecorder()
{
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // It can fail itself, and that is logged only when Record has not already reported a failure.
    if (std::fclose(m_File) != 0 && !m_Failed)
        foundation::Log("Recording input to '%s' failed: %s", m_Path.c_str(), std::strerror(errno));
}

void InputRecorder::Record(const InputEvent& event)
{
    const std::string line = FormatInputEvent(event) + "\n";
    if (m_Failed)
        return;
    // A short write and a failed flush count the same. Setting m_Failed makes later calls return
    // early, which keeps the log to one message.
    if (std::fwrite(line.data(), 1, line.size(), m_File) != line.size() || std::fflush(m_File) != 0)
    {
        m_Failed = true;
        foundation::Log("Recording input to '%s' failed: %s", m_Path.c_str(), std::strerror(errno));
    }
}
}
