#pragma once
// The social login and sharing kit: initialisation, app activations and named app events, served by a
// scripted stand-in.
//
//     if (!socialkit_is_initialized()) socialkit_initialize(OnReady, context);
//     socialkit_activate_app();
//
// With the service available (the default) initialisation completes at once: the completion runs
// before socialkit_initialize returns, on the caller's thread. With it unavailable the completion
// never runs. Every call logs one line on the host log. Any thread; the state is behind one lock,
// which the completion does not hold.
#include <cstdint>

extern "C" {
void socialkit_configure(int serviceAvailable);

typedef void (*SocialKitCompletion)(void* context);
void socialkit_initialize(SocialKitCompletion completion, void* context);
int socialkit_is_initialized(void);
void socialkit_activate_app(void);
// A null or empty name is refused with a log line.
void socialkit_log_app_event(const char* eventName);

// What the kit recorded, for tests and diagnostics.
uint64_t socialkit_activation_count(void);
uint64_t socialkit_event_count(void);
// Back to the state of a fresh process: available, not initialised, nothing recorded.
void socialkit_reset(void);
}
