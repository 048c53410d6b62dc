#pragma once
// The sound layer runs on the main thread only. Off it, the guard logs
// "Function <signature> may only be called from main thread!" and the caller returns its neutral
// result instead of touching shared state.
bool CheckAudioMainThread(const char* signature);
