#pragma once
// Release version numbers such as 4.7.1f3: major.minor.revision, a release-type letter and a build
// number. Records compare field by field, so data written by too old an editor can be refused.
#include <cstdint>

enum EngineReleaseType : int32_t
{
    kReleaseTypeAlpha = 0,    // "a"
    kReleaseTypeBeta = 1,     // "b"
    kReleaseTypeFinal = 2,    // "f"
    kReleaseTypePatch = 3,    // "p"
    kReleaseTypeExperimental = 4,   // "x"
};

struct EngineVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    int32_t releaseType = 0;
    int32_t buildNumber = 0;
};

// Fills the record (cleared first). Missing trailing fields are 0, a missing release type is "f",
// and "x" ends the text. A malformed text logs "Invalid version provided - ..." and gives false
// with the fields read so far.
bool ParseEngineVersion(EngineVersion& version, const char* text);
bool EngineVersionLess(const EngineVersion& a, const EngineVersion& b);

// This engine's own version, as text and parsed. Data from before "5.0.0a1" is refused, so it
// must not be older than that.
extern const char* const kEngineVersionText;
// The version with the source revision it was built from.
extern const char* const kEngineVersionAndRevisionText;
const EngineVersion& GetEngineVersion();
