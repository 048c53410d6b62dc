#pragma once
// The device generation derived from the hardware model string, and the screen density of each
// generation. Unknown models of a known family get the family's catch-all number.
inline constexpr int kDeviceGenerationUnknown = 0;
inline constexpr int kDeviceGenerationOtherIPhone = 10001;
inline constexpr int kDeviceGenerationOtherIPad = 10002;
inline constexpr int kDeviceGenerationOtherIPod = 10003;

// 0 for a null or unrecognised model.
int DeviceGenerationForModel(const char* hardwareModel);
// Dots per inch of the generation's screen; 0 when it is not known.
float DeviceDPIForGeneration(int generation);
// The orientations scripts may request on that generation (a mask of 1 << orientation).
int DeviceOrientationMaskForGeneration(int generation);
bool DeviceGenerationHasStylus(int generation);
