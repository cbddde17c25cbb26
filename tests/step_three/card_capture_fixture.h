#pragma once
// What the tests of the two card capture pages share (the wizard's card pages
// and the partner's ID pages, both CardCapturePage underneath): the simulated
// back camera showing a demo card picture in the page's frame, waiting for a
// page's camera and engine, and pressing the capture control.
#include <QQuickItem>
#include <QString>
#include <initializer_list>

#include "utils/card_validation_result_handle.h"
#include "platform/simulated_camera.h"
#include "step_three/card_capture_page.h"
#include "ui_fixture.h"

namespace ekyc::testing {

class CardCaptureTest : public PageTest {
protected:
  void SetUp() override;

  // The logic object of the capture page on screen; nullptr when there is none.
  virtual CardCapturePage* capturePage() = 0;
  // The logic object of the first of the named pages that is on screen.
  template <typename Page>
  Page* pageLogic(std::initializer_list<const char*> pageNames) {
    for (const char* name : pageNames)
      if (QQuickItem* page = find(QString::fromLatin1(name)))
        if (auto* logic = page->findChild<Page*>()) return logic;
    return nullptr;
  }

  // Waits until the shown page's camera streams and its engine is ready.
  void pageReady();
  // The back camera looks at the picture of a class, held in the page's frame.
  void show(ekyc_sdk::CardValidationClass c);
  // Taps the capture control and waits for the page to show the verdict.
  void press();
  QString errorText();

  platform::SimulatedCameraService* cameras_ = nullptr;
};

}  // namespace ekyc::testing
