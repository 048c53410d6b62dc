#pragma once
// The render nodes a command buffer's draw records run with: a renderer's own node, or a node that draws a mesh
// through its held geometry records. The player installs them into the command-buffer execution services.

// Writes the node entries of the command-buffer execution services.
void InstallCommandBufferDrawNodes();
