/*
 * Builds the preparation step for the face capture states. The returned step asks the camera
 * service for its list and keeps at most `count` cameras in the session. It then runs due work on
 * the clock so the answer is handled at once. Finally it points the simulated camera "1" at a
 * frontal portrait loaded once from the shared folder, or at nothing when that load fails.
 */
#include "face_cameras.h"

#include <QTextStream>
#include <algorithm>

#include "face_pictures.h"
#include "platform/simulated_camera.h"
#include "shared_folder.h"

namespace ekyc::screens {
namespace {

const QImage& frontalFace() {
  // Function-local static: the portraits load at most once per process, and a failed load is
  // reported once and cached as a null image.
  static const QImage picture = [] {
    std::string error;
    const auto pictures = demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
    if (!pictures) {
      QTextStream(stderr) << "face capture states without a face: " << QString::fromStdString(error) << "\n";
      return QImage();
    }
    return pictures->make(demo_pictures::FaceScene::Frontal);
  }();
  return picture;
}

}  // namespace

std::function<void(Scene&)> faceCameras(int count) {
  return [count](Scene& s) {
    s.services.cameras().availableCameras([&s, count](platform::CameraListResult r) {
      if (r.failed) return;
      // Keeps the first `count` entries; with two cameras, count 1 keeps the first, and a count
      // above the list size changes nothing.
      r.cameras.resize(std::min<std::size_t>(r.cameras.size(), static_cast<std::size_t>(count)));
      s.services.session().cameras = r.cameras;
    });
    // Handles a camera-list answer scheduled on the virtual clock now, while `s` captured by
    // reference is still alive.
    s.clock.runDue();
    // Only the simulated service has scenes to show; on any other camera service no picture is
    // set.
    if (auto* simulated = dynamic_cast<platform::SimulatedCameraService*>(&s.services.cameras())) {
      if (frontalFace().isNull()) simulated->scene("1").showNothing();
      else simulated->scene("1").showPicture(frontalFace());
    }
  };
}

}  // namespace ekyc::screens
