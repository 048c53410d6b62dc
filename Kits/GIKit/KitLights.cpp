/*
 * Pairs two tables by index: entry i of the first is the attenuation at the distance in entry i of
 * the second, and SampleFalloff interpolates between neighbours.
 */
#include "Kits/GIKit/KitLights.h"

namespace Enlighten
{
const float kDefaultLightFalloffTable[kLightFalloffTableSize] = {
    0.0f, 0.0f, 0.017455f, 0.037065f, 0.059235f, 0.08455f, 0.113689f, 0.147627f,
    0.187663f, 0.235455f, 0.293722f, 0.365971f, 0.458828f, 0.581014f, 0.750283f, 1.0f,
};

const float kLightFalloffDistances[kLightFalloffTableSize] = {
    1.0f, 1.0f, 0.6813852f, 0.5345225f, 0.4432026f, 0.3779645f, 0.3273268f, 0.2857143f,
    0.25f, 0.2182179f, 0.1889822f, 0.1611646f, 0.1336306f, 0.1048285f, 0.0714286f, 0.0f,
};
}
