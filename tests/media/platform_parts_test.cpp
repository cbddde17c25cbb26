// The settings choose the cameras: the device's, or simulated ones showing the
// configured pictures, folders or videos.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "core/services.h"
#include "shell/platform_parts.h"
#include "testing/test_support.h"

namespace ekyc {
namespace {

TEST(PlatformParts, SettingsChooseSimulatedCamerasAndWhatTheyShow) {
  ekyc_sdk::test::TempDir dir;
  const QString picture = QString::fromStdString((dir.path() / "face.png").string());
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(qRgb(220, 20, 20));
  ASSERT_TRUE(red.save(picture));
  const QString broken = QString::fromStdString((dir.path() / "broken.jpg").string());
  { std::ofstream(broken.toStdString()) << "not a picture"; }

  ModuleSettings settings;
  settings.camera = QStringLiteral("simulated");
  settings.simulatedFrontCamera = picture;
  settings.simulatedBackCamera = broken;  // logged; the camera shows nothing
  PlatformParts parts = realPlatformParts(settings);
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(parts.cameras.get());
  ASSERT_NE(cameras, nullptr) << "the setting chose simulated cameras";
  EXPECT_EQ(cameras->scene("1").picture().pixel(10, 10), qRgb(220, 20, 20));
  EXPECT_TRUE(cameras->scene("0").picture().isNull());

  // The frames follow the platform of the services object in force.
  auto clock = std::make_shared<platform::VirtualScheduler>();
  parts = simulatedPlatformParts(clock, settings);
  parts.platform = Platform::IOS;
  Services services(settings, parts);
  auto camera = services.cameras().createController({{"1", ekyc_sdk::LensDirection::Front, 270},
                                                     platform::ResolutionPreset::Low});
  camera->initialize({});
  clock->runDue();
  std::optional<ekyc_sdk::CameraImage> frame;
  ASSERT_TRUE(camera->startImageStream([&](ekyc_sdk::CameraImage f) { frame = std::move(f); }).ok());
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->format, ekyc_sdk::ImageFormatGroup::Bgra8888);

  // The device's cameras unless the settings say otherwise.
  EXPECT_EQ(dynamic_cast<platform::SimulatedCameraService*>(realPlatformParts({}).cameras.get()), nullptr);
}

}  // namespace
}  // namespace ekyc
