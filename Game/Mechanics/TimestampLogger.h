// The on-screen log: each line is the real time since start-up, the message, then the earlier lines.
#pragma once
#include "Game/Framework/SingletonBehaviour.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"

namespace Game {

class TimestampLogger final : public SingletonBehaviour<TimestampLogger> {
    ZORBEL_CLASS(TimestampLogger, SingletonBehaviour<TimestampLogger>)
    // The text is kept here too, so the log works while no label is set.
    Ref<Managed::OrvanEngine::TextMesh> label;
    Ref<Managed::System::String> text;

    static constexpr const char* TimeSeparator = " ";
    static constexpr const char* LineSeparator = "\n";

    void Log(Ref<Managed::System::String> message);
};

void RegisterTimestampLogger(zorbel::ImageBuilder& b);

}  // namespace Game
