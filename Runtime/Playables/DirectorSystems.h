#pragma once
// The director's place in the player loop: its ten systems in their slots and its engine-event registrations,
// made at start-up and taken back at shutdown. Main thread only.
void InstallDirectorSystems();
void RemoveDirectorSystems();
