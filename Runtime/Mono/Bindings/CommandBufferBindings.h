#pragma once
// The native side of the managed CommandBuffer: each wrapper holds one native command buffer (one reference)
// and its calls record into it. Registering also lets cameras keep a reference per listing.
void RegisterCommandBufferBindings();
