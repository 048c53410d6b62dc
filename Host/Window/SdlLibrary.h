#pragma once
// SDL2, and Xlib beside it, are loaded when a window or the sound device is first asked for: headless runs never
// open either, and the forty-odd libraries SDL2 brings in would otherwise be mapped and relocated at every start.
#include <SDL.h>

#include <string>

namespace host::window
{
#define ORVAN_SDL_FUNCTIONS(X)                                                                                         \
    X(CloseAudioDevice) X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture)      \
    X(DestroyWindow) X(GameControllerClose) X(GameControllerFromInstanceID) X(GameControllerGetAxis)                  \
    X(GameControllerName) X(GameControllerOpen) X(GetCurrentAudioDriver) X(GetCurrentDisplayMode)                     \
    X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(GetError) X(GetModState) X(GetMouseState)                     \
    X(GetQueuedAudioSize) X(GetRendererOutputSize) X(GetWindowDisplayIndex) X(GetWindowSize) X(InitSubSystem)          \
    X(OpenAudioDevice) X(PauseAudioDevice) X(PollEvent) X(QueueAudio) X(Quit) X(QuitSubSystem) X(RenderClear)          \
    X(RenderCopy) X(RenderPresent) X(SetHint) X(SetRenderDrawColor) X(SetTextureBlendMode) X(StartTextInput)           \
    X(UpdateTexture) X(WasInit)

struct SdlLibrary
{
#define ORVAN_SDL_MEMBER(name) decltype(&::SDL_##name) name;
    ORVAN_SDL_FUNCTIONS(ORVAN_SDL_MEMBER)
#undef ORVAN_SDL_MEMBER
    // Xlib's XSetIOErrorHandler, kept untyped so that this header does not bring in Xlib's macros.
    void* setXIOErrorHandler;
};

// The loaded library, or null with the reason in 'reason' when it cannot be loaded (tried once).
const SdlLibrary* LoadedSdl(std::string* reason = nullptr);
// Only after LoadedSdl has succeeded.
const SdlLibrary& Sdl();
}
