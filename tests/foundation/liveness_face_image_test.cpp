/*
 * Checks that writeLivenessFaceImage always stores an upright liveness.jpg. On Android it also
 * stores a turned liveness_baked.jpg and returns that file's absolute path; other platforms get
 * liveness.jpg's path. A two-coloured image lets one pixel tell upright from turned, and an empty
 * image must leave storage empty.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "capture/liveness_face_image.h"

using ekyc::Platform;
using ekyc::capture::writeLivenessFaceImage;
using ekyc::platform::CaptureStorage;

namespace {

// Left half red, right half blue: a turn by 180 degrees swaps the halves.
QImage halves() {
  // 64 by 32, so a 180 degree turn keeps the size the reported file is checked against; fill blue,
  // then paint the left 32 columns red.
  QImage image(64, 32, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image;
}

// Thresholds rather than exact values, since JPEG compression shifts colours slightly.
bool reddish(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool bluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

}  // namespace

TEST(LivenessFaceImage, AndroidReportsTheTurnedImageOthersThePlainOne) {
  const struct {
    const char* name;
    Platform platform;
    const char* reported;
    bool turned;
  } cases[] = {
      {"Android", Platform::Android, "liveness_baked.jpg", true},
      {"iOS", Platform::IOS, "liveness.jpg", false},
      {"other", Platform::Other, "liveness.jpg", false},
  };
  // Each case gets its own temporary directory and storage, so a file written in one case cannot
  // satisfy another case's contains check.
  for (const auto& c : cases) {
    QTemporaryDir parent;
    CaptureStorage storage(parent.path().toStdString());
    ASSERT_TRUE(storage.ok()) << c.name;
    const auto path = writeLivenessFaceImage(halves(), storage, c.platform);
    ASSERT_TRUE(path) << c.name;
    EXPECT_TRUE(QFileInfo(*path).isAbsolute()) << c.name;
    EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromLatin1(c.reported)) << c.name;
    // liveness.jpg is written on every platform, upright.
    QImage plain(QString::fromStdString(storage.pathOf("liveness.jpg")), "JPEG");
    ASSERT_FALSE(plain.isNull()) << c.name;
    EXPECT_TRUE(reddish(plain.pixel(4, 16))) << c.name;
    QImage reported(*path, "JPEG");
    ASSERT_EQ(reported.size(), QSize(64, 32)) << c.name;
    // Pixel (4,16) is red when upright; after a 180 degree turn it shows the colour that was at
    // (63-4, 31-16) = (59,15), in the blue half.
    EXPECT_EQ(reddish(reported.pixel(4, 16)), !c.turned) << c.name;
    EXPECT_EQ(bluish(reported.pixel(4, 16)), c.turned) << c.name;
    EXPECT_EQ(storage.contains("liveness_baked.jpg"), c.turned) << c.name;
  }
}

TEST(LivenessFaceImage, NoImageGivesNoFile) {
  QTemporaryDir parent;
  CaptureStorage storage(parent.path().toStdString());
  ASSERT_TRUE(storage.ok());
  // A null QImage yields an empty result and writes nothing, not even liveness.jpg.
  EXPECT_FALSE(writeLivenessFaceImage(QImage(), storage, Platform::Android));
  EXPECT_TRUE(storage.list().empty());
}
