#pragma once
// The native side of the managed CommandBuffer. The engine cannot record command lists yet: a new buffer gets
// no native list, and every recording call says once that it is not supported and records nothing.
void RegisterCommandBufferBindings();
