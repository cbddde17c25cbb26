#pragma once
// Plays the module's short sound prompts (asset names such as "sounds/x.mp3").
// The desktop build has no audio back end: the simulated player records what
// would be played, which is what tests and the demo need.
#include <QString>
#include <QStringList>

namespace ekyc::platform {

class AudioPlayer {
public:
  virtual ~AudioPlayer() = default;
  // Starts the asset, stopping whatever this player was playing.
  virtual void play(const QString& asset) = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
};

class SimulatedAudioPlayer : public AudioPlayer {
public:
  QStringList played;
  void play(const QString& asset) override {
    played << asset;
    playing_ = true;
  }
  void stop() override { playing_ = false; }
  bool isPlaying() const override { return playing_; }

private:
  bool playing_ = false;
};

}  // namespace ekyc::platform
