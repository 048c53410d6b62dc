// orvan-sample-data STAGE OUT_APP_FOLDER [--count N] [--moving] [--jobs] [--plain] [--audio-fixtures] [--services] [--depth-view] [--steady]: writes one stage of the sample player data.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Tools/SampleData/SampleStages.h"

// Checks the arguments first and starts the engine only when they hold. The exit code is 2 for a
// wrong command line, 1 when the stage could not be written and 0 on success.
int main(int argc, char** argv)
{
    // The program name, the stage and the output folder make three; everything after them is an
    // option.
    if (argc < 3)
    {
        std::string stages;
        // The list comes from the stage table itself, joined with " | ", so a new stage shows up
        // in the usage text without a change here.
        for (const std::string& name : orvan::sample::SampleStageNames())
            stages += (stages.empty() ? "" : " | ") + name;
        std::fprintf(stderr,
            "usage: %s STAGE OUT_APP_FOLDER [--count N] [--moving] [--jobs] [--plain] [--audio-fixtures] [--services] [--depth-view] [--steady]\n  STAGE: %s\n"
            "  --count N  sprites or boxes of stages sprites and physics (%d to %d, default %d)\n"
            "  --moving   stage sprites moves every sprite each frame\n"
            "  --jobs     stages physics and level step their worlds in jobs\n"
            "  --plain    stage effects draws its cells as plain sprites, without their effects; stage lighting runs without shadows, stage lighting-deferred without HDR; stage postfx and lighting-postfx keep every effect off\n"
            "  --audio-fixtures  stage level carries its audio fixtures: two looping tones and a filter's constant\n"
            "  --services  stage level turns analytics and crash reporting on (loopback endpoints) and writes their canned answers to services.json\n"
            "              and a Game Center for --host-gamekit to gamecenter.json\n"
            "  --depth-view  stage lighting's camera carries the post-processing stack showing its depth view\n"
            "  --steady   stage lighting-postfx keeps ambient occlusion, depth of field and frame blending on from the start (with --plain every effect off)\n",
            argv[0], stages.c_str(), orvan::sample::kMinStageCount, orvan::sample::kMaxStageCount,
            orvan::sample::kDefaultStageCount);
        return 2;
    }
    orvan::sample::StageOptions options;
    std::string error;
    // With no options both pointers are equal and the vector is empty, which leaves the parser
    // nothing to read.
    if (!orvan::sample::ParseStageOptions(std::vector<std::string>(argv + 3, argv + argc), options, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    // The main thread and its allocators must be set up before the session is made, because its
    // constructor starts the engine part and relies on both.
    SetCurrentThreadAsMainThread();
    InitializeMainThreadAllocators();
    bool written = false;
    {
        // The inner block ends the session, and its persistent manager with it, before the
        // scripting runtime is stopped below; the result outlives it in `written`.
        orvan::sample::SampleDataSession session;
        written = orvan::sample::WriteSampleStage(session, argv[1], argv[2], options);
    }
    // The level's scripts may own native records (layout paddings); their finalisers give them back.
    StopScriptingRuntime();
    if (!written)
        return 1;
    std::printf("Wrote sample data stage %s to %s\n", argv[1], argv[2]);
    return 0;
}
