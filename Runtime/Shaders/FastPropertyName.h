#pragma once
// FastPropertyName: the 32-bit handle of a shader property name. The process-wide registry gives
// each name its handle once, so sheets, passes and materials compare integers, never strings.
// Names the device supplies itself carry a tag in the top two bits and index its built-in tables;
// every other name gets the next run-time index (0 is the empty name).
//
//     static FastPropertyName s_MainTex;           // -1 until registered
//     InitFastPropertyName(s_MainTex, "_MainTex");
//     GetFastPropertyNameString(s_MainTex);        // "_MainTex"
#include <cstdint>

#include "Runtime/GfxDevice/BuiltinParamNames.h"

struct FastPropertyName
{
    int32_t index = -1;

    uint32_t Tag() const { return static_cast<uint32_t>(index) & kBuiltinTagMask; }
    int32_t BuiltinPosition() const { return static_cast<int32_t>(static_cast<uint32_t>(index) & ~kBuiltinTagMask); }
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && Tag() != 0; }
    bool IsBuiltinVector() const { return index != -1 && Tag() == kBuiltinVectorTag; }
    bool IsBuiltinMatrix() const { return index != -1 && Tag() == kBuiltinMatrixTag; }
    bool IsBuiltinTexture() const { return index != -1 && Tag() == kBuiltinTextureTag; }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator!=(FastPropertyName a, FastPropertyName b) { return a.index != b.index; }
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }
};
static_assert(sizeof(FastPropertyName) == 4);

// Sets the handle for the name, registering it on first use. Before the registry starts the
// request is recorded (the pointers are kept: pass handles and names that live until start-up)
// and resolved when it starts.
void InitFastPropertyName(FastPropertyName& handle, const char* name);
// "<noninit>" for -1 and for any index no table or registered name has. The text stays valid
// until the registry is cleaned up.
const char* GetFastPropertyNameString(FastPropertyName handle);
// The index of a fresh handle initialised from the name.
int32_t PropertyNameToIndex(const char* name);

// CRC-32 of the name's bytes, masked to 28 bits: what animated material-property bindings store.
uint32_t ComputePropertyNameHash(const char* name);
// The handle of the registered name with that hash (the last in name order when several share
// it); -1 when none has it.
void FindFastPropertyNameByHash(uint32_t hash, FastPropertyName& result);

// Start-up and shutdown of the registry; both run from the runtime initialisation list. Shutdown
// returns the registry to collecting, as before start-up.
void InitializeFastPropertyNames();
void CleanupFastPropertyNames();
