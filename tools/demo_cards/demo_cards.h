#pragma once
// Synthetic ID-card pictures for the demo, the shots, the UI tests and the
// benchmarks: the front and back of the chip citizen card, of the older
// citizen card and of the old identity card, a passport data page, and the
// faults the card classifier rejects (a finger over the card, glare, a card
// cut off by the frame edge, no card at all).  Every person and number on them
// is invented; each picture says "MẪU" (sample) across it.
//
// A scene is what the camera sees: a desk with the card held inside the
// capture frame of a page, plus the colour code of its class (see
// tools/demo_models/demo_card_markers.h), so the demo card classifier gives
// exactly that class.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vector>

#include "utils/card_validation_result_handle.h"

namespace ekyc::demo {

enum class CardKind { Chip, Cccd, Cmnd, Passport };
enum class CardFace { Front, Back };
enum class CardFault { None, Finger, Glare, CutEdge };

// What the picture of a model class shows.
struct CardPicture {
  ekyc_sdk::CardValidationClass cardClass;
  bool hasCard = true;  // false: the empty desk (invalid_background)
  CardKind kind = CardKind::Chip;
  CardFace face = CardFace::Front;
  CardFault fault = CardFault::None;
};

// The 26 classes of the card model, in output order.
std::vector<ekyc_sdk::CardValidationClass> modelClasses();
CardPicture cardPicture(ekyc_sdk::CardValidationClass cardClass);

// The card alone, upright: 856 x 540 (ID-1 size at 10 pixels per mm), or
// 880 x 625 for the passport data page.
QImage drawCard(CardKind kind, CardFace face);

// Where the capture frame lies: the camera picture's upright size, the screen
// size and the capture frame on the screen (logical units), as the page hands
// them to the engine.
struct SceneGeometry {
  QSize picture{720, 1280};
  QSizeF screen{390, 844};
  QRectF window{16, 200, 358, 228};
};

// The camera's view of the class's picture: a desk, the card (if any) inside
// the frame (shifted partly out of it for a cut edge), the fault, and the
// class's colour code.
QImage cardScene(ekyc_sdk::CardValidationClass cardClass, const SceneGeometry& geometry = {});
// The frame's rectangle in the picture's pixels.
QRect windowInPicture(const SceneGeometry& geometry);

}  // namespace ekyc::demo
