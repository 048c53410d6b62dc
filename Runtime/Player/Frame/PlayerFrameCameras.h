#pragma once
// Writes the camera registry's steps into the player's frame services and the intermediate
// renderers' clearing into its loop slot. Called by InstallPlayerLoopCallbacks.
void InstallCameraFrameServices();
