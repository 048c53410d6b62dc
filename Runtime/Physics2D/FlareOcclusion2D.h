#pragma once
// The lens flares' occlusion rays against the 2D colliders: filled while the 2D module runs.

void InstallFlareOcclusion2D();
void RemoveFlareOcclusion2D();
