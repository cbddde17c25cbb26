// The camera preview: black without a picture, the controller's picture upright
// and covering the item (centred, the sides cut), mirrored on request.
#include <QColor>

#include "common/platform.h"
#include "platform/simulated_camera.h"
#include "ui/camera_preview.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

QImage quarters(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, y < h / 2 ? (x < w / 2 ? qRgb(230, 20, 20) : qRgb(20, 200, 40))
                                   : (x < w / 2 ? qRgb(20, 40, 220) : qRgb(250, 250, 250)));
  return img;
}

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
}

TEST(CameraPreview, ShowsTheControllersPictureCoveringTheItem) {
  testApp();
  platform::VirtualScheduler scheduler;
  platform::SimulatedCameraService cameras{platform::SimulatedCameraOptions{&scheduler, nullptr, 30, 0, 0, ekyc_sdk::Platform::Android}};
  // A wide picture: covering a tall item cuts its sides, the quarters stay in place.
  cameras.scene("0").showPicture(quarters(900, 400));
  auto controller = cameras.createController({{"0", ekyc_sdk::LensDirection::Back, 90}, platform::ResolutionPreset::Low});

  ElementWindow w(QStringLiteral("import QtQuick\nimport Ekyc\nItem { width: 200; height: 400\n"
                                 "  CameraPreview { objectName: 'preview'; anchors.fill: parent } }"),
                  {200, 400});
  ASSERT_TRUE(w.errors().isEmpty()) << w.errors().toStdString();
  QQuickItem* preview = w.find(QStringLiteral("preview"));
  ASSERT_NE(preview, nullptr);
  preview->setProperty("controller", QVariant::fromValue<QObject*>(controller.get()));
  settle();
  QImage shot = w.window()->grabWindow();
  EXPECT_TRUE(near(shot.pixel(100, 200), qRgb(0, 0, 0))) << "black before the camera is ready";
  EXPECT_FALSE(preview->property("hasPicture").toBool());

  controller->initialize({});
  scheduler.runDue();
  settle();
  shot = w.window()->grabWindow();
  const struct { int x, y; QRgb colour; } spots[] = {
      {20, 20, qRgb(230, 20, 20)}, {180, 20, qRgb(20, 200, 40)}, {20, 380, qRgb(20, 40, 220)}, {180, 380, qRgb(250, 250, 250)}};
  for (const auto& s : spots) EXPECT_TRUE(near(shot.pixel(s.x, s.y), s.colour)) << s.x << "," << s.y;
  EXPECT_TRUE(preview->property("hasPicture").toBool());

  preview->setProperty("mirrored", true);
  settle();
  shot = w.window()->grabWindow();
  EXPECT_TRUE(near(shot.pixel(20, 20), qRgb(20, 200, 40)));
  EXPECT_TRUE(near(shot.pixel(180, 20), qRgb(230, 20, 20)));

  // A released camera goes black again.
  controller->dispose();
  settle();
  shot = w.window()->grabWindow();
  EXPECT_TRUE(near(shot.pixel(100, 200), qRgb(0, 0, 0)));
}

TEST(CameraPreview, CoverKeepsTheCentreOfThePicture) {
  using ui::CameraPreview;
  EXPECT_EQ(CameraPreview::visibleSourceRect({720, 1280}, {360, 640}), QRectF(0, 0, 720, 1280));
  // A tall item over a wide picture shows the middle columns.
  EXPECT_EQ(CameraPreview::visibleSourceRect({1280, 720}, {360, 720}), QRectF(460, 0, 360, 720));
  // A wide item over a tall picture shows the middle rows.
  EXPECT_EQ(CameraPreview::visibleSourceRect({720, 1280}, {720, 360}), QRectF(0, 460, 720, 360));
  EXPECT_TRUE(CameraPreview::visibleSourceRect({0, 0}, {10, 10}).isNull());
}

}  // namespace
}  // namespace ekyc::testing
