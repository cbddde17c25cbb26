/*
 * Plays sound prompts with one QMediaPlayer and QAudioOutput per object, made on the first play
 * that finds an output. Each play() first stops the current prompt, returns without sound when the
 * machine lists no audio output, then sets volume and source and starts; a missing output is
 * logged once per process, a playback error once per player.
 */
#include "platform/qt_audio_player.h"

#include <QMediaDevices>
#include <QUrl>
#include <mutex>

#include "common/log.h"

namespace ekyc::platform {

QtAudioPlayer::QtAudioPlayer(QString assetRoot) : assetRoot_(std::move(assetRoot)) {}

QtAudioPlayer::~QtAudioPlayer() { stop(); }

bool QtAudioPlayer::hasOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

// Leading "./" and "/" are dropped so the asset joins the root once: with the default root,
// "./assets/sounds/x.mp3" becomes "qrc:/ekyc/assets/sounds/x.mp3".
QUrl QtAudioPlayer::sourceOf(const QString& asset) const {
  QString path = asset;
  while (path.startsWith(QLatin1String("./"))) path.remove(0, 2);
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  return QUrl(assetRoot_ + path);
}

void QtAudioPlayer::play(const QString& asset) {
  stop();
  if (!hasOutput()) {
    static std::once_flag logged;
    std::call_once(logged, [] { EKYC_LOG(Info) << "no audio output on this machine: sound prompts stay silent"; });
    return;
  }
  if (!player_) {
    player_ = std::make_unique<QMediaPlayer>();
    output_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(output_.get());
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                     [this](QMediaPlayer::Error, const QString& text) {
                       if (errorLogged_) return;
                       errorLogged_ = true;
                       EKYC_LOG(Warning) << "sound prompt not played: " << text.toStdString();
                     });
  }
  output_->setVolume(static_cast<float>(volume_));
  player_->setSource(sourceOf(asset));
  player_->play();
}

void QtAudioPlayer::stop() {
  if (player_) player_->stop();
}

bool QtAudioPlayer::isPlaying() const {
  return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtAudioPlayer::setVolume(double volume) {
  // Out-of-range volumes are pinned, so 1.5 plays at 1.0; the value is also applied to an output
  // made later.
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (output_) output_->setVolume(static_cast<float>(volume_));
}

}  // namespace ekyc::platform
