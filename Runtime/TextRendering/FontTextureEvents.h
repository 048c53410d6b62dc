#pragma once
// What happens when a dynamic font's glyph texture is rebuilt: everything that turned text into
// geometry with the old glyph coordinates regenerates (the text users), and scripts are told.
// The text module and the scripting side install these; without them nothing is called.
namespace TextRendering
{
class Font;

using RefreshTextUsersFunc = void (*)();
using FontTextureRebuiltFunc = void (*)(Font& font);

void SetRefreshTextUsersFunc(RefreshTextUsersFunc func);
void SetFontTextureRebuiltFunc(FontTextureRebuiltFunc func);

// Clears the laid-out text cache and regenerates every text mesh.
void RefreshTextUsers();
// Tells the managed side that the font's texture was rebuilt.
void NotifyFontTextureRebuilt(Font& font);
}
