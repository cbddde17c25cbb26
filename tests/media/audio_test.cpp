// Sound prompts: the shipped assets, the Qt player on a machine without an
// audio device, the simulated player on the virtual clock.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/qt_audio_player.h"
#include "video_decode.h"

namespace ekyc::platform {
namespace {

const char* const kPrompts[] = {"no_mask", "cover",  "sunglasses", "two_face",  "closer",     "no_face",
                                "intro",   "uploading", "center",  "turn_left", "turn_right", "stay_still"};

TEST(SoundPrompts, EveryPromptIsShippedAsShortSpeech) {
  for (const char* name : kPrompts) {
    SCOPED_TRACE(name);
    const QString file = QStringLiteral(EKYC_SOURCE_DIR "/src/ekyc/assets/sounds/%1.mp3").arg(name);
    std::string error;
    const auto audio = test::decodeAudio(file.toStdString(), &error);
    ASSERT_TRUE(audio.has_value()) << error;
    EXPECT_EQ(audio->codec, "mp3float");
    EXPECT_GT(audio->durationSeconds, 0.4);
    EXPECT_LT(audio->durationSeconds, 6.0);
    EXPECT_GT(audio->peak, 0.1) << "silent prompt";
    // Compiled into the module's resources, where the player reads it.
    QFile resource(QStringLiteral(":/ekyc/assets/sounds/%1.mp3").arg(name));
    EXPECT_TRUE(resource.exists());
    EXPECT_EQ(resource.size(), QFileInfo(file).size());
  }
}

TEST(QtAudioPlayer, WithoutAnAudioDeviceItStaysSilentAndNeverBlocks) {
  if (QtAudioPlayer::hasOutput()) GTEST_SKIP() << "this machine has an audio output";
  QtAudioPlayerFactory factory;
  auto player = factory.create();
  for (int i = 0; i < 3; ++i) {
    player->setVolume(1.0);
    player->play(QStringLiteral("assets/sounds/no_face.mp3"));
    EXPECT_FALSE(player->isPlaying());
    player->play(QStringLiteral("assets/sounds/does_not_exist.mp3"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(player->isPlaying());
    player->stop();
    player = factory.create();  // a page releases its player before the next prompt
  }
}

TEST(QtAudioPlayer, AssetsAreReadFromTheModulesResources) {
  QtAudioPlayer player;
  EXPECT_EQ(player.sourceOf("assets/sounds/intro.mp3").toString(), "qrc:/ekyc/assets/sounds/intro.mp3");
  EXPECT_EQ(player.sourceOf("./assets/sounds/intro.mp3").toString(), "qrc:/ekyc/assets/sounds/intro.mp3");
}

TEST(SimulatedAudioPlayer, APromptPlaysForItsDurationOnTheVirtualClock) {
  VirtualScheduler scheduler;
  SimulatedAudioPlayerFactory factory(scheduler, [](const QString& asset) { return asset.contains("intro") ? 3000 : 1000; });
  auto first = factory.create();
  first->play("assets/sounds/intro.mp3");
  scheduler.advance(2999);
  EXPECT_TRUE(first->isPlaying());
  scheduler.advance(1);
  EXPECT_FALSE(first->isPlaying());
  // A new prompt while one plays replaces it; a released player ends its prompt.
  first->play("assets/sounds/no_face.mp3");
  auto second = factory.create();
  first.reset();
  second->play("assets/sounds/uploading.mp3");
  scheduler.advance(999);
  EXPECT_TRUE(second->isPlaying());
  second->stop();
  EXPECT_FALSE(second->isPlaying());
  scheduler.advance(5000);  // the stopped prompt's end does not fire into a released player
  EXPECT_EQ(factory.log().played,
            QStringList({"assets/sounds/intro.mp3", "assets/sounds/no_face.mp3", "assets/sounds/uploading.mp3"}));
}

}  // namespace
}  // namespace ekyc::platform
