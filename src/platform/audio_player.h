#pragma once
// Plays the module's short sound prompts, named by their asset path
// ("assets/sounds/no_mask.mp3").  A page makes a player per prompt through the
// factory, as it releases the last one before starting the next.
//
//   QtAudioPlayer         Qt Multimedia (qt_audio_player.h); silent without an audio device
//   SimulatedAudioPlayer  records what is played; a prompt lasts a set time on the Scheduler
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/scheduler.h"

namespace ekyc::platform {

class AudioPlayer {
public:
  virtual ~AudioPlayer() = default;
  // Starts the asset, stopping whatever this player was playing.  Never fails
  // loudly: a missing asset or device leaves the player silent.
  virtual void play(const QString& asset) = 0;
  virtual void stop() = 0;
  // True from play() until the prompt has ended or was stopped.
  virtual bool isPlaying() const = 0;
  // 0 (silent) to 1 (full).
  virtual void setVolume(double volume) = 0;
};

class AudioPlayerFactory {
public:
  virtual ~AudioPlayerFactory() = default;
  virtual std::unique_ptr<AudioPlayer> create() = 0;
};

// What simulated players played, in order, across all players of a factory.
struct AudioLog {
  QStringList played;
};

class SimulatedAudioPlayer : public AudioPlayer {
public:
  // With a scheduler, a prompt plays for durationMs(asset) and then ends;
  // without one it plays until stopped.
  explicit SimulatedAudioPlayer(Scheduler* scheduler = nullptr, std::function<int(const QString&)> durationMs = {},
                                std::shared_ptr<AudioLog> log = {});
  ~SimulatedAudioPlayer() override;

  QStringList played;  // by this player
  void play(const QString& asset) override;
  void stop() override;
  bool isPlaying() const override { return playing_; }
  void setVolume(double volume) override { volume_ = volume; }
  double volume() const { return volume_; }

private:
  Scheduler* scheduler_;
  std::function<int(const QString&)> durationMs_;
  std::shared_ptr<AudioLog> log_;
  Scheduler::TimerId end_ = 0;
  bool playing_ = false;
  double volume_ = 1.0;
};

class SimulatedAudioPlayerFactory : public AudioPlayerFactory {
public:
  static constexpr int kDefaultPromptMs = 1500;

  explicit SimulatedAudioPlayerFactory(Scheduler& scheduler, std::function<int(const QString&)> durationMs = {});
  std::unique_ptr<AudioPlayer> create() override;
  const AudioLog& log() const { return *log_; }

private:
  Scheduler& scheduler_;
  std::function<int(const QString&)> durationMs_;
  std::shared_ptr<AudioLog> log_ = std::make_shared<AudioLog>();
};

}  // namespace ekyc::platform
