// The web engine is set up before the test binary's GUI application exists
// (testApp() builds it on first use).  Chromium's sandbox refuses to run as
// root, which the test machines are; there (only) the tests run without it.
#include <QByteArray>
#include <QtGlobal>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
  QtWebEngineQuick::initialize();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
