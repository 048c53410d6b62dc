#pragma once
// What every texture cache and the textures it makes have in common, whichever GPU interface
// made them; callers that keep a cache without knowing its kind hold these.
namespace host::corevideo
{
class CacheTexture
{
public:
    virtual ~CacheTexture() = default;
};

class TextureCache
{
public:
    virtual ~TextureCache() = default;
    // Brings the live textures up to date with their images.
    virtual void Flush() = 0;
};
}
