#pragma once
// Ties renderers to the process's renderer update manager: a renderer entering the scene has its
// transform watched by its type's system, and the frame's "update all renderers" step runs every
// type's job over the transforms that changed, so renderer boxes follow their transforms before
// culling. Called by InstallPlayerLoopCallbacks.
void InstallRendererFrameServices();
