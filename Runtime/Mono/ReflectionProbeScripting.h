#pragma once
// Connects the reflection-probe registry to the scripts: the managed "ReflectionProbe" notifications
// for probes added and removed and for a new default reflection.
#include <cstdint>

class ReflectionProbe;

// "ReflectionProbe.CallReflectionProbeEvent" with the probe's wrapper and the event; nothing while
// managed scripting is not running, the class is absent or the probe has no wrapper.
void InvokeManagedReflectionProbeEvent(ReflectionProbe& probe, int32_t probeEvent);
// "ReflectionProbe.CallSetDefaultReflection" with the texture's wrapper (null for no texture).
void InvokeManagedSetDefaultReflection(int32_t textureInstanceID);

void InstallReflectionProbeScripting();
