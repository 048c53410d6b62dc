#include "Kits/GIKit/KitLights.h"

namespace Enlighten
{
const float kDefaultLightFalloffTable[kLightFalloffTableSize] = {
    0.0f, 0.0f, 0.017455f, 0.037065f, 0.059235f, 0.08455f, 0.113689f, 0.147627f,
    0.187663f, 0.235455f, 0.293722f, 0.365971f, 0.458828f, 0.581014f, 0.750283f, 1.0f,
};
}
