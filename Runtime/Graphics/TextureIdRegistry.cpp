/*
 * Each call holds the mutex only for its own duration, so Find followed by Insert is not one
 * atomic step; Insert's result tells whether the id was free. The map never deletes a texture.
 */
#include "Runtime/Graphics/TextureIdRegistry.h"

bool TextureIdRegistry::Insert(uint32_t id, Texture* texture)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Textures.emplace(id, texture).second;
}

bool TextureIdRegistry::Erase(uint32_t id)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Textures.erase(id) != 0;
}

Texture* TextureIdRegistry::Find(uint32_t id) const
{
    Mutex::AutoLock lock(m_Mutex);
    const auto found = m_Textures.find(id);
    return found != m_Textures.end() ? found->second : nullptr;
}

size_t TextureIdRegistry::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Textures.size();
}

TextureIdRegistry& GetTextureIdRegistry()
{
    static TextureIdRegistry registry;
    return registry;
}
