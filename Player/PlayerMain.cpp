// orvan-player APP_FOLDER [engine options] [--host-* options]: the application folder may come
// first instead of --host-bundle. Without any argument it prints its usage and fails (status 2, as
// for any other bad command line); --help prints the same and succeeds; --version prints the
// engine's version.
#include <cstdio>
#include <string>
#include <vector>

#include "Host/Player/Launcher.h"
#include "Runtime/Core/EngineVersion.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Threads/AsymmetricFence.h"

namespace
{
void PrintUsage(FILE* to)
{
    std::fprintf(to, "usage: orvan-player APP_FOLDER [engine options] [--host-* options]\n\n"
                "APP_FOLDER  the app: its Data folder holds the player data, Info.plist its settings\n\n"
                "engine options:\n"
                "  -batchmode              runs frames without rendering them\n"
                "  -nographics             starts without a graphics device (with -batchmode)\n"
                "  -no-extensions          the GL device uses no driver extension\n"
                "  -stackTraceLogType T    None, ScriptOnly or Full stack traces in the log\n"
                "  -service-endpoints URL  the cloud services' scheme, host and port (their paths kept)\n"
                "  -new-input-log FILE     writes the newer input system's events, one JSON line each, and\n"
                "                          enables its motion devices (with its setting on in the data)\n\n"
                "other options:\n"
                "  --help, -h              prints this and exits\n"
                "  --version               prints the engine version and exits\n\n"
                "host options (--host-NAME VALUE or --host-NAME=VALUE):\n");
    for (const host::player::HostOptionHelp& option : host::player::HostOptionsHelp())
    {
        const std::string form = option.form.empty() ? option.name : option.name + " " + option.form;
        std::fprintf(to, "  %-44s %s\n", form.c_str(), option.text.c_str());
    }
}
}

int main(int argc, char** argv)
{
    // Set up the system fence while the process still has one thread: once there are more, the
    // kernel makes the registration wait for every CPU, tens of milliseconds of the start.
    EnableAsymmetricFences();
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() <= 1)
    {
        PrintUsage(stderr);
        return 2;
    }
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        if (arguments[i] == "--help" || arguments[i] == "-h")
        {
            PrintUsage(stdout);
            return 0;
        }
        if (arguments[i] == "--version")
        {
            std::printf("orvan-player %s\n", kEngineVersionText);
            return 0;
        }
    }
    if (arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-')
        arguments.insert(arguments.begin() + 1, "--host-bundle");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return host::player::RunLauncher(static_cast<int>(pointers.size() - 1), pointers.data(), PlayerEntry);
}
