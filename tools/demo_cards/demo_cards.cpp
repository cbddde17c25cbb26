/*
 * Paints synthetic Vietnamese identity documents and the camera scenes that show them, all with
 * QPainter. Private helpers draw the parts: wrapped text, label-value fields, wavy security lines,
 * an emblem, a silhouette portrait, a QR-like block, fingerprints, a chip, a signature and a
 * watermark. These are combined into the front and back of the citizen cards (chip or not), the
 * old identity card, and a passport page, and drawCard picks among them. cardPicture derives a
 * class's kind, face and fault from its name. cardScene paints a desk, places the card inside the
 * capture window with its fault, and adds a marker whose colour identifies the class for the demo
 * classifier. Random-looking parts use fixed seeds, so they come out the same on every run.
 */
#include "demo_cards.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <random>

#include "demo_card_markers.h"
#include "demo_models.h"
#include "image/image_utils.h"
#include "utils/sdk_config.h"

namespace ekyc::demo {
namespace {

using C = ekyc_sdk::CardValidationClass;

// 856 x 540 keeps the 85.6 x 54 mm proportions of ID-1 cards, a ratio of about 1.585.
constexpr int kCardW = 856;
constexpr int kCardH = 540;
// Requested by family name; when that family is not installed, Qt substitutes another font.
const QString kFamily = QStringLiteral("Inter");

// The invented holder of the demo cards.
const QString kName = QStringLiteral("NGUYỄN VĂN AN");
// The 12-digit number appears on the citizen cards and the 9-digit number on the old identity
// card.
const QString kNumber12 = QStringLiteral("001099012345");
const QString kNumber9 = QStringLiteral("013456789");
const QString kBirth = QStringLiteral("15/08/1992");

QFont font(int pixels, int weight = QFont::Normal, bool italic = false) {
  QFont f(kFamily);
  f.setPixelSize(pixels);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  return f;
}

// Word wrap is always added to the given flags, so long values break inside their box instead of
// running past it.
void text(QPainter& p, const QRectF& box, const QString& s, int pixels, QColor colour = QColor(0x1A, 0x1A, 0x1A),
          int weight = QFont::Normal, int flags = Qt::AlignLeft | Qt::AlignVCenter, bool italic = false) {
  p.setFont(font(pixels, weight, italic));
  p.setPen(colour);
  p.drawText(box, flags | Qt::TextWordWrap, s);
}

// A label line "Vietnamese / English:" with its value after it.
void field(QPainter& p, double x, double y, double w, const QString& label, const QString& value, int valuePixels = 22,
           QColor valueColour = QColor(0x10, 0x10, 0x10)) {
  // The label is 14 px italic in a 20 px row; the value starts 18 px lower in a box valuePixels +
  // 8 tall.
  text(p, QRectF(x, y, w, 20), label, 14, QColor(0x33, 0x33, 0x33), QFont::Normal, Qt::AlignLeft | Qt::AlignTop, true);
  text(p, QRectF(x, y + 18, w, valuePixels + 8), value, valuePixels, valueColour, QFont::DemiBold,
       Qt::AlignLeft | Qt::AlignTop);
}

// Fine wavy lines, as the security print of a card.
void guilloche(QPainter& p, QRectF area, QColor colour, int lines, double amplitude, double phase) {
  // save and restore keep this pen from leaking into the caller's drawing; the other helpers do
  // the same.
  p.save();
  p.setPen(QPen(colour, 1.2));
  for (int i = 0; i < lines; ++i) {
    QPainterPath path;
    const double y0 = area.top() + area.height() * (i + 0.5) / lines;
    // Points every 6 px up to and including the area's width. The sine repeats about every 239 px
    // (2π * 38), and each line is shifted by a phase of 0.7.
    for (int x = 0; x <= int(area.width()); x += 6) {
      const double y = y0 + amplitude * std::sin(x / 38.0 + i * 0.7 + phase);
      x == 0 ? path.moveTo(area.left() + x, y) : path.lineTo(area.left() + x, y);
    }
    p.drawPath(path);
  }
  p.restore();
}

void emblem(QPainter& p, QPointF centre, double radius) {
  p.save();
  p.setPen(QPen(QColor(0xC8, 0x9B, 0x2C), radius * 0.08));
  p.setBrush(QColor(0xD2, 0x1F, 0x26));
  p.drawEllipse(centre, radius, radius);
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    // Ten vertices alternate between 62% and 25% of the radius, 36 degrees apart, starting
    // straight up at -π/2, which traces a five-pointed star.
    const double r = i % 2 == 0 ? radius * 0.62 : radius * 0.25;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    i == 0 ? star.moveTo(pt) : star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xD5, 0x00));
  p.drawPath(star);
  p.restore();
}

// A drawn head-and-shoulders silhouette: no one's photo.
void portrait(QPainter& p, QRectF box) {
  p.save();
  p.setPen(QPen(QColor(0x90, 0x9A, 0xA8), 2));
  p.setBrush(QColor(0xE4, 0xEA, 0xF2));
  p.drawRect(box);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x6E, 0x7B, 0x8E));
  const double cx = box.center().x();
  p.drawEllipse(QPointF(cx, box.top() + box.height() * 0.38), box.width() * 0.22, box.height() * 0.2);
  QPainterPath shoulders;
  shoulders.moveTo(box.left() + box.width() * 0.08, box.bottom());
  shoulders.cubicTo(box.left() + box.width() * 0.1, box.top() + box.height() * 0.62, box.right() - box.width() * 0.1,
                    box.top() + box.height() * 0.62, box.right() - box.width() * 0.08, box.bottom());
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  p.restore();
}

void qrCode(QPainter& p, QRectF box, unsigned seed) {
  p.save();
  p.fillRect(box, Qt::white);
  // A 25 x 25 grid with cells sized from the box width; cells are filled at random, so the block
  // carries no data, but a fixed seed always gives the same pattern.
  const int n = 25;
  const double cell = box.width() / n;
  std::mt19937 rng(seed);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (rng() % 2) p.drawRect(QRectF(box.left() + x * cell, box.top() + y * cell, cell, cell));
  // Three 7 x 7 corner squares (top-left, top-right, bottom-left), each a black square, a white 5
  // x 5 and a black 3 x 3, drawn over the random cells.
  for (const QPointF corner : {box.topLeft(), QPointF(box.right() - 7 * cell, box.top()),
                               QPointF(box.left(), box.bottom() - 7 * cell)}) {
    p.setBrush(Qt::black);
    p.drawRect(QRectF(corner, QSizeF(7 * cell, 7 * cell)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(corner + QPointF(cell, cell), QSizeF(5 * cell, 5 * cell)));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(corner + QPointF(2 * cell, 2 * cell), QSizeF(3 * cell, 3 * cell)));
  }
  p.restore();
}

void fingerprint(QPainter& p, QRectF box, const QString& caption) {
  p.save();
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  p.setPen(QPen(QColor(0x66, 0x66, 0x70), 1.6));
  const QPointF c = box.center();
  // Nine concentric ellipses, from 4% to 36% of the width and 4.5% to 40.5% of the height, stand
  // in for the ridges.
  for (int i = 1; i <= 9; ++i)
    p.drawEllipse(c, box.width() * 0.04 * i, box.height() * 0.045 * i);
  p.restore();
  // The caption is drawn after restore, just below the box; text sets its own font and pen.
  text(p, QRectF(box.left(), box.bottom() + 4, box.width(), 20), caption, 13, QColor(0x33, 0x33, 0x33),
       QFont::Normal, Qt::AlignHCenter | Qt::AlignTop, true);
}

void chip(QPainter& p, QRectF box) {
  p.save();
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, QColor(0xF2, 0xD2, 0x7A));
  g.setColorAt(1, QColor(0xB8, 0x8A, 0x2E));
  p.setPen(QPen(QColor(0x8A, 0x65, 0x1E), 2));
  p.setBrush(g);
  // A rounded gold pad with a cross through its centre and an inner rectangle of 40% by 44%, in
  // the look of a contact chip.
  p.drawRoundedRect(box, 10, 10);
  p.setPen(QPen(QColor(0x8A, 0x65, 0x1E), 2));
  p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
  p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
  p.drawRect(QRectF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.28, box.width() * 0.4,
                    box.height() * 0.44));
  p.restore();
}

void signature(QPainter& p, QRectF box) {
  p.save();
  p.setPen(QPen(QColor(0x1C, 0x2E, 0x8C), 2.5));
  QPainterPath s;
  s.moveTo(box.left(), box.center().y());
  // Six cubic segments, each a sixth of the width, pull up to the top and then down to the bottom,
  // which gives a looping stroke.
  for (int i = 1; i <= 6; ++i)
    s.cubicTo(box.left() + box.width() * (i - 0.7) / 6, box.top(), box.left() + box.width() * (i - 0.3) / 6,
              box.bottom(), box.left() + box.width() * i / 6, box.center().y());
  p.drawPath(s);
  p.restore();
}

void watermark(QPainter& p, QSizeF size) {
  p.save();
  // Rotates about the image centre. The text box is twice the width and centred on the origin, so
  // the rotated word is not clipped; an alpha of 46 of 255 keeps it faint.
  p.translate(size.width() / 2, size.height() / 2);
  p.rotate(-24);
  p.setFont(font(int(size.height() * 0.22), QFont::Black));
  p.setPen(QColor(0xD0, 0x20, 0x20, 46));
  p.drawText(QRectF(-size.width(), -size.height() / 2, 2 * size.width(), size.height()), Qt::AlignCenter,
             QStringLiteral("MẪU"));
  p.restore();
}

void cardShape(QPainter& p, QSizeF size, QColor from, QColor to) {
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  // Only the rounded shape is filled, so the corners of the transparent image stay transparent.
  p.drawRoundedRect(QRectF(QPointF(0, 0), size), 32, 32);
}

// The lines sit at fixed heights (22, 50, 80, 116); the italic subtitle line is drawn only when
// the subtitle is not empty.
void nationalHeader(QPainter& p, double left, double width, const QString& title, QColor titleColour,
                    const QString& subtitle) {
  text(p, QRectF(left, 22, width, 28), QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM"), 19, QColor(0x14, 0x14, 0x14),
       QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(left, 50, width, 24), QStringLiteral("Độc lập - Tự do - Hạnh phúc"), 17, QColor(0x14, 0x14, 0x14),
       QFont::DemiBold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(left, 80, width, 38), title, 30, titleColour, QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  if (!subtitle.isEmpty())
    text(p, QRectF(left, 116, width, 22), subtitle, 15, QColor(0x30, 0x30, 0x30), QFont::Normal,
         Qt::AlignHCenter | Qt::AlignVCenter, true);
}

// withChip selects the blue palette and adds the QR block; otherwise the card uses the green
// palette with no QR block.
void citizenFront(QPainter& p, bool withChip) {
  const QSizeF size(kCardW, kCardH);
  if (withChip)
    cardShape(p, size, QColor(0xE3, 0xF0, 0xF4), QColor(0xC4, 0xDD, 0xE6));
  else
    cardShape(p, size, QColor(0xEC, 0xF3, 0xE2), QColor(0xCD, 0xE3, 0xD2));
  guilloche(p, QRectF(0, 150, kCardW, 380), withChip ? QColor(0x9C, 0xC4, 0xD4, 120) : QColor(0xA6, 0xCC, 0x9E, 120),
            16, 9, withChip ? 0.0 : 1.3);
  emblem(p, QPointF(96, 82), 58);
  nationalHeader(p, 160, 440, QStringLiteral("CĂN CƯỚC CÔNG DÂN"), QColor(0xC8, 0x10, 0x18),
                 QStringLiteral("Citizen Identity Card"));
  if (withChip) qrCode(p, QRectF(636, 40, 150, 150), 7);
  portrait(p, QRectF(40, 166, 180, 228));
  text(p, QRectF(40, 400, 200, 20), QStringLiteral("Có giá trị đến:"), 13, QColor(0x33, 0x33, 0x33), QFont::Normal,
       Qt::AlignLeft | Qt::AlignTop, true);
  text(p, QRectF(40, 418, 200, 26), QStringLiteral("15/08/2032"), 18, QColor(0x10, 0x10, 0x10), QFont::DemiBold,
       Qt::AlignLeft | Qt::AlignTop);
  text(p, QRectF(250, 160, 520, 40), QStringLiteral("Số / No.:  ") + kNumber12, 28, QColor(0xC8, 0x10, 0x18), QFont::Bold);
  field(p, 250, 206, 560, QStringLiteral("Họ và tên / Full name:"), kName, 26);
  field(p, 250, 262, 300, QStringLiteral("Ngày sinh / Date of birth:"), kBirth, 20);
  field(p, 560, 262, 260, QStringLiteral("Giới tính / Sex:"), QStringLiteral("Nam"), 20);
  field(p, 250, 314, 560, QStringLiteral("Quốc tịch / Nationality:"), QStringLiteral("Việt Nam"), 20);
  field(p, 250, 366, 580, QStringLiteral("Quê quán / Place of origin:"),
        QStringLiteral("Xã Tân Phú, Đông Hưng, Thái Bình"), 19);
  field(p, 250, 418, 580, QStringLiteral("Nơi thường trú / Place of residence:"),
        QStringLiteral("25 Phố Huế, Hàng Bài, Hoàn Kiếm, Hà Nội"), 19);
}

void citizenBack(QPainter& p, bool withChip) {
  const QSizeF size(kCardW, kCardH);
  if (withChip)
    cardShape(p, size, QColor(0xE8, 0xF1, 0xF6), QColor(0xCF, 0xE2, 0xEC));
  else
    cardShape(p, size, QColor(0xEF, 0xF4, 0xE8), QColor(0xD6, 0xE6, 0xD8));
  guilloche(p, QRectF(0, 20, kCardW, 300), withChip ? QColor(0xA4, 0xC8, 0xD8, 110) : QColor(0xAE, 0xD0, 0xA8, 110), 12,
            8, 2.1);
  // The chip card has a chip at its top left; the other card gets bars in the same place.
  if (withChip) chip(p, QRectF(48, 48, 128, 100));
  else {
    // The older card carries a barcode where the chip card has its chip.
    p.save();
    // A fixed seed of 11 gives the same bars every run: widths of 2 to 5 px and gaps of 2 to 5 px,
    // until x reaches 300.
    std::mt19937 rng(11);
    double x = 44;
    while (x < 300) {
      const double w = 2 + rng() % 4;
      p.fillRect(QRectF(x, 52, w, 90), Qt::black);
      x += w + 2 + rng() % 4;
    }
    p.restore();
  }
  text(p, QRectF(220, 36, 300, 40), QStringLiteral("Đặc điểm nhân dạng:"), 17, QColor(0x22, 0x22, 0x22), QFont::DemiBold);
  text(p, QRectF(220, 70, 300, 40), QStringLiteral("Nốt ruồi cách 2cm trên đuôi mắt trái"), 16);
  text(p, QRectF(220, 128, 300, 28), QStringLiteral("Ngày, tháng, năm: 20/09/2021"), 16, QColor(0x22, 0x22, 0x22),
       QFont::DemiBold);
  text(p, QRectF(200, 164, 340, 60),
       QStringLiteral("CỤC TRƯỞNG CỤC CẢNH SÁT QUẢN LÝ HÀNH CHÍNH VỀ TRẬT TỰ XÃ HỘI"), 13, QColor(0x14, 0x14, 0x14),
       QFont::Bold, Qt::AlignHCenter | Qt::AlignTop);
  signature(p, QRectF(280, 226, 180, 40));
  text(p, QRectF(220, 270, 300, 28), QStringLiteral("Trần Văn Minh"), 17, QColor(0x14, 0x14, 0x14), QFont::Bold,
       Qt::AlignHCenter | Qt::AlignVCenter);
  fingerprint(p, QRectF(574, 60, 110, 150), QStringLiteral("Ngón trỏ trái"));
  fingerprint(p, QRectF(704, 60, 110, 150), QStringLiteral("Ngón trỏ phải"));
  if (withChip) {
    // The machine-readable zone of the chip card.
    p.fillRect(QRectF(0, 352, kCardW, 170), QColor(0xF8, 0xFA, 0xFB, 220));
    // A monospace font keeps the MRZ characters in even columns; Qt substitutes a font if this one
    // is missing.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(30);
    mono.setBold(true);
    p.setFont(mono);
    p.setPen(QColor(0x10, 0x10, 0x10));
    const QStringList mrz = {QStringLiteral("IDVNM0990123458001099012345<<1"),
                             QStringLiteral("9208157M3208155VNM<<<<<<<<<<<6"),
                             QStringLiteral("NGUYEN<<VAN<AN<<<<<<<<<<<<<<<")};
    // Three lines, 52 px apart, starting at y 362.
    for (int i = 0; i < mrz.size(); ++i)
      p.drawText(QRectF(40, 362 + i * 52, 780, 48), Qt::AlignLeft | Qt::AlignVCenter, mrz[i]);
  } else {
    text(p, QRectF(40, 380, 780, 120),
         QStringLiteral("Thẻ căn cước công dân là giấy tờ tùy thân của công dân Việt Nam, có giá trị chứng minh về "
                        "căn cước công dân để thực hiện các giao dịch trên lãnh thổ Việt Nam."),
         17, QColor(0x22, 0x22, 0x22), QFont::Normal, Qt::AlignLeft | Qt::AlignTop, true);
  }
}

void identityFront(QPainter& p) {
  const QSizeF size(kCardW, kCardH);
  cardShape(p, size, QColor(0xD9, 0xEE, 0xF7), QColor(0xA9, 0xD3, 0xE8));
  guilloche(p, QRectF(0, 0, kCardW, kCardH), QColor(0x7F, 0xB8, 0xD6, 90), 24, 12, 0.5);
  emblem(p, QPointF(120, 150), 78);
  text(p, QRectF(230, 24, 440, 28), QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM"), 19, QColor(0x14, 0x14, 0x14),
       QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(230, 52, 440, 24), QStringLiteral("Độc lập - Tự do - Hạnh phúc"), 17, QColor(0x14, 0x14, 0x14),
       QFont::DemiBold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(230, 86, 440, 40), QStringLiteral("GIẤY CHỨNG MINH NHÂN DÂN"), 28, QColor(0xC8, 0x10, 0x18),
       QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(300, 136, 440, 40), QStringLiteral("SỐ  ") + kNumber9, 32, QColor(0xC8, 0x10, 0x18), QFont::Bold);
  portrait(p, QRectF(50, 266, 160, 210));
  field(p, 250, 190, 560, QStringLiteral("Họ tên:"), kName, 26);
  field(p, 250, 250, 560, QStringLiteral("Sinh ngày:"), kBirth, 21);
  field(p, 250, 306, 560, QStringLiteral("Nguyên quán:"), QStringLiteral("Đông Hưng, Thái Bình"), 20);
  field(p, 250, 362, 580, QStringLiteral("Nơi ĐKHK thường trú:"),
        QStringLiteral("25 Phố Huế, Hàng Bài, Hoàn Kiếm, Hà Nội"), 19);
}

void identityBack(QPainter& p) {
  const QSizeF size(kCardW, kCardH);
  cardShape(p, size, QColor(0xF4, 0xEF, 0xDC), QColor(0xE6, 0xDB, 0xBC));
  guilloche(p, QRectF(0, 0, kCardW, kCardH), QColor(0xC9, 0xB4, 0x7C, 80), 20, 10, 2.7);
  text(p, QRectF(40, 36, 400, 28), QStringLiteral("Dân tộc: Kinh"), 19, QColor(0x14, 0x14, 0x14), QFont::DemiBold);
  text(p, QRectF(40, 70, 400, 28), QStringLiteral("Tôn giáo: Không"), 19, QColor(0x14, 0x14, 0x14), QFont::DemiBold);
  text(p, QRectF(40, 112, 400, 28), QStringLiteral("DẤU VẾT RIÊNG VÀ DỊ HÌNH"), 17, QColor(0x14, 0x14, 0x14), QFont::Bold);
  text(p, QRectF(40, 142, 400, 28), QStringLiteral("Sẹo chấm cách 1cm dưới mép phải"), 16);
  fingerprint(p, QRectF(40, 212, 120, 160), QStringLiteral("Ngón trỏ trái"));
  fingerprint(p, QRectF(180, 212, 120, 160), QStringLiteral("Ngón trỏ phải"));
  text(p, QRectF(360, 226, 460, 28), QStringLiteral("Ngày 12 tháng 03 năm 2010"), 18, QColor(0x14, 0x14, 0x14),
       QFont::DemiBold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(360, 258, 460, 28), QStringLiteral("GIÁM ĐỐC CÔNG AN TP. HÀ NỘI"), 17, QColor(0x14, 0x14, 0x14),
       QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  emblem(p, QPointF(520, 350), 52);
  signature(p, QRectF(600, 320, 170, 50));
  text(p, QRectF(360, 410, 460, 28), QStringLiteral("Lê Quang Huy"), 18, QColor(0x14, 0x14, 0x14), QFont::Bold,
       Qt::AlignHCenter | Qt::AlignVCenter);
}

// The passport page has its own 880 x 625 size and is drawn on its own image, with its watermark
// added here rather than in drawCard.
QImage passportPage() {
  QImage image(880, 625, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  cardShape(p, image.size(), QColor(0xF6, 0xEE, 0xF0), QColor(0xE4, 0xD3, 0xDA));
  guilloche(p, QRectF(0, 0, 880, 440), QColor(0xC4, 0x9A, 0xAE, 90), 20, 10, 0.9);
  text(p, QRectF(40, 20, 800, 30), QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM / SOCIALIST REPUBLIC OF VIET NAM"),
       16, QColor(0x14, 0x14, 0x14), QFont::Bold, Qt::AlignHCenter | Qt::AlignVCenter);
  text(p, QRectF(40, 52, 800, 34), QStringLiteral("HỘ CHIẾU / PASSPORT"), 26, QColor(0x8C, 0x1C, 0x3C), QFont::Bold,
       Qt::AlignHCenter | Qt::AlignVCenter);
  portrait(p, QRectF(40, 110, 200, 260));
  field(p, 270, 104, 300, QStringLiteral("Loại / Type:"), QStringLiteral("P"), 20);
  field(p, 450, 104, 300, QStringLiteral("Số hộ chiếu / Passport No.:"), QStringLiteral("C1234567"), 20);
  field(p, 270, 160, 580, QStringLiteral("Họ và tên / Full name:"), kName, 24);
  field(p, 270, 220, 300, QStringLiteral("Ngày sinh / Date of birth:"), kBirth, 20);
  field(p, 560, 220, 300, QStringLiteral("Giới tính / Sex:"), QStringLiteral("Nam / M"), 20);
  field(p, 270, 276, 300, QStringLiteral("Ngày cấp / Date of issue:"), QStringLiteral("10/05/2022"), 20);
  field(p, 560, 276, 300, QStringLiteral("Có giá trị đến / Date of expiry:"), QStringLiteral("10/05/2032"), 20);
  field(p, 270, 332, 580, QStringLiteral("Nơi cấp / Place of issue:"), QStringLiteral("Cục Quản lý xuất nhập cảnh"), 20);
  // A light band holds the two MRZ lines from y 440 down.
  p.fillRect(QRectF(0, 440, 880, 170), QColor(0xFB, 0xF8, 0xF9, 230));
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(30);
  mono.setBold(true);
  p.setFont(mono);
  p.setPen(QColor(0x10, 0x10, 0x10));
  p.drawText(QRectF(30, 460, 820, 56), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("P<VNMNGUYEN<<VAN<AN<<<<<<<<<<<<<<<<<<<<<<"));
  p.drawText(QRectF(30, 522, 820, 56), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("C1234567<4VNM9208157M3205104001099012345<<58"));
  watermark(p, image.size());
  return image;
}

// A wooden desk, a little uneven so it is not one flat colour.
void desk(QPainter& p, QSize size) {
  // A diagonal brown gradient, then 40 faint grain lines that wave by up to 6 px, so the desk is
  // not one flat colour.
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(0x8A, 0x66, 0x46));
  g.setColorAt(1, QColor(0x6E, 0x50, 0x36));
  p.fillRect(QRect(QPoint(0, 0), size), g);
  p.save();
  p.setPen(QPen(QColor(0x5C, 0x42, 0x2C, 90), 3));
  for (int i = 0; i < 40; ++i) {
    const double y = size.height() * (i + 0.5) / 40.0;
    QPainterPath grain;
    grain.moveTo(0, y);
    for (int x = 0; x <= size.width(); x += 20) grain.lineTo(x, y + 6 * std::sin(x / 90.0 + i));
    p.drawPath(grain);
  }
  p.restore();
}

void finger(QPainter& p, QRectF card) {
  p.save();
  // The origin is placed under the card's left quarter and rotated -28 degrees, so the finger,
  // drawn upward from there, crosses the card's lower edge.
  p.translate(card.left() + card.width() * 0.26, card.bottom() + card.height() * 0.1);
  p.rotate(-28);
  const double w = card.height() * 0.32;
  const double h = card.height() * 0.95;
  QLinearGradient g(-w / 2, 0, w / 2, 0);
  g.setColorAt(0, QColor(0xC6, 0x8E, 0x6E));
  g.setColorAt(0.5, QColor(0xE8, 0xB8, 0x98));
  g.setColorAt(1, QColor(0xC0, 0x86, 0x66));
  p.setPen(QPen(QColor(0x9A, 0x66, 0x4C), 2));
  p.setBrush(g);
  // The finger's width is 32% of the card height; it extends 0.4 card heights below the origin,
  // and a paler rounded nail is drawn near its tip.
  p.drawRoundedRect(QRectF(-w / 2, -h, w, h + card.height() * 0.4), w / 2, w / 2);
  p.setBrush(QColor(0xF3, 0xD6, 0xC8));
  p.drawRoundedRect(QRectF(-w * 0.32, -h + w * 0.12, w * 0.64, w * 0.7), w * 0.25, w * 0.25);
  p.restore();
}

void glare(QPainter& p, QRectF card) {
  // Centred at 38% across and 55% down the card, with a radius of 55% of the card height. The
  // ellipse is 1.3 times wider than tall and fades from white to transparent at its edge.
  const QPointF centre(card.left() + card.width() * 0.38, card.top() + card.height() * 0.55);
  const double radius = card.height() * 0.55;
  QRadialGradient g(centre, radius);
  g.setColorAt(0, QColor(255, 255, 255, 255));
  g.setColorAt(0.35, QColor(255, 255, 250, 240));
  g.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius * 1.3, radius);
}

QRectF fraction(const QRectF& r, const demo_models::FrameRect& f) {
  // Maps fractions in 0..1 into r. For example, r = (10, 20, 100 x 50) with left 0.1 and width 0.5
  // gives x 20 and width 50.
  return QRectF(r.left() + f.left * r.width(), r.top() + f.top * r.height(), f.width * r.width(), f.height * r.height());
}

// fromRgbF takes components in 0..1, the same range the marker colours use.
QColor toQColor(demo_models::MarkerColour c) { return QColor::fromRgbF(c.r, c.g, c.b); }

}  // namespace

std::vector<ekyc_sdk::CardValidationClass> modelClasses() {
  std::vector<C> classes;
  // Lists the classes in index order, from 0 to kCardClasses - 1.
  for (std::size_t i = 0; i < demo_models::kCardClasses; ++i) classes.push_back(*ekyc_sdk::cardClassFromIndex(i));
  return classes;
}

CardPicture cardPicture(ekyc_sdk::CardValidationClass cardClass) {
  // The class name is searched for substrings that decide kind, face and fault.
  const std::string n(ekyc_sdk::name(cardClass));
  CardPicture p{cardClass};
  auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
  // These two classes show no card: the scene has the desk and, for a non-zero index, the marker.
  if (cardClass == C::invalid_background || cardClass == C::invalid_SIDE) {
    p.hasCard = false;
    return p;
  }
  // The passport keeps the default face and fault of CardPicture.
  if (cardClass == C::valid_PASSPORT) {
    p.kind = CardKind::Passport;
    return p;
  }
  // Checked in order: CMND first, then CCCD, and anything else is the chip card; a name containing
  // CCCD and back gives Cccd and Back.
  p.kind = has("CMND") ? CardKind::Cmnd : has("CCCD") ? CardKind::Cccd : CardKind::Chip;
  p.face = has("back") ? CardFace::Back : CardFace::Front;
  // The first matching substring wins, and a name with none of them has no fault.
  p.fault = has("hand_cover") ? CardFault::Finger
            : has("spotlight") ? CardFault::Glare
            : has("cut_edge")  ? CardFault::CutEdge
                               : CardFault::None;
  return p;
}

QImage drawCard(CardKind kind, CardFace face) {
  // The passport has one page, so the face is ignored.
  if (kind == CardKind::Passport) return passportPage();
  QImage image(kCardW, kCardH, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  switch (kind) {
    case CardKind::Chip: face == CardFace::Front ? citizenFront(p, true) : citizenBack(p, true); break;
    case CardKind::Cccd: face == CardFace::Front ? citizenFront(p, false) : citizenBack(p, false); break;
    case CardKind::Cmnd: face == CardFace::Front ? identityFront(p) : identityBack(p); break;
    // Already returned above; listed so the switch names every kind.
    case CardKind::Passport: break;
  }
  // Every card face gets the watermark.
  watermark(p, image.size());
  return image;
}

QRect windowInPicture(const SceneGeometry& g) {
  ekyc_sdk::SdkConfig config;
  config.screenSize = {g.screen.width(), g.screen.height()};
  config.maskView = {g.window.left(), g.window.top(), g.window.width(), g.window.height()};
  // The window is worked out with the SDK's own cropRect from the screen size and mask view, so it
  // matches the region the SDK crops out of the picture.
  const ekyc_sdk::PixelRect r = ekyc_sdk::ImageUtils::cropRect(g.picture.width(), g.picture.height(), config);
  return QRect(r.left, r.top, r.width, r.height);
}

QImage cardScene(ekyc_sdk::CardValidationClass cardClass, const SceneGeometry& geometry) {
  const CardPicture what = cardPicture(cardClass);
  // RGB32 has no alpha; the desk then covers the whole picture.
  QImage scene(geometry.picture, QImage::Format_RGB32);
  QPainter p(&scene);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  desk(p, geometry.picture);
  const QRectF window = windowInPicture(geometry);
  if (what.hasCard) {
    const QImage card = drawCard(what.kind, what.face);
    // The card held inside the frame at its own proportions, a little smaller.
    QSizeF size = QSizeF(card.size()).scaled(window.size() * 0.96, Qt::KeepAspectRatio);
    QRectF place(window.center() - QPointF(size.width() / 2, size.height() / 2), size);
    // The card is normally centred, with its left edge about 2% of the window width inside; moving
    // it 34% left puts that edge about 32% outside, so the card is cut off.
    if (what.fault == CardFault::CutEdge) place.translate(-window.width() * 0.34, 0);
    // A soft shadow under the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow is offset by (6, 8) and drawn before the card, so the card covers all but its
    // lower-right fringe.
    p.drawRoundedRect(place.translated(6, 8), size.height() * 0.06, size.height() * 0.06);
    p.drawImage(place, card);
    // Faults are painted after the card so they lie on top of it.
    if (what.fault == CardFault::Finger) finger(p, place);
    if (what.fault == CardFault::Glare) glare(p, place);
  }
  const std::size_t index = std::size_t(cardClass);
  // Index 0 gets no marker. For the other classes, the marker colour for index i is the colour the
  // classifier's row i measures its distance to.
  if (index > 0 && index < demo_models::kCardClasses) {
    const QRectF marker = fraction(window, demo_models::kMarkerDrawn);
    // A white outline at least 2 px wide, 1.2% of the window height on larger windows.
    p.setPen(QPen(Qt::white, std::max(2.0, window.height() * 0.012)));
    p.setBrush(toQColor(demo_models::markerColour(index)));
    p.drawRoundedRect(marker, marker.height() * 0.12, marker.height() * 0.12);
  }
  return scene;
}

}  // namespace ekyc::demo
