#pragma once
// Helpers shared by the client tests: waiting for an answer on the event loop,
// the notices shown, sample files, and the process's peak memory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTest>
#include <QTimer>
#include <optional>
#include <ostream>

#include "api/api_result.h"

namespace ekyc::api::test_support {

inline const QString kRetryLater = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
inline const QString kRetry = QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại");
inline const QByteArray kJpeg =
    QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(2000, '\x5A') + "\xFF\xD9";
inline const QByteArray kMp4 = QByteArray("\x00\x00\x00\x18" "ftypmp42", 12) + QByteArray(5000, '\x11');

struct Notice {
  QString message;
  bool error;
  bool operator==(const Notice& o) const { return message == o.message && error == o.error; }
};
inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << (n.error ? "error:" : "plain:") << n.message.toStdString();
}

// Runs the event loop until the call started by start answers (the clients
// never answer from inside the call) or limitMs pass.
template <typename Value, typename Start>
std::optional<Value> runUntilAnswered(Start start, int limitMs) {
  std::optional<Value> result;
  QEventLoop loop;
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  start([&](Value v) {
    result.emplace(std::move(v));
    loop.quit();
  });
  if (!result) loop.exec();
  EXPECT_TRUE(result.has_value()) << "no answer";
  return result;
}

template <typename T, typename Start>
Result<T> await(Start start, int limitMs = 30000) {
  auto result = runUntilAnswered<Result<T>>(std::move(start), limitMs);
  if (!result) return Result<T>::failure(ErrorKind::Network, "test: no answer");
  return std::move(*result);
}

template <typename Start>
HttpResponse awaitRaw(Start start, int limitMs = 30000) {
  return runUntilAnswered<HttpResponse>(std::move(start), limitMs).value_or(HttpResponse{});
}

// Peak resident memory of this process, measured from a reset: Linux lets a
// process reset its high-water mark through /proc/self/clear_refs.
class PeakMemory {
public:
  // False when the system cannot reset or report the peak.
  bool reset() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return false;
    clear.close();
    start_ = statusKb("VmRSS:");
    return start_ >= 0;
  }
  // Growth of the peak above the resident size at the reset, in bytes.
  qint64 growth() const { return (statusKb("VmHWM:") - start_) * 1024; }

private:
  static qint64 statusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
  }
  qint64 start_ = 0;
};

}  // namespace ekyc::api::test_support
