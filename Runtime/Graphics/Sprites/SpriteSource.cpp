/*
 * Holds the one global resolver pointer; setting it replaces the last without deleting it.
 */
#include "Runtime/Graphics/Sprites/SpriteSource.h"

namespace
{
SpriteSourceResolver* s_Resolver = nullptr;
}

SpriteSourceResolver* GetSpriteSourceResolver()
{
    return s_Resolver;
}

void SetSpriteSourceResolver(SpriteSourceResolver* resolver)
{
    s_Resolver = resolver;
}
