#pragma once
// The native side of the managed Material and Shader: materials made from shaders (or copied), their shader,
// queue, keywords and properties by identifier, and shaders and property identifiers found by name. The platform
// registers them with the other engine bindings.
void RegisterMaterialBindings();
