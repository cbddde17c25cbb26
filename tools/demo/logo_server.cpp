/*
 * start reads the SVG into memory and listens on a loopback port the system picks. Each connection
 * waits until a complete request header is buffered, discards it, sends a 200 reply with the SVG
 * and closes.
 */
#include "logo_server.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace ekyc::demo {

LogoServer::LogoServer(QObject* parent) : QObject(parent) {}

bool LogoServer::start(const QString& svgPath) {
  QFile file(svgPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  svg_ = file.readAll();
  server_ = new QTcpServer(this);
  // Port 0 asks the system for any free port; url() later reads the actual port back.
  if (!server_->listen(QHostAddress::LocalHost, 0)) return false;
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      // Each socket deletes itself once the client disconnects.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Any request gets the logo once its header is complete.
        if (!socket->peek(64 * 1024).contains("\r\n\r\n")) return;
        socket->readAll();
        QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: image/svg+xml\r\nConnection: close\r\nContent-Length: ";
        answer += QByteArray::number(svg_.size()) + "\r\n\r\n" + svg_;
        socket->write(answer);
        socket->disconnectFromHost();
      });
    }
  });
  return true;
}

QString LogoServer::url() const {
  return server_ ? QStringLiteral("http://127.0.0.1:%1/logo.svg").arg(server_->serverPort()) : QString();
}

}  // namespace ekyc::demo
