// orvan-player-empty-scripts APP_FOLDER [options]: orvan-player with the bodies of the game's scripts
// emptied, the baseline of the level frame. Every message and callback the engine sends to a game
// class derived from MonoBehaviour still finds its method and goes through the same managed call,
// which returns at once; constructors keep giving fields their defaults. Input, physics, sprites and
// rendering are the player's own.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Host/Player/Launcher.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Player/PlayerWiring.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Zorbel/Metadata.h"

namespace
{
zorbel::Object* EmptyBody(const zorbel::Method*, void*, void**) { return nullptr; }

bool IsScriptClass(const zorbel::Class* klass)
{
    const zorbel::Class* behaviour = &Managed::OrvanEngine::MonoBehaviour::StaticClass();
    for (; klass != nullptr; klass = klass->parent)
        if (klass == behaviour)
            return true;
    return false;
}

bool IsConstructor(const zorbel::Method& method)
{
    return std::strcmp(method.name, ".ctor") == 0 || std::strcmp(method.name, ".cctor") == 0;
}

// Void methods only: a method with a result keeps its body, so no caller reads a missing value.
int EmptyScriptMethods(const zorbel::Class* klass)
{
    zorbel::EnsureMembers(klass);
    int emptied = 0;
    if (IsScriptClass(klass))
        for (const zorbel::Method& method : klass->methods)
            if (method.invoke != nullptr && method.ret.elementType == zorbel::kElemVoid && !method.ret.byRef &&
                (method.flags & zorbel::kMethodAbstract) == 0 && !IsConstructor(method))
            {
                // The metadata is built once and read through pointers to its methods, so these writes change
                // what every later call runs; without its per-frame form the method is called through the invoker.
                const_cast<zorbel::Method&>(method).invoke = &EmptyBody;
                const_cast<zorbel::Method&>(method).callWithoutArguments = nullptr;
                ++emptied;
            }
    for (const zorbel::Class* nested : klass->nested)
        emptied += EmptyScriptMethods(nested);
    return emptied;
}

// The game's image has its classes once the scripting manager opened the assemblies, before any scene
// loads and before the first message.
void EmptyGameScripts()
{
    const zorbel::Image& image = Game::GameImage();
    int emptied = 0;
    for (const zorbel::Class* klass : image.classes)
        emptied += EmptyScriptMethods(klass);
    for (const zorbel::Class* klass : image.genericInstances)
        emptied += EmptyScriptMethods(klass);
    std::fprintf(stderr, "orvan-player-empty-scripts: %d script methods emptied\n", emptied);
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-')
        arguments.insert(arguments.begin() + 1, "--host-bundle");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    GetGlobalCallbacks().scriptingManagerLoaded.Register(&EmptyGameScripts);
    return host::player::RunLauncher(static_cast<int>(pointers.size() - 1), pointers.data(), PlayerEntry);
}
