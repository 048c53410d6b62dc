#pragma once
// The start-up object-model tests share, done once per test process: common strings, the object
// registry, every class (the build's table plus the test classes), the numbered type tree, the
// numbered message identifiers and the global-manager types.
void EnsureObjectSystemStarted();
