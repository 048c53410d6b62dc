// The on-screen log: each line is the real time since start-up, the message, then the earlier lines.
#pragma once
#include <cstddef>

#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/UI/UiText.h"

namespace Game {

class TimestampLogger final : public SingletonBehaviour<TimestampLogger> {
    ZORBEL_CLASS(TimestampLogger, SingletonBehaviour<TimestampLogger>)
    Ref<Managed::OrvanEngine::UI::UiText> logText;
    // The text is kept here too, so the log works while no text component is set.
    Ref<Managed::System::String> text;

    static constexpr const char* TimeSeparator = " ";
    static constexpr const char* LineSeparator = "\n";
    static constexpr const char* LogPrefix = "Note: ";
    // The log shows this many lines, the newest on top; older ones are dropped.
    static constexpr size_t MaxLines = 40;

    // The newest line goes on top; the log keeps its last MaxLines lines.
    void Append(Ref<Managed::System::String> message);
    // Appends to the root's log; with no log under the root the line goes to the engine log, so it is not lost.
    static void Log(Ref<Managed::System::String> message);
    static void LogWithPrefix(Ref<Managed::System::String> text) {
        Log(Managed::System::String::Concat(Managed::System::String::FromUtf8(LogPrefix), text));
    }
    static void LogLine(Ref<Managed::System::String> message) { Log(message); }
};

void RegisterTimestampLogger(zorbel::ImageBuilder& b);

}  // namespace Game
