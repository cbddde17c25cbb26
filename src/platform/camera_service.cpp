/*
 * Gives the simulated service a fixed answer: camera "0" facing back and camera "1" facing front.
 */
#include "platform/camera_service.h"

namespace ekyc::platform {

SimulatedCameraService::SimulatedCameraService()
    : answer_(CameraListResult::ok({CameraDescription{"0", LensDirection::Back, 90},
                                    CameraDescription{"1", LensDirection::Front, 270}})) {}

}  // namespace ekyc::platform
