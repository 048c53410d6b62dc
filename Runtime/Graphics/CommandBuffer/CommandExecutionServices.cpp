/*
 * Holds the one service table that command execution calls through.
 */
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"

CommandExecutionServices& GetCommandExecutionServices()
{
    static CommandExecutionServices services;
    return services;
}
