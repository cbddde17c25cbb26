// ekyc-fee-schedule --out FILE: draws the bank's price list of special
// account numbers as a PNG, in Vietnamese, with the same length groups, fee
// ranges and examples as the fee table page.  The picture ships with the
// module; scripts/make_fee_schedule.sh redraws it.
#include <QCommandLineParser>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <vector>

#include "ui/fonts.h"

namespace {

// The picture's fixed width in pixels; only its height is computed, by measuring everything with
// draw before any pixel is painted.
constexpr int kWidth = 720;
// Used as the left, right and top margin; draw also ends its height so the bottom margin comes out
// to the same value.
constexpr int kMargin = 24;
const QColor kGreen(0x2E, 0x7D, 0x32);     // white on it reads at 5:1
const QColor kGreenPale(0xC8, 0xE6, 0xC9);
const QColor kText(0x26, 0x32, 0x38);
const QColor kGrey(0x61, 0x61, 0x61);
const QColor kLine(0xCF, 0xD8, 0xDC);
const QColor kStripe(0xF5, 0xF5, 0xF5);

// One row of a length group; kind may hold a newline to put its example on a second line, and a
// fee equal to "Miễn phí" is drawn in green on a pale pill.
struct Line {
  QString kind;  // the sort of number
  QString fee;   // its fee
};

// A band of rows that share one length cell; that cell is as tall as all of the band's rows
// together.
struct Group {
  QString length;
  std::vector<Line> lines;
};

// The price list: the ranges of the fee table page, split by sort of number.
const std::vector<Group> kGroups = {
    {QStringLiteral("3 - 6 ký tự"),
     {{QStringLiteral("Số ngắn, số lặp\nVí dụ: 668, 7779, 88688"), QStringLiteral("50 - 300 triệu")}}},
    {QStringLiteral("7 - 9 ký tự"),
     {{QStringLiteral("Số ngày sinh (ngày, tháng, năm)\nVí dụ: 12121996"), QStringLiteral("Miễn phí")},
      {QStringLiteral("Số lặp, số tiến, số gánh\nVí dụ: 2828282, 666555666"), QStringLiteral("12 - 300 triệu")}}},
    {QStringLiteral("10 - 12 ký tự"),
     {{QStringLiteral("Số điện thoại của khách hàng\nVí dụ: 0908080866"), QStringLiteral("Miễn phí")},
      {QStringLiteral("Số đẹp khác\nVí dụ: 28282828282, 996666666688"), QStringLiteral("Đến 180 triệu")}}},
    {QStringLiteral("13 - 15 ký tự"),
     {{QStringLiteral("Số dài theo ý thích\nVí dụ: 3333888333888, 999999123456789"), QStringLiteral("0 - 120 triệu")}}},
};

// Drawn below the table as a bulleted list, each note wrapped to the inner width less the room
// kept for the bullet.
const QStringList kNotes = {
    QStringLiteral("Phí đăng ký đã bao gồm VAT và chỉ thu một lần khi mở tài khoản trực tuyến."),
    QStringLiteral("Phí của từng số cụ thể hiện ra khi tìm kiếm; phí tại quầy được ghi bên dưới, gạch ngang."),
    QStringLiteral("Mỗi khách hàng được tặng 1 số tài khoản như ý: số ngày sinh hoặc số điện thoại."),
    QStringLiteral("Biểu phí có thể thay đổi theo từng thời kỳ."),
};

// The size is set in pixels rather than points, so the measured heights match the pixels of the
// image.
QFont font(int pixelSize, QFont::Weight weight) {
  QFont f(QStringLiteral("svn_gilroy"));
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  return f;
}

// Height of text wrapped to width.
int heightOf(const QFont& f, const QString& text, int width) {
  // The 100000 height only keeps the box from limiting the text, so the width alone decides where
  // the text wraps and how tall it gets.
  return QFontMetrics(f).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

// Draws the picture; with painter == nullptr only measures.  Returns the height.
int draw(QPainter* p) {
  // 720 - 2 * 24 = 672 pixels between the margins.
  const int inner = kWidth - 2 * kMargin;
  const QFont title = font(34, QFont::Bold);
  const QFont subtitle = font(22, QFont::Normal);
  const QFont head = font(24, QFont::DemiBold);
  const QFont body = font(23, QFont::Normal);
  const QFont bodyStrong = font(24, QFont::DemiBold);
  const QFont note = font(22, QFont::Normal);
  // col1 takes what is left: 672 - 172 - 190 = 310, which is why it is declared after the other
  // two.
  const int col0 = 172, col2 = 190, col1 = inner - col0 - col2;
  const int pad = 12;
  int y = kMargin;

  // Does nothing in the measuring pass, so both passes run the same y arithmetic and end at the
  // same height.
  auto text = [&](const QRect& r, const QFont& f, const QColor& c, int flags, const QString& t) {
    if (!p) return;
    p->setFont(f);
    p->setPen(c);
    p->drawText(r, flags | Qt::TextWordWrap, t);
  };

  // Title band.
  const QString titleText = QStringLiteral("BIỂU PHÍ ĐĂNG KÝ TÀI KHOẢN SỐ ĐẸP");
  const QString subtitleText = QStringLiteral("Áp dụng cho khách hàng cá nhân mở tài khoản trực tuyến");
  const int titleH = heightOf(title, titleText, inner);
  const int subtitleH = heightOf(subtitle, subtitleText, inner);
  text(QRect(kMargin, y, inner, titleH), title, kGreen, Qt::AlignHCenter, titleText);
  y += titleH + 10;
  text(QRect(kMargin, y, inner, subtitleH), subtitle, kGrey, Qt::AlignHCenter, subtitleText);
  y += subtitleH + 24;

  // Table head.
  const int headH = heightOf(head, QStringLiteral("Phí đăng ký (VND)"), col2 - 2 * pad) + 2 * pad;
  if (p) {
    QPainterPath path;
    // The band is rounded on all corners and made 20 pixels taller, then its bottom 20 pixels are
    // painted flat, leaving only the top corners round; the overhang lies under the first group
    // band, which is filled over it afterwards.
    path.addRoundedRect(QRectF(kMargin, y, inner, headH + 20), 14, 14);
    p->fillPath(path, kGreen);
    p->fillRect(QRect(kMargin, y + headH, inner, 20), kGreen);
  }
  text(QRect(kMargin + pad, y + pad, col0 - 2 * pad, headH - 2 * pad), head, Qt::white, Qt::AlignCenter,
       QStringLiteral("Độ dài số"));
  text(QRect(kMargin + col0 + pad, y + pad, col1 - 2 * pad, headH - 2 * pad), head, Qt::white, Qt::AlignCenter,
       QStringLiteral("Loại số"));
  text(QRect(kMargin + col0 + col1 + pad, y + pad, col2 - 2 * pad, headH - 2 * pad), head, Qt::white,
       Qt::AlignCenter, QStringLiteral("Phí đăng ký (VND)"));
  y += headH;
  // The vertical rules start here, below the green head.
  const int tableTop = y;

  // Rows: one band per length group, one line per sort of number.
  for (size_t g = 0; g < kGroups.size(); ++g) {
    const Group& group = kGroups[g];
    std::vector<int> lineHeights;
    int groupH = 0;
    for (const Line& line : group.lines) {
      // A row is as tall as the taller of its wrapped kind and fee texts, plus padding on both
      // sides; the heights are kept so the band can be filled before any row is drawn.
      const int h = std::max(heightOf(body, line.kind, col1 - 2 * pad), heightOf(bodyStrong, line.fee, col2 - 2 * pad)) +
                    2 * pad;
      lineHeights.push_back(h);
      groupH += h;
    }
    // Bands alternate between white for even groups and the pale stripe for odd ones.
    if (p) p->fillRect(QRect(kMargin, y, inner, groupH), g % 2 == 0 ? Qt::white : kStripe);
    // The length cell spans the whole band and is centred in it, however many rows the band has.
    text(QRect(kMargin + pad, y, col0 - 2 * pad, groupH), bodyStrong, kText, Qt::AlignCenter, group.length);
    int ly = y;
    for (size_t i = 0; i < group.lines.size(); ++i) {
      const Line& line = group.lines[i];
      const int h = lineHeights[i];
      text(QRect(kMargin + col0 + pad, ly + pad, col1 - 2 * pad, h - 2 * pad), body, kText,
           Qt::AlignLeft | Qt::AlignVCenter, line.kind);
      // Only this exact wording marks a free row; any other fee text is drawn plainly.
      const bool free = line.fee == QStringLiteral("Miễn phí");
      if (free && p) {
        QPainterPath pill;
        const QFontMetrics fm(bodyStrong);
        const int w = fm.horizontalAdvance(line.fee) + 32;
        // A 44-pixel-tall pill with a 22-pixel radius has fully round ends; it is 32 pixels wider
        // than the text, centred in the fee column and on the row, and painted before the text so
        // the text sits on it.
        pill.addRoundedRect(QRectF(kMargin + col0 + col1 + (col2 - w) / 2.0, ly + h / 2.0 - 22, w, 44), 22, 22);
        p->fillPath(pill, kGreenPale);
      }
      text(QRect(kMargin + col0 + col1 + pad, ly + pad, col2 - 2 * pad, h - 2 * pad), bodyStrong,
           free ? kGreen : kText, Qt::AlignCenter, line.fee);
      // Rules between rows start at the length column's edge, so the length cell stays whole; the
      // last row gets the full-width group rule instead.
      if (p && i + 1 < group.lines.size()) {
        p->setPen(QPen(kLine, 2));
        p->drawLine(kMargin + col0, ly + h, kMargin + inner, ly + h);
      }
      ly += h;
    }
    y += groupH;
    if (p) {
      p->setPen(QPen(kLine, 2));
      // Every group, the last one included, ends in a full-width rule, which also closes the
      // bottom of the table.
      p->drawLine(kMargin, y, kMargin + inner, y);
    }
  }
  if (p) {
    p->setPen(QPen(kLine, 2));
    // The vertical rules are drawn after every band is filled, so no fill covers them.
    p->drawLine(kMargin + col0, tableTop, kMargin + col0, y);
    p->drawLine(kMargin + col0 + col1, tableTop, kMargin + col0 + col1, y);
    p->drawLine(kMargin, tableTop, kMargin, y);
    p->drawLine(kMargin + inner, tableTop, kMargin + inner, y);
  }
  y += 24;

  // Notes.
  const QString notesTitle = QStringLiteral("Lưu ý");
  const int notesTitleH = heightOf(head, notesTitle, inner);
  text(QRect(kMargin, y, inner, notesTitleH), head, kGreen, Qt::AlignLeft, notesTitle);
  y += notesTitleH + 12;
  for (const QString& n : kNotes) {
    const int h = heightOf(note, n, inner - 28);
    if (p) {
      p->setPen(Qt::NoPen);
      p->setBrush(kGreen);
      // The bullet sits 15 pixels below the note's top so it lines up with the first text line.
      p->drawEllipse(QPointF(kMargin + 8, y + 15), 5, 5);
    }
    text(QRect(kMargin + 28, y, inner - 28, h), note, kGrey, Qt::AlignLeft, n);
    y += h + 10;
  }
  // The loop added a 10-pixel gap after the last note; taking it back and adding kMargin gives a
  // bottom margin equal to the top one.
  return y + kMargin - 10;
}

}  // namespace

int main(int argc, char** argv) {
  // Chosen only when the caller set no platform, and it has to be set before QGuiApplication is
  // built so the tool runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Draws the fee schedule picture of the fee table page"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("PNG file to write"), QStringLiteral("file"),
                    QStringLiteral("img_bieuphi.png")});
  parser.process(app);
  // The fonts have to be installed before any measuring, or the heights would be taken with
  // another font.
  if (!ekyc::ui::installFonts()) {
    QTextStream(stderr) << "the Inter fonts are missing (./run setup installs them)\n";
    return 1;
  }
  // The first pass only measures, so the image can be given exactly the height the second pass
  // will fill.
  const int height = draw(nullptr);
  // The image is filled white first, since draw paints no background behind the title, the notes
  // or the even bands.
  QImage image(kWidth, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(&p);
  }
  const QString out = parser.value(QStringLiteral("out"));
  if (!image.save(out)) {
    QTextStream(stderr) << "cannot write " << out << "\n";
    return 1;
  }
  QTextStream(stdout) << out << " " << image.width() << "x" << image.height() << "\n";
  return 0;
}
