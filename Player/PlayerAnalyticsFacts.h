#pragma once
// The device and graphics facts the player gives analytics' device-information event.
#include "Services/Analytics/DeviceInfoEvent.h"

void ReadPlayerAnalyticsDeviceFacts(OrvanEngine::Analytics::AnalyticsDeviceFacts& facts);
