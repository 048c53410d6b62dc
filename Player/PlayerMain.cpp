// orvan-player APP_FOLDER [engine options] [--host-* options]: the application folder may come
// first instead of --host-bundle.
#include <string>
#include <vector>

#include "Player/PlayerWiring.h"
#include "Host/Player/Launcher.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-')
        arguments.insert(arguments.begin() + 1, "--host-bundle");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return host::player::RunLauncher(static_cast<int>(pointers.size() - 1), pointers.data(), PlayerEntry);
}
