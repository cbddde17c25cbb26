#pragma once
// The module object: runs the start-up sequence (cameras, state objects,
// splash) and answers the host's system back action.  It works on a services
// object whose navigator is attached (the window's page stack).
#include <QObject>
#include <QString>
#include <functional>

#include "core/result.h"
#include "platform/camera_service.h"

namespace ekyc {

class Services;

class EkycModule : public QObject {
  Q_OBJECT
public:
  explicit EkycModule(Services& services, QObject* parent = nullptr);
  ~EkycModule() override;

  // Start-up: ask the cameras (a camera error is logged and the list stays
  // empty; any other failure ends the start-up), then open the splash at "/".
  // done gets whether the module started.
  void start(std::function<void(Result<>)> done = {});
  bool isStarted() const { return started_; }

  // The system back action: the closing sequence on the entry pages (step one,
  // partner capture), else the top page closes.
  void handleBackAction();

  // Route name of the page on top ("" for generator pages).
  QString currentRoute() const;

signals:
  void startFailed(const QString& error);

private:
  void finishStart(const platform::CameraListResult& result, std::function<void(Result<>)> done);

  Services& services_;
  bool started_ = false;
};

}  // namespace ekyc
