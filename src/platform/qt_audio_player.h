#pragma once
// Sound prompts through Qt Multimedia.  Assets are read from the module's
// resources ("assets/sounds/x.mp3" under assetRoot).  A machine without an
// audio output logs that once and stays silent; a prompt that cannot be played
// is logged once per player and skipped.  Neither blocks nor stops the module.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QString>
#include <memory>

#include "platform/audio_player.h"

namespace ekyc::platform {

class QtAudioPlayer : public AudioPlayer {
public:
  static inline const QString kDefaultAssetRoot = QStringLiteral("qrc:/ekyc/");

  explicit QtAudioPlayer(QString assetRoot = kDefaultAssetRoot);
  ~QtAudioPlayer() override;

  void play(const QString& asset) override;
  void stop() override;
  bool isPlaying() const override;
  void setVolume(double volume) override;

  // Whether this machine has somewhere to play sound.
  static bool hasOutput();
  // The URL an asset is played from.
  QUrl sourceOf(const QString& asset) const;

private:
  QString assetRoot_;
  double volume_ = 1.0;
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
  bool errorLogged_ = false;
};

class QtAudioPlayerFactory : public AudioPlayerFactory {
public:
  explicit QtAudioPlayerFactory(QString assetRoot = QtAudioPlayer::kDefaultAssetRoot) : assetRoot_(std::move(assetRoot)) {}
  std::unique_ptr<AudioPlayer> create() override { return std::make_unique<QtAudioPlayer>(assetRoot_); }

private:
  QString assetRoot_;
};

}  // namespace ekyc::platform
