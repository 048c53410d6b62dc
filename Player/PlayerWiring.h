#pragma once
// The player program's entry function: the engine and the OpenGL ES back end are connected to the
// application shell, then the shell's entry runs with the arguments.
int PlayerEntry(int argc, char** argv);
