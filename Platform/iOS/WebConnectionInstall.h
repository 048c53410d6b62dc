#pragma once
// Hands the platform's URL connection to the engine's request transport: its callbacks reach the
// transport's client, and the transport's calls reach the connection. The player calls it at
// start-up, before any request is sent; calling it again changes nothing.
void InstallPlatformWebConnection();
