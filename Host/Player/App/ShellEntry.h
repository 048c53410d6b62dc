#pragma once
// The app's entry function the player calls with the command line left after the host options.
int OrvanMain(int argc, char** argv);
