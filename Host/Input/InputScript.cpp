/*
 * Reads a script of input events, one JSON object per line, into an InputScript. LoadInputScript
 * fetches the text and ParseInputScript walks its lines, passing those that are neither blank nor
 * comments to ReadEvent, which settles the type and due moment and leaves the remaining keys to
 * ReadBody. The Fields class carries the checks: it remembers the keys asked for and the first
 * error, so readers can run on after a failure. The first bad line ends parsing, and the script
 * then holds an error and no events.
 */
#include "Host/Input/InputScript.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "Host/Input/ExactJsonParse.h"

namespace host::input
{
namespace
{
using Value = rapidjson::Value;

// The words the script may use, matched exactly and with case. The lists also supply the wording
// of the error messages, so a word added here is accepted and reported without other changes.
const std::initializer_list<const char*> kTouchPhases = {"began", "moved", "stationary", "ended", "cancelled"};
const std::initializer_list<const char*> kTouchKinds = {"direct", "indirect", "stylus"};
const std::initializer_list<const char*> kAppEvents = {"resign-active",    "become-active", "enter-background",
                                                       "enter-foreground", "memory-warning", "terminate"};
const std::initializer_list<const char*> kOrientations = {"portrait",        "portrait-upside-down", "landscape-left",
                                                          "landscape-right", "face-up",              "face-down"};
const std::initializer_list<const char*> kModifiers = {"shift", "control", "alternate", "command", "alpha-shift"};

// Used in both directions: ReadEvent looks up a type by name and EventTypeName a name by type. An
// event type without a row can't be scripted and would be recorded as "?".
const std::pair<const char*, EventType> kTypes[] = {
    {"touch", EventType::Touch},
    {"accel", EventType::Accel},
    {"key", EventType::Key},
    {"text", EventType::Text},
    {"keyboard", EventType::Keyboard},
    {"app", EventType::App},
    {"device-orientation", EventType::DeviceOrientation},
    {"screen-connect", EventType::ScreenConnect},
    {"screen-disconnect", EventType::ScreenDisconnect},
    {"controller-connect", EventType::ControllerConnect},
    {"controller-disconnect", EventType::ControllerDisconnect},
    {"controller", EventType::Controller},
    {"open-url", EventType::OpenUrl},
    {"local-notification", EventType::LocalNotification},
    {"remote-notification", EventType::RemoteNotification},
    {"dismiss-presented", EventType::DismissPresented},
    {"gc-signin", EventType::GcSignin},
    {"gyro", EventType::Gyro},
    {"motion", EventType::Motion},
    {"controller-pause", EventType::ControllerPause},
};

std::string Join(std::initializer_list<const char*> words)
{
    std::string text;
    for (const char* word : words)
        text += (text.empty() ? "" : ", ") + std::string(word);
    return text;
}

// Reads the members of one JSON object, remembering which were used and the first error.
class Fields
{
public:
    // The object is held by reference, so the parsed document has to outlive the Fields made from
    // it.
    Fields(const Value& object, std::string what) : m_Object(object), m_What(std::move(what)) {}

    const std::string& Error() const { return m_Error; }
    bool Failed() const { return !m_Error.empty(); }
    // Only the first error is kept. Later reads may fail as a consequence of it, and their
    // messages would hide the cause.
    void Fail(const std::string& error)
    {
        if (m_Error.empty())
            m_Error = error;
    }

    const Value* Get(const char* key, bool required)
    {
        // The key is noted even when it is absent or has the wrong type, because RejectUnknownKeys
        // compares against what was asked for, not what was read well.
        m_Used.insert(key);
        auto it = m_Object.FindMember(key);
        if (it == m_Object.MemberEnd())
        {
            if (required)
                Fail("missing \"" + std::string(key) + "\" in " + m_What);
            return nullptr;
        }
        return &it->value;
    }
    // Does not mark the key as used. A caller that finds a key this way still has to read it, or
    // RejectUnknownKeys will report it.
    bool Has(const char* key) const { return m_Object.HasMember(key); }

    // Like the readers below, leaves `out` alone when the key is missing or of the wrong type, so
    // the default in the event survives when an optional key is left out.
    void Number(const char* key, double& out, bool required = true)
    {
        if (const Value* v = Get(key, required))
        {
            if (!v->IsNumber() || !std::isfinite(v->GetDouble()))
                return Fail("\"" + std::string(key) + "\" must be a number");
            out = v->GetDouble();
        }
    }
    void Integer(const char* key, int64_t& out, int64_t minimum, bool required = true)
    {
        if (const Value* v = Get(key, required))
        {
            // IsInt64 refuses numbers written with a fraction or exponent, such as 3.0, and whole
            // numbers beyond the signed 64-bit range.
            if (!v->IsInt64() || v->GetInt64() < minimum)
                return Fail("\"" + std::string(key) + "\" must be a whole number of at least " + std::to_string(minimum));
            out = v->GetInt64();
        }
    }
    void Bool(const char* key, bool& out, bool required = true)
    {
        if (const Value* v = Get(key, required))
        {
            if (!v->IsBool())
                return Fail("\"" + std::string(key) + "\" must be true or false");
            out = v->GetBool();
        }
    }
    void String(const char* key, std::string& out, bool required = true)
    {
        if (const Value* v = Get(key, required))
        {
            if (!v->IsString())
                return Fail("\"" + std::string(key) + "\" must be a string");
            out.assign(v->GetString(), v->GetStringLength());
        }
    }
    void OneOf(const char* key, std::string& out, std::initializer_list<const char*> allowed)
    {
        String(key, out);
        // Also true after an earlier error on this object. Checking the word would then add
        // nothing, since the first error stands.
        if (Failed())
            return;
        for (const char* word : allowed)
            if (out == word)
                return;
        Fail("\"" + std::string(key) + "\" must be one of " + Join(allowed) + ", not \"" + out + "\"");
    }
    // A position given either as x/y (window points) or as nx/ny (normalised).
    void Position(double& x, double& y, bool& normalised)
    {
        const bool points = Has("x") || Has("y");
        normalised = Has("nx") || Has("ny");
        // Equal flags mean that both pairs or neither were given: x with ny is refused here. With
        // x alone, `points` is true and `normalised` false, so the check passes and the read of
        // "y" below reports the missing key.
        if (points == normalised)
            return Fail("give either \"x\" and \"y\" or \"nx\" and \"ny\" in " + m_What);
        Number(normalised ? "nx" : "x", x);
        Number(normalised ? "ny" : "y", y);
    }
    // Call this after the other reads, since a key not asked for by then counts as unknown. It
    // catches misspelt optional keys, which would otherwise go unnoticed. An earlier error skips
    // the loop.
    void RejectUnknownKeys()
    {
        for (auto it = m_Object.MemberBegin(); it != m_Object.MemberEnd() && !Failed(); ++it)
            if (!m_Used.contains(it->name.GetString()))
                Fail("unknown key \"" + std::string(it->name.GetString()) + "\" in " + m_What);
    }

private:
    const Value& m_Object;
    std::string m_What;
    std::set<std::string> m_Used;
    std::string m_Error;
};

void ReadTouches(Fields& fields, InputEvent& event)
{
    const Value* list = fields.Get("touches", true);
    if (!list)
        return;
    if (!list->IsArray() || list->Empty())
        return fields.Fail("\"touches\" must be a list of one or more touches");
    for (const Value& item : list->GetArray())
    {
        if (!item.IsObject())
            return fields.Fail("each touch must be an object");
        // Each touch gets its own Fields, so its keys are checked apart from those of the event.
        // Its first error is handed up to the event's Fields further down.
        Fields touch(item, "a touch");
        TouchPoint point;
        touch.Integer("id", point.id, 0);
        touch.OneOf("phase", point.phase, kTouchPhases);
        touch.Position(point.x, point.y, point.normalised);
        // emplace creates the value and passes a reference to it for filling. Doing that only when
        // the key is present keeps "no force given" apart from a force of 0.
        if (touch.Has("force"))
            touch.Number("force", point.force.emplace());
        if (touch.Has("kind"))
            touch.OneOf("kind", point.kind, kTouchKinds);
        if (touch.Has("altitude"))
            touch.Number("altitude", point.altitude);
        if (touch.Has("azimuth"))
            touch.Number("azimuth", point.azimuth);
        touch.RejectUnknownKeys();
        if (touch.Failed())
            return fields.Fail(touch.Error());
        event.touches.push_back(point);
    }
}

void ReadModifiers(Fields& fields, InputEvent& event)
{
    const Value* list = fields.Get("modifiers", false);
    if (!list)
        return;
    if (!list->IsArray())
        return fields.Fail("\"modifiers\" must be a list");
    for (const Value& item : list->GetArray())
    {
        // An item that is not a string becomes an empty name, which matches no modifier and so
        // gets the same error as an unknown word.
        std::string name = item.IsString() ? item.GetString() : "";
        bool known = false;
        for (const char* word : kModifiers)
            known = known || name == word;
        if (!known)
            return fields.Fail("each modifier must be one of " + Join(kModifiers));
        event.modifiers.push_back(name);
    }
}

// Writing the payload back out recurses, so its nesting is bounded first.
constexpr int kMaxPayloadDepth = 64;

// `levels` is how many further levels may lie below this value, and plain values count as a level
// too. With 1, {"a":1} passes: the object has 1 and the number 0. {"a":{"b":1}} fails, as the
// inner number gets -1. The recursion here stops as soon as the bound is passed, however deep the
// value goes.
bool WithinDepth(const Value& value, int levels)
{
    if (levels < 0)
        return false;
    if (value.IsObject())
    {
        for (const auto& member : value.GetObject())
            if (!WithinDepth(member.value, levels - 1))
                return false;
    }
    else if (value.IsArray())
    {
        for (const Value& item : value.GetArray())
            if (!WithinDepth(item, levels - 1))
                return false;
    }
    return true;
}

void ReadPayload(Fields& fields, InputEvent& event)
{
    const Value* payload = fields.Get("payload", true);
    if (!payload)
        return;
    if (!payload->IsObject())
        return fields.Fail("\"payload\" must be an object");
    // The parser works iteratively and accepts deep nesting, so this check has to come before
    // Accept, which recurses once per level.
    if (!WithinDepth(*payload, kMaxPayloadDepth))
        return fields.Fail("\"payload\" is nested deeper than " + std::to_string(kMaxPayloadDepth) + " levels");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The payload is written out again from the parsed value: spaces between members go and their
    // order stays, leaving compact JSON on one line.
    payload->Accept(writer);
    event.payload.assign(buffer.GetString(), buffer.GetSize());
}

// An optional list of exactly `count` finite numbers.
void ReadNumbers(Fields& fields, const char* key, size_t count, std::vector<double>& out)
{
    const Value* list = fields.Get(key, false);
    if (!list)
        return;
    const std::string error = "\"" + std::string(key) + "\" must be a list of " + std::to_string(count) + " numbers";
    if (!list->IsArray() || list->Size() != count)
        return fields.Fail(error);
    for (const Value& item : list->GetArray())
    {
        if (!item.IsNumber() || !std::isfinite(item.GetDouble()))
            return fields.Fail(error);
        // Values are appended, so `out` must start empty. A bad item may leave earlier ones
        // behind, which does no harm because the parser drops an event that has an error.
        out.push_back(item.GetDouble());
    }
}

void ReadMotion(Fields& fields, InputEvent& event)
{
    ReadNumbers(fields, "rotationRate", 3, event.rotationRate);
    ReadNumbers(fields, "userAcceleration", 3, event.userAcceleration);
    ReadNumbers(fields, "gravity", 3, event.gravity);
    ReadNumbers(fields, "attitude", 4, event.attitude);
    // An empty vector here means that the key was absent, since a given list must have three or
    // four values and [] has already failed.
    if (!fields.Failed() && event.rotationRate.empty() && event.userAcceleration.empty() && event.gravity.empty() &&
        event.attitude.empty())
        fields.Fail("a motion event sets at least one of \"rotationRate\", \"userAcceleration\", \"gravity\", \"attitude\"");
}

// Reads the keys that belong to the type and leaves the others for RejectUnknownKeys to find. The
// cases don't stop at a failed read, because Fields keeps the first error. InputRecorder writes
// the same keys, so a change here needs one there.
void ReadBody(Fields& fields, InputEvent& event)
{
    switch (event.type)
    {
    case EventType::Touch:
        return ReadTouches(fields, event);
    case EventType::Accel:
    case EventType::Gyro:
        fields.Number("x", event.x);
        fields.Number("y", event.y);
        return fields.Number("z", event.z);
    case EventType::Key:
        fields.String("input", event.text);
        return ReadModifiers(fields, event);
    case EventType::Text:
        return fields.String("insert", event.text);
    case EventType::Keyboard:
        return fields.String("button", event.text);
    case EventType::App:
        return fields.OneOf("event", event.text, kAppEvents);
    case EventType::DeviceOrientation:
        return fields.OneOf("value", event.text, kOrientations);
    case EventType::ScreenConnect:
        // Screen ids start at 1, while controller indices below start at 0.
        fields.Integer("id", event.id, 1);
        fields.Integer("width", event.width, 1);
        fields.Integer("height", event.height, 1);
        fields.Number("scale", event.scale);
        // After a failed read `scale` may still hold its default, so the range is checked only
        // when the reads went well.
        if (!fields.Failed() && event.scale <= 0.0)
            fields.Fail("\"scale\" must be above 0");
        return;
    case EventType::ScreenDisconnect:
        return fields.Integer("id", event.id, 1);
    case EventType::ControllerConnect:
        fields.Integer("index", event.id, 0);
        fields.String("profile", event.text);
        return fields.String("vendor", event.source, false);
    case EventType::ControllerDisconnect:
        return fields.Integer("index", event.id, 0);
    case EventType::Controller:
        fields.Integer("index", event.id, 0);
        fields.String("button", event.text);
        fields.Bool("pressed", event.flag);
        // "value" may be left out, and the event then keeps 0.0 whether or not the button is
        // pressed.
        return fields.Number("value", event.value, false);
    case EventType::OpenUrl:
        fields.String("url", event.text);
        return fields.String("source", event.source, false);
    case EventType::LocalNotification:
        return fields.String("alertBody", event.text);
    case EventType::RemoteNotification:
        return ReadPayload(fields, event);
    case EventType::DismissPresented:
        return;
    case EventType::GcSignin:
        return fields.Bool("ok", event.flag);
    case EventType::Motion:
        return ReadMotion(fields, event);
    case EventType::ControllerPause:
        return fields.Integer("index", event.id, 0);
    }
}

// The event of one line, or the reason it is bad.
std::string ReadEvent(const std::string& line, InputEvent& event)
{
    rapidjson::Document document;
    // Exact numbers: a recorded number reads back as the very double that was written, so a replay
    // is exact.
    const rapidjson::ParseResult parsed = ParseJsonExactly(document, line.data(), line.size());
    if (parsed.IsError())
        return std::string("bad JSON at column ") + std::to_string(parsed.Offset() + 1) + ": " +
               rapidjson::GetParseError_En(parsed.Code());
    if (!document.IsObject())
        return "an event must be a JSON object";

    // A first pass only for the type, because the second Fields names it in its messages, as in:
    // missing "x" in a accel event.
    Fields fields(document, "the event");
    std::string typeName;
    fields.String("type", typeName);
    if (fields.Failed())
        return fields.Error();
    auto type = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return typeName == t.first; });
    if (type == std::end(kTypes))
        return "unknown event type \"" + typeName + "\"";
    event.type = type->second;

    Fields body(document, std::string("a ") + typeName + " event");
    // The second Fields has its own list of used keys, so "type" is asked for again; otherwise it
    // would be rejected as unknown.
    body.Get("type", true);
    const bool byFrame = body.Has("frame");
    // Equal means that both keys or neither are present, and both cases leave the due moment
    // unclear.
    if (byFrame == body.Has("t"))
        return "give either \"frame\" or \"t\" for when the event is due";
    if (byFrame)
    {
        int64_t frame = 0;
        body.Integer("frame", frame, 0);
        // The minimum of 0 above makes the cast to unsigned harmless. After a failed read this
        // stores 0, but the error is returned and the event dropped.
        event.frame = uint64_t(frame);
    }
    else
    {
        double time = 0.0;
        body.Number("t", time);
        if (!body.Failed() && time < 0.0)
            body.Fail("\"t\" must not be negative");
        event.time = time;
    }
    ReadBody(body, event);
    body.RejectUnknownKeys();
    return body.Error();
}
}

const char* EventTypeName(EventType type)
{
    for (const auto& [name, value] : kTypes)
        if (value == type)
            return name;
    // Reached only for a value without a row in kTypes. The names are string literals, so the
    // returned pointer stays valid for the whole run.
    return "?";
}

InputScript ParseInputScript(const std::string& text, const std::string& name)
{
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    // The latest frame so far and its line: a frame before it would already be past when its line
    // is reached.
    uint64_t latestFrame = 0;
    int latestFrameLine = 0;
    // `number` counts blank and comment lines too, so messages give the line an editor shows.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // getline leaves the \r of a CRLF ending in place. It counts as blank here and as white
        // space in JSON, so such files read the same.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        InputEvent event;
        event.line = number;
        std::string error = ReadEvent(line, event);
        if (error.empty() && event.frame && *event.frame < latestFrame)
            error = "frame " + std::to_string(*event.frame) + " is in the past: line " + std::to_string(latestFrameLine) +
                    " is at frame " + std::to_string(latestFrame) + " (frames never go back)";
        if (!error.empty())
        {
            // Events from earlier lines are dropped as well, so a caller can't replay the first
            // part of a script that failed.
            script.events.clear();
            script.error = name + ":" + std::to_string(number) + ": " + error;
            return script;
        }
        // The strict comparison keeps the first line that reached the latest frame, and that line
        // is the one the error names.
        if (event.frame && *event.frame > latestFrame)
        {
            latestFrame = *event.frame;
            latestFrameLine = number;
        }
        script.events.push_back(std::move(event));
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    // The test for a regular file is needed because on some platforms a directory can be opened as
    // a stream. The overload with an error code returns false for a missing path instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ignored) || !file)
        return InputScript{{}, "can't read input script " + path.string()};
    std::stringstream text;
    text << file.rdbuf();
    // Asks the file stream, not `text`: inserting an empty file sets the fail bit on `text`, yet
    // an empty script is valid and gives no events.
    if (file.bad())
        return InputScript{{}, "can't read input script " + path.string()};
    // The path serves as the script's name, so a bad third line is reported as the path followed
    // by :3: and the reason.
    return ParseInputScript(text.str(), path.string());
}
}
