/*
 * Tests small helpers against TestServices: the translation table and its fallback, a throttler
 * and a debouncer on the virtual clock, the token store, and image resizing. The resize cases pin
 * the rule: a width under 480 is scaled to 480 with the height in proportion; otherwise a height
 * under 480 drives the scale. An image already large enough comes back as the same image. Encoded
 * input has its orientation tag applied before the rule, and failures return an error kind with
 * text.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/debouncer.h"
#include "helpers/i18n_helper.h"
#include "helpers/image_helpers.h"
#include "helpers/throttler.h"
#include "shared_folder.h"
#include "test_services.h"

using namespace ekyc;
using ekyc::testing::TestServices;

TEST(I18NHelper, LanguageFromConfigurationDefaultsToVietnamese) {
  TestServices scope;
  // With no language configured, the Vietnamese text is returned.
  EXPECT_EQ(I18NHelper::getString("not_found"), QStringLiteral("Không tồn tại"));
  AppConfigValues v;
  v.language = QStringLiteral("en");
  // Only language is set in the values. The lookup follows it without being passed a language.
  scope->config().setConfig(v);
  EXPECT_EQ(I18NHelper::getString("not_found"), QStringLiteral("Not found"));
  EXPECT_EQ(I18NHelper::getString("id_card_front_desc"),
            QStringLiteral("Please bring your ID card front side up to the camera and press capture"));
}

// Every key needs a vi and an en text. Neither may equal the key, which is the miss fallback, and
// the two may not equal each other, so an untranslated copy fails.
TEST(I18NHelper, TableHasTwentyThreeKeysWithBothTexts) {
  const QStringList keys = I18NHelper::keys();
  EXPECT_EQ(keys.size(), 23);
  for (const QString& k : keys) {
    EXPECT_NE(I18NHelper::getString(k, "vi"), k);
    EXPECT_NE(I18NHelper::getString(k, "en"), k);
    EXPECT_NE(I18NHelper::getString(k, "vi"), I18NHelper::getString(k, "en")) << k.toStdString();
  }
  EXPECT_EQ(I18NHelper::getString("id_card_back_desc", "vi"),
            QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp"));
}

// A miss on either the key or the language, including an empty language, returns the key itself
// rather than empty text.
TEST(I18NHelper, UnknownKeyOrLanguageGivesTheKey) {
  EXPECT_EQ(I18NHelper::getString("no_such_key", "vi"), QStringLiteral("no_such_key"));
  EXPECT_EQ(I18NHelper::getString("not_found", "fr"), QStringLiteral("not_found"));
  EXPECT_EQ(I18NHelper::getString("not_found", ""), QStringLiteral("not_found"));
}

TEST(Throttler, RunsAtOnceAndDropsCallsInsideTheWindow) {
  TestServices scope;
  Throttler throttler(300);
  std::vector<std::int64_t> ran;
  // Calls at 0, 100 and 350 with a 300 ms window: 0 runs and opens the window, 100 falls inside it
  // and is dropped, and 350 is past it and runs.
  for (std::int64_t at : {0, 100, 350}) {
    // Advancing by the difference moves the virtual clock to the absolute time at.
    scope.clock.advance(at - scope.clock.nowMs());
    throttler.run([&] { ran.push_back(scope.clock.nowMs()); });
  }
  EXPECT_EQ(ran, (std::vector<std::int64_t>{0, 350}));
}

TEST(Throttler, DisposeReopensAndDestructionCancelsTheWindow) {
  TestServices scope;
  int runs = 0;
  {
    Throttler throttler(1000);
    throttler.run([&] { ++runs; });
    // dispose closes the open window at once, so the second run goes through without waiting.
    throttler.dispose();
    throttler.run([&] { ++runs; });
    EXPECT_EQ(runs, 2);
  }
  // Leaving the scope destroys the throttler, which must take its window timer with it.
  EXPECT_EQ(scope.clock.pendingCount(), 0u) << "no timer outlives its throttler";
}

TEST(Debouncer, OnlyTheLastCallOfABurstRunsAfterTheDelay) {
  TestServices scope;
  Debouncer debouncer(700);
  std::vector<std::pair<int, std::int64_t>> ran;
  // Each call restarts the 700 ms delay. Calls at 0, 500 and 900 leave only the last one, i = 2,
  // which runs at 900 + 700 = 1600.
  for (int i = 0; i < 3; ++i) {
    const std::int64_t at = std::array<std::int64_t, 3>{0, 500, 900}[i];
    scope.clock.advance(at - scope.clock.nowMs());
    debouncer.run([&, i] { ran.push_back({i, scope.clock.nowMs()}); });
  }
  scope.clock.advance(5000);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], (std::pair<int, std::int64_t>{2, 1600}));
}

TEST(Debouncer, DestructionCancelsThePendingCall) {
  TestServices scope;
  int runs = 0;
  {
    Debouncer debouncer(700);
    // The debouncer leaves scope with a call pending. Advancing past 700 then shows the call was
    // cancelled, not merely delayed.
    debouncer.run([&] { ++runs; });
  }
  scope.clock.advance(1000);
  EXPECT_EQ(runs, 0);
}

TEST(AppData, KeepsTheLatestTokenUnderJwt) {
  TestServices scope;
  EXPECT_EQ(scope->data().getValue(), std::nullopt);
  // A second setValue replaces the first rather than keeping both.
  scope->data().setValue("first-token");
  scope->data().setValue("second-token");
  EXPECT_EQ(scope->data().getValue(), QStringLiteral("second-token"));
}

TEST(ImageHelpers, ResizesSoNeitherSideIsBelow480) {
  const struct {
    QSize in, out;
  } cases[] = {
      {{400, 300}, {480, 360}}, {{640, 300}, {1024, 480}}, {{640, 480}, {640, 480}},
      {{479, 1000}, {480, 1002}}, {{300, 301}, {480, 481}}, {{1000, 479}, {1002, 480}},
  };
  // Worked cases: 640 x 300 scales by 1.6 to 1024 x 480. For 300 x 301, the same factor gives a
  // height of 481.6, which comes out as 481. For 479 x 1000, the width goes to 480 and the height
  // to 1002.
  for (const auto& c : cases) {
    QImage img(c.in, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QImage out = ImageHelpers::resizeImageToMinimumWidthHeight(img);
    EXPECT_EQ(out.size(), c.out) << c.in.width() << "x" << c.in.height();
    if (c.in == c.out) {
      // An equal cacheKey shows that an image already large enough shares the input's data.
      EXPECT_EQ(out.cacheKey(), img.cacheKey()) << "the image itself";
    }
  }
}

TEST(ImageHelpers, NearestNeighbourKeepsHardEdges) {
  QImage img(2, 2, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(255, 0, 0));
  img.setPixel(1, 0, qRgb(0, 0, 255));
  img.setPixel(0, 1, qRgb(0, 255, 0));
  img.setPixel(1, 1, qRgb(0, 0, 0));
  // A 2 x 2 image scales by 240. Output columns 0 to 239 take source column 0 and columns from 240
  // take column 1, so no blended colour appears at the boundary.
  const QImage out = ImageHelpers::resizeImageToMinimumWidthHeight(img);
  ASSERT_EQ(out.size(), QSize(480, 480));
  EXPECT_EQ(out.pixel(239, 0), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(240, 0), qRgb(0, 0, 255));
  EXPECT_EQ(out.pixel(0, 479), qRgb(0, 255, 0));
}

TEST(ImageHelpers, OrientationTagIsAppliedBeforeTheRule) {
  // A JPEG written with an orientation tag of 6 (rotate 90 degrees clockwise):
  // stored 640 x 300, upright 300 x 640, which the rule scales to 480 x 1024.
  QImage stored(640, 300, QImage::Format_RGB32);
  stored.fill(Qt::white);
  QByteArray jpeg;
  {
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stored.save(&buf, "JPEG"));
  }
  // Splice an APP1 Exif segment with Orientation = 6 right after SOI.
  const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,  // APP1, length 34
                                'M', 'M', 0, 42, 0, 0, 0, 8,                       // TIFF header, IFD at 8
                                0, 1,                                              // one entry
                                0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,          // Orientation SHORT 6
                                0, 0, 0, 0};                                       // no next IFD
  jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
  // With orientation applied first, the upright 300 x 640 has the short width and scales by 1.6 to
  // 480 x 1024. Without the tag the result would be 1024 x 480.
  const auto out = ImageHelpers::resizeEncodedImageToMinimumWidthHeight(jpeg);
  ASSERT_TRUE(out) << out.errorText();
  EXPECT_EQ(out->size(), QSize(480, 1024));
}

TEST(ImageHelpers, UndecodableOrDegenerateInputGivesANullImage) {
  // Bytes that cannot be decoded give an error of kind Unreadable with a message, not an empty
  // image.
  const auto garbage = ImageHelpers::resizeEncodedImageToMinimumWidthHeight(QByteArray("\xFF\xD8garbage"));
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().kind, ErrorKind::Unreadable);
  EXPECT_FALSE(garbage.errorText().empty());
  QImage strip(100000, 1, QImage::Format_RGB32);
  strip.fill(Qt::black);
  // Height 1 is the short side, so the factor is 480 and the width would become 48,000,000. The
  // QImage overload reports this refusal as a null image rather than an error value.
  EXPECT_TRUE(ImageHelpers::resizeImageToMinimumWidthHeight(strip).isNull()) << "480 x 48 million is refused";
}

TEST(ImageHelpers, RealPhotosComeOutWithBothSidesAtLeast480) {
  const QString dir = QString::fromStdString((ekyc_shared::folder() / "photos").string());
  QDir photos(dir);
  const QStringList files = photos.entryList({"*.jpg"}, QDir::Files);
  // The photos are optional: without any the test is skipped, not failed, and at most three are
  // checked.
  if (files.isEmpty()) GTEST_SKIP() << "no photos in " << dir.toStdString();
  for (const QString& f : files.mid(0, 3)) {
    QFile file(photos.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto out = ImageHelpers::resizeEncodedImageToMinimumWidthHeight(file.readAll());
    ASSERT_TRUE(out) << f.toStdString() << ": " << out.errorText();
    EXPECT_GE(std::min(out->width(), out->height()), 480) << f.toStdString();
  }
}
