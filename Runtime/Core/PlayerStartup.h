#pragma once
// The platform entry point's first steps: the boot configuration from
// "<application folder>/Data/boot.config" merged with the arguments after the program path
// (or the arguments alone, with a warning, when the file is missing), then the command line.
void InitializeBootConfigAndCommandLine(int argc, const char* const* argv, const char* applicationFolder);
