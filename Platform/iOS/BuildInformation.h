#pragma once
// The three build-information strings.
// Build information.
const char* BridgeBuildBranchName();
const char* BridgeBuildVersionWithRevision();      // "version (revision)"
const char* BridgeBuildVersionRevisionJoined();    // "version_revision"
