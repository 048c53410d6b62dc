#pragma once
// The device's motion sensors, polled once per frame: the accelerometer becomes the current
// acceleration, the gyroscope and device motion the gyroscope state. Every sample is turned from
// the device's frame into the frame of the orientation the content is shown in. Main thread only.

// Gates gyroscope and device-motion updates; set once at start-up.
void SensorsSetGyroSupport(bool enabled);
// Makes the motion manager and starts the sensors. A second start only restarts the gyroscope
// and device motion; the accelerometer keeps the state the first start gave it.
void SensorsStart();
// Stops every update and releases the manager; a later start makes a new one.
void SensorsStop();
void SensorsUpdateGyro();
void SensorsUpdateAcceleration();
bool SensorsGyroAvailable();
// A capability this module never has.
bool SensorsReservedCapabilityAvailable();

// Content orientation correction (orientation numbers 1-4; others leave values as they are).
void SensorsCorrectVector(int orientation, float& x, float& y);
void SensorsCorrectAttitude(int orientation, float& x, float& y, float& z, float& w);

// For tests: the manager's accelerometer state, and a clean module (no manager, no gyroscope).
bool SensorsAccelerometerRunning();
double SensorsAccelerometerInterval();
void SensorsReset();
