// The web engine is set up before the test binary's GUI application exists
// (testApp() builds it on first use).
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QtWebEngineQuick::initialize();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
