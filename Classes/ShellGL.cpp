#include "Classes/ShellGL.h"

#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

namespace
{
template <typename Function>
void Load(Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(ResolveGlesProc(name));
}

void LoadTable(ShellGL& gl)
{
    Load(gl.GenFramebuffers, "glGenFramebuffers");
    Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    Load(gl.GenRenderbuffers, "glGenRenderbuffers");
    Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    Load(gl.BindRenderbuffer, "glBindRenderbuffer");
    Load(gl.RenderbufferStorage, "glRenderbufferStorage");
    Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    Load(gl.RenderbufferStorageMultisampleAPPLE, "glRenderbufferStorageMultisampleAPPLE");
    Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    Load(gl.GenTextures, "glGenTextures");
    Load(gl.DeleteTextures, "glDeleteTextures");
    Load(gl.BindTexture, "glBindTexture");
    Load(gl.TexParameteri, "glTexParameteri");
    Load(gl.TexImage2D, "glTexImage2D");
    Load(gl.GetIntegerv, "glGetIntegerv");
    Load(gl.InvalidateFramebuffer, "glInvalidateFramebuffer");
    Load(gl.DiscardFramebufferEXT, "glDiscardFramebufferEXT");
    Load(gl.BlitFramebuffer, "glBlitFramebuffer");
    Load(gl.ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
}
}

const ShellGL& GetShellGL()
{
    static ShellGL gl;
    static GlesProcResolver loadedWith = nullptr;
    static bool loaded = false;
    const GlesProcResolver current = GetGlesProcResolver();
    // Names resolve only with a context current, so an empty table is tried again.
    if (!loaded || current != loadedWith || gl.GenFramebuffers == nullptr)
    {
        LoadTable(gl);
        loadedWith = current;
        loaded = true;
    }
    return gl;
}
