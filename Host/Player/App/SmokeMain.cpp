/*
 * Runs the launcher with OrvanMain as the app's entry function.
 */
#include "Host/Player/App/ShellEntry.h"
#include "Host/Player/Launcher.h"

int main(int argc, char** argv)
{
    return host::player::RunLauncher(argc, argv, OrvanMain);
}
