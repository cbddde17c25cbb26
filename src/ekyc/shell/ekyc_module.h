#pragma once
// The module object: runs the start-up sequence (cameras, state objects,
// navigator, splash) and connects the host channels.  One per process.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/camera_service.h"

namespace ekyc {

class Navigator;
class HeadlessNavigator;

class EkycModule : public QObject {
  Q_OBJECT
public:
  struct Options {
    platform::CameraService* cameras = nullptr;  // not owned; a simulated one when null
    Navigator* navigator = nullptr;              // not owned; a headless stack when null
  };

  explicit EkycModule(Options options, QObject* parent = nullptr);
  ~EkycModule() override;

  // Start-up: ask the cameras (a camera error is logged and the list stays
  // empty; any other failure ends the start-up), then install the navigator
  // and open the splash at "/".  done gets whether the module started.
  void start(std::function<void(bool started, const QString& error)> done = {});
  bool isStarted() const { return started_; }

  // The system back action: the closing sequence on the entry pages (step one,
  // partner capture), else the top page closes.  Pages drawn by QML handle
  // back themselves.
  void handleBackAction();

  Navigator* navigator() const { return navigator_; }
  HeadlessNavigator* headlessNavigator() const { return headless_.get(); }
  QString currentRoute() const;

signals:
  void startFailed(const QString& error);

private:
  void finishStart(const platform::CameraListResult& result, std::function<void(bool, const QString&)> done);

  std::unique_ptr<platform::CameraService> ownCameras_;
  platform::CameraService* cameras_ = nullptr;
  std::unique_ptr<HeadlessNavigator> headless_;
  Navigator* navigator_ = nullptr;
  bool started_ = false;
};

}  // namespace ekyc
