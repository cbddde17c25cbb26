#pragma once
// Serves the demo's logo over plain HTTP on loopback, so the banner (which
// only loads http(s) logos) has something to show without a network.
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;

namespace ekyc::demo {

class LogoServer : public QObject {
  Q_OBJECT
public:
  explicit LogoServer(QObject* parent = nullptr);
  // Starts on a free loopback port with the SVG file; false when the file
  // cannot be read or no port is free.
  bool start(const QString& svgPath);
  QString url() const;

private:
  QTcpServer* server_ = nullptr;
  QByteArray svg_;
};

}  // namespace ekyc::demo
