#pragma once
// The native side of the managed SpriteRenderer: its sprite and its colour. The platform registers
// them with the other engine bindings before the scripting runtime starts.
void RegisterSpriteRendererBindings();
