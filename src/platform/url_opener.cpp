/*
 * Hands links to the desktop's URL handlers through Qt, after checking that each parses in strict
 * mode and names a scheme.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>
#include <QUrl>
#include <atomic>

namespace ekyc::platform {

bool QtUrlOpener::canOpen(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  return u.isValid() && !u.scheme().isEmpty();
}

bool QtUrlOpener::open(const QString& url) {
  if (!canOpen(url)) return false;
  return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace ekyc::platform
