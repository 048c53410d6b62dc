#pragma once

// Texture creation, readability, 2D pixel access and graphics-format answers for the managed textures.
void RegisterTextureCreationBindings();
