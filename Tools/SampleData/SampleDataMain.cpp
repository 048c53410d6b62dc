// orvan-sample-data STAGE OUT_APP_FOLDER: writes one stage of the sample player data.
#include <cstdio>
#include <string>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Tools/SampleData/SampleStages.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::string stages;
        for (const std::string& name : orvan::sample::SampleStageNames())
            stages += (stages.empty() ? "" : " | ") + name;
        std::fprintf(stderr, "usage: %s STAGE OUT_APP_FOLDER\n  STAGE: %s\n", argv[0], stages.c_str());
        return 2;
    }
    SetCurrentThreadAsMainThread();
    InitializeMainThreadAllocators();
    bool written = false;
    {
        orvan::sample::SampleDataSession session;
        written = orvan::sample::WriteSampleStage(session, argv[1], argv[2]);
    }
    if (!written)
        return 1;
    std::printf("Wrote sample data stage %s to %s\n", argv[1], argv[2]);
    return 0;
}
