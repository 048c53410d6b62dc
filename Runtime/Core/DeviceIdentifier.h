#pragma once
// The device's own identifier as text: this machine's "/etc/machine-id", read once and kept for
// the process; null when the machine has none.
const char* GetDeviceUniqueIdentifier();
