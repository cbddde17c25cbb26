#pragma once
// The device's cameras, asked once at start-up and only read afterwards.
#include <vector>

#include "common/camera_description.h"

namespace ekyc {

class CameraList {
public:
  static const std::vector<ekyc_sdk::CameraDescription>& get() { return list(); }
  static void set(std::vector<ekyc_sdk::CameraDescription> cameras) { list() = std::move(cameras); }

private:
  static std::vector<ekyc_sdk::CameraDescription>& list() {
    static std::vector<ekyc_sdk::CameraDescription> cameras;
    return cameras;
  }
};

}  // namespace ekyc
