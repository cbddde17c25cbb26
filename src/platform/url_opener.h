#pragma once
// Opens links outside the module (browser, phone dialler).
#include <QString>
#include <QStringList>

namespace ekyc::platform {

class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  virtual bool canOpen(const QString& url) = 0;
  // Returns whether the URL was handed over.
  virtual bool open(const QString& url) = 0;
};

// Desktop opener through the system's URL handlers.
class QtUrlOpener : public UrlOpener {
public:
  bool canOpen(const QString& url) override;
  bool open(const QString& url) override;
};

// Records what was opened (tests, demo).
class SimulatedUrlOpener : public UrlOpener {
public:
  bool canOpenAnswer = true;
  QStringList opened;
  bool canOpen(const QString&) override { return canOpenAnswer; }
  bool open(const QString& url) override {
    if (!canOpenAnswer) return false;
    opened << url;
    return true;
  }
};

}  // namespace ekyc::platform
