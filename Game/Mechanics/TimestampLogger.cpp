#include "Game/Mechanics/TimestampLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"

namespace Game {

void TimestampLogger::Log(Ref<Managed::System::String> message) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.2f", static_cast<double>(Managed::OrvanEngine::Time::get_realtimeSinceStartup()));
    std::string line = std::string(stamp) + TimeSeparator + (message ? message->ToUtf8() : std::string()) + LineSeparator;
    if (text) line += text->ToUtf8();
    text = Managed::System::String::FromUtf8(line);
    if (label) label->set_text(text);
}

ZORBEL_CLASS_BEGIN(TimestampLogger, "", "TimestampLogger", GameImage)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_FIELD(text, zorbel::kPrivate)
    ZORBEL_METHOD(Log, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTimestampLogger(zorbel::ImageBuilder& b) { b.Add<TimestampLogger>(); }

}  // namespace Game
