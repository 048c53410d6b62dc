/*
 * Keeps one process-wide source pointer; replacing or clearing it deletes nothing, so ownership
 * stays outside.
 */
#include "Runtime/Transform/RectTransformSpriteSizing.h"

namespace UI
{
namespace
{
SpriteSizingSource* s_SpriteSizingSource = nullptr;
}

void SetSpriteSizingSource(SpriteSizingSource* source)
{
    s_SpriteSizingSource = source;
}

SpriteSizingSource* GetSpriteSizingSource()
{
    return s_SpriteSizingSource;
}
}
