#pragma once
// Which engine texture owns a texture id. The first texture registered under an id keeps it: a
// later insertion with the same id changes nothing.
#include <cstdint>
#include <map>

#include "Runtime/Threads/Mutex.h"

class Texture;

class TextureIdRegistry
{
public:
    // False (and nothing changes) when the id already has a texture.
    bool Insert(uint32_t id, Texture* texture);
    // True when an entry was removed.
    bool Erase(uint32_t id);
    // Null when no texture owns the id.
    Texture* Find(uint32_t id) const;
    size_t Size() const;

private:
    mutable Mutex m_Mutex;
    std::map<uint32_t, Texture*> m_Textures;
};

TextureIdRegistry& GetTextureIdRegistry();
