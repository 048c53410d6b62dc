/*
 * Keeps a short running log as one string, newest line first, and mirrors it to a text component
 * when one is set. Log is the static way in and hands the message to the instance's Append.
 */
#include "Game/Mechanics/TimestampLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void TimestampLogger::Append(Ref<Managed::System::String> message) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.2f", static_cast<double>(Managed::OrvanEngine::Time::get_realtimeSinceStartup()));
    // At 12.5 s the message "Shake" becomes "12.50 Shake"; a null message leaves just the time and
    // the separator.
    std::string line = std::string(stamp) + TimeSeparator + (message ? message->ToUtf8() : std::string()) + LineSeparator;
    if (text) line += text->ToUtf8();
    // Steps past one separator per kept line and cuts after the last. With fewer than MaxLines
    // separators the search ends at npos and nothing is cut. A message with line breaks uses up
    // several lines.
    size_t end = 0;
    for (size_t kept = 0; kept < MaxLines && end != std::string::npos; ++kept) {
        end = line.find(LineSeparator, end);
        if (end != std::string::npos) end += 1;
    }
    if (end != std::string::npos) line.resize(end);
    text = Managed::System::String::FromUtf8(line);
    if (logText) logText->set_text(text);
}

void TimestampLogger::Log(Ref<Managed::System::String> message) {
    if (Ref<TimestampLogger> logger = get_Instance()) {
        logger->Append(message);
        return;
    }
    Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(message));
}

ZORBEL_CLASS_BEGIN(TimestampLogger, "", "TimestampLogger", GameImage)
    ZORBEL_FIELD(logText, zorbel::kPublic)
    ZORBEL_FIELD(text, zorbel::kPrivate)
    ZORBEL_METHOD(Append, zorbel::kPublic)
    ZORBEL_METHOD(Log, zorbel::kPublic)
    ZORBEL_METHOD(LogWithPrefix, zorbel::kPublic)
    ZORBEL_METHOD(LogLine, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTimestampLogger(zorbel::ImageBuilder& b) { b.Add<TimestampLogger>(); }

}  // namespace Game
