#pragma once
// The table of connected displays as the engine sees them: at most eight screens, the main screen
// first; a disconnected screen frees its record, which the next new screen takes.
#include <cstdint>

inline constexpr uint32_t kMaxDisplays = 8;
struct DisplayInfo
{
    void* screen = nullptr;    // null marks a free record
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
};
void BridgeUpdateDisplayList(void* const* screens, uint32_t count);
void BridgeDisplaysChanged();
void BridgeSendDisplayHandles();
void BridgeForgetDisplaySize(void* screen);
int BridgeRelativeMouseAt(float x, float y, int* displayX, int* displayY);
// Null for a negative index, one not below the count, or a free record.
DisplayInfo* GetDisplayInfo(int displayIndex);
uint32_t GetDisplayCount();
// Empties the table (a fresh start-up in the same process).
void ResetDisplayTable();
