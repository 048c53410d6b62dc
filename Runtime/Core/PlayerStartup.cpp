/*
 * Sets up the boot configuration before parsing the command line, falling back to the arguments
 * alone if the file cannot be used.
 */
#include "Runtime/Core/PlayerStartup.h"

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Logging/LogAssert.h"

void InitializeBootConfigAndCommandLine(int argc, const char* const* argv, const char* applicationFolder)
{
    // Skips the program path; ParseCommandLine below still receives the full argv.
    const char* const* arguments = argc > 1 ? argv + 1 : argv;
    int argumentCount = argc > 1 ? argc - 1 : 0;
    if (!BootConfigInitFromFile(arguments, argumentCount, "%s/%s/%s", applicationFolder, "Data", "boot.config"))
    {
        WarningString("no boot config - using default values");
        BootConfigInitFromArguments(arguments, argumentCount);
    }
    ParseCommandLine(argc, argv);
}
