// orvan-player APP_FOLDER [engine options] [--host-* options]: the application folder may come
// first instead of --host-bundle.
#include <cstdio>
#include <string>
#include <vector>

#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"

namespace
{
void PrintUsage()
{
    std::printf("usage: orvan-player APP_FOLDER [engine options] [--host-* options]\n\n"
                "APP_FOLDER  the app: its Data folder holds the player data, Info.plist its settings\n\n"
                "engine options:\n"
                "  -batchmode              runs frames without rendering them\n"
                "  -nographics             starts without a graphics device (with -batchmode)\n"
                "  -no-extensions          the GL device uses no driver extension\n"
                "  -stackTraceLogType T    None, ScriptOnly or Full stack traces in the log\n\n"
                "host options (--host-NAME VALUE or --host-NAME=VALUE):\n");
    for (const host::player::HostOptionHelp& option : host::player::HostOptionsHelp())
    {
        const std::string form = option.form.empty() ? option.name : option.name + " " + option.form;
        std::printf("  %-44s %s\n", form.c_str(), option.text.c_str());
    }
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    for (size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == "--help" || arguments[i] == "-h")
        {
            PrintUsage();
            return 0;
        }
    if (arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-')
        arguments.insert(arguments.begin() + 1, "--host-bundle");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return host::player::RunLauncher(static_cast<int>(pointers.size() - 1), pointers.data(), PlayerEntry);
}
