/*
 * Simulated players record each asset they play, in their own list and in the log shared by all
 * players of one factory. A prompt ends through a Scheduler timer.
 */
#include "platform/audio_player.h"

namespace ekyc::platform {

SimulatedAudioPlayer::SimulatedAudioPlayer(Scheduler* scheduler, std::function<int(const QString&)> durationMs,
                                           std::shared_ptr<AudioLog> log)
    : scheduler_(scheduler), durationMs_(std::move(durationMs)), log_(std::move(log)) {}

SimulatedAudioPlayer::~SimulatedAudioPlayer() { stop(); }

void SimulatedAudioPlayer::play(const QString& asset) {
  // Stopping first cancels any pending end timer, so the earlier prompt's timer cannot end this
  // one.
  stop();
  played << asset;
  if (log_) log_->played << asset;
  playing_ = true;
  if (scheduler_) {
    const int ms = durationMs_ ? durationMs_(asset) : SimulatedAudioPlayerFactory::kDefaultPromptMs;
    end_ = scheduler_->setTimeout(
        [this] {
          // Cleared so that a later stop() does not cancel a timer that has already fired.
          end_ = 0;
          playing_ = false;
        },
        ms);
  }
}

void SimulatedAudioPlayer::stop() {
  if (scheduler_ && end_) scheduler_->cancel(end_);
  end_ = 0;
  playing_ = false;
}

SimulatedAudioPlayerFactory::SimulatedAudioPlayerFactory(Scheduler& scheduler, std::function<int(const QString&)> durationMs)
    : scheduler_(scheduler), durationMs_(std::move(durationMs)) {}

std::unique_ptr<AudioPlayer> SimulatedAudioPlayerFactory::create() {
  return std::make_unique<SimulatedAudioPlayer>(&scheduler_, durationMs_, log_);
}

}  // namespace ekyc::platform
