/*
 * Holds the one process-wide services record, built on first use.
 */
#include "Runtime/Cameras/CameraServices.h"

CameraServices& GetCameraServices()
{
    static CameraServices services;
    return services;
}
