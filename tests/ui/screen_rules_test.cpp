// Rules every page follows, on the real pages and elements: digit-only fields
// take digits only; Tab and Return move through step one; keys stop under the
// loading overlay; dialog actions keep their order at any width; the code
// boxes fit a 320-point screen; texts follow the system's text size; text
// colours reach 4.5:1; the hotline number stays on one line.
#include <QColor>
#include <QQmlEngine>
#include <QTest>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/dialogs.h"
#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "test_services.h"
#include "ui/digits_validator.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Field wrappers on the pages keep their editable part in a child named "input"; a null field
// gives null.
QQuickItem* inputOf(QQuickItem* field) { return field ? field->findChild<QQuickItem*>(QStringLiteral("input")) : nullptr; }

// maximum 0 means no limit, as the "12a34" row keeps all four digits. The cursor is moved to the
// count of digits kept before it: in "12a34" with the cursor at 3, two digits precede it, so it
// ends at 2. Pasted text longer than the maximum is cut from the end, but a digit typed into the
// middle of a full field is refused outright. Only 0–9 count, so other scripts' digits leave an
// empty, acceptable text.
TEST(DigitsValidator, KeepsDigitsOnlyUpToTheMaximum) {
  const struct {
    const char* name;
    const char* input;
    int cursor;
    int maximum;
    const char* kept;  // nullptr: refused
    int cursorAfter;
  } cases[] = {
      {"letters and signs typed", "09ab+*#", 7, 10, "09", 2},
      {"pasted with blanks", "0912 345 678", 12, 10, "0912345678", 10},
      {"pasted longer than the field, cut", "12345678", 8, 6, "123456", 6},
      {"typed past the end of a full field", "1234567", 7, 6, "123456", 6},
      {"typed into the middle of a full field", "1239456", 4, 6, nullptr, 0},
      {"a letter in the middle keeps the cursor among the digits", "12a34", 3, 0, "1234", 2},
      {"other scripts' digits are not 0-9", "١٢٣", 3, 0, "", 0},
  };
  for (const auto& c : cases) {
    ui::DigitsValidator v;
    v.setMaximum(c.maximum);
    QString text = QString::fromUtf8(c.input);
    int pos = c.cursor;
    // validate may rewrite text and pos in place; both are compared afterwards.
    const auto state = v.validate(text, pos);
    if (!c.kept) {
      EXPECT_EQ(state, QValidator::Invalid) << c.name;
      continue;
    }
    EXPECT_EQ(state, QValidator::Acceptable) << c.name;
    EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.name;
    EXPECT_EQ(pos, c.cursorAfter) << c.name;
  }
}

// What a hardware keyboard typed into each digit field, and what it holds.
struct TypedCase {
  const char* name;
  const char* field;  // objectName on step one, or "otp"
  const char* typed;
  const char* stored;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class DigitFieldTest : public PageTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(DigitFieldTest, HardwareKeysPutOnlyDigitsIn) {
  const TypedCase c = GetParam();
  const QString typed = QString::fromUtf8(c.typed);
  if (QLatin1String(c.field) == QLatin1String("otp")) {
    reachOtpPage(QStringLiteral("0912345671"));
    tapItem(QStringLiteral("otpEntry"));
    typeText(window(), typed);
    // Letters never reach the stored code: "1a2b3c" leaves "123".
    EXPECT_EQ(services().states().get<EKycOTPNotifier>().otp(), QString::fromUtf8(c.stored));
    // Six keys with letters among them are no complete code.
    EXPECT_FALSE(need(QStringLiteral("confirmButton"))->property("isEnabled").toBool());
    return;
  }
  openStepOne();
  tap(window(), inputOf(need(QString::fromUtf8(c.field))));
  typeText(window(), typed);
  const auto& stepOne = services().states().get<EKycStepOneNotifier>();
  // The value is checked both in the notifier and in the field's visible text, so state and screen
  // cannot disagree unnoticed.
  const QString stored = QLatin1String(c.field) == QLatin1String("phoneField") ? stepOne.phoneNumber() : stepOne.idNumber();
  EXPECT_EQ(stored, QString::fromUtf8(c.stored));
  EXPECT_EQ(inputOf(need(QString::fromUtf8(c.field)))->property("text").toString(), QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Keys, DigitFieldTest,
                         ::testing::Values(TypedCase{"phone", "phoneField", "09ab+*#", "09"},
                                           TypedCase{"id", "idField", "12ab", "12"},
                                           TypedCase{"otp", "otp", "1a2b3c", "123"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab and Backtab move focus between the two fields, Return in the phone field moves on to the id,
// and Return in a complete id submits.
TEST_F(PageTest, TabAndReturnMoveFromPhoneToIdAndReturnSubmits) {
  openStepOne();
  tap(window(), inputOf(need(QStringLiteral("phoneField"))));
  typeText(window(), QStringLiteral("0912345671"));
  QTest::keyClick(window(), Qt::Key_Tab);
  settle();
  EXPECT_TRUE(inputOf(need(QStringLiteral("idField")))->hasActiveFocus());
  QTest::keyClick(window(), Qt::Key_Backtab);
  settle();
  EXPECT_TRUE(inputOf(need(QStringLiteral("phoneField")))->hasActiveFocus());
  QTest::keyClick(window(), Qt::Key_Return);
  settle();
  EXPECT_TRUE(inputOf(need(QStringLiteral("idField")))->hasActiveFocus());
  typeText(window(), QStringLiteral("012345678901"));
  QTest::keyClick(window(), Qt::Key_Return);
  // Submitting changes the page only after the flow has run, so the test waits for the OTP page
  // instead of only settling; exactly one register request must have gone out.
  ASSERT_TRUE(waitUntil([&] { return topUrl().endsWith(QLatin1String("EKycOtp.qml")); }));
  EXPECT_EQ(requestsTo("register"), 1);
}

TEST_F(PageTest, ReturnInAnIncompleteIdShowsItsErrorAndKeepsTheKeyboardThere) {
  openStepOne();
  tap(window(), inputOf(need(QStringLiteral("phoneField"))));
  typeText(window(), QStringLiteral("0912345671"));
  QTest::keyClick(window(), Qt::Key_Tab);
  typeText(window(), QStringLiteral("1234"));
  // Four digits is an incomplete id: Return shows the field's error child, focus stays in the
  // field and no register request is made.
  QTest::keyClick(window(), Qt::Key_Return);
  settle();
  QQuickItem* error = need(QStringLiteral("idField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_TRUE(inputOf(need(QStringLiteral("idField")))->hasActiveFocus());
  EXPECT_EQ(requestsTo("register"), 0);
}

TEST_F(PageTest, KeysDoNothingUnderTheLoadingOverlay) {
  openStepOne();
  tap(window(), inputOf(need(QStringLiteral("idField"))));
  typeText(window(), QStringLiteral("12"));
  app_->overlay()->show();
  settle();
  typeText(window(), QStringLiteral("34"));
  // Under the overlay "34", Backspace and Tab are all dropped: without the block Backspace would
  // have removed the 2 and Tab would have moved focus.
  QTest::keyClick(window(), Qt::Key_Backspace);
  QTest::keyClick(window(), Qt::Key_Tab);
  settle();
  auto& stepOne = services().states().get<EKycStepOneNotifier>();
  EXPECT_EQ(stepOne.idNumber(), QStringLiteral("12"));
  app_->overlay()->hide();
  settle();
  // The field kept the keyboard: typing goes on where it stopped.
  typeText(window(), QStringLiteral("5"));
  // "125" shows that focus never left the id field while the overlay was up.
  EXPECT_EQ(stepOne.idNumber(), QStringLiteral("125"));
}

// A dialog's actions read in the order given: left to right on one row, or
// top to bottom when stacked.
struct OrderCase {
  const char* name;
  int width;
  const char* first;
  const char* second;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DialogOrderTest : public PageTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DialogOrderTest, ActionsKeepTheirOrder) {
  const OrderCase c = GetParam();
  // Both widths share one height, so only the width decides whether the actions fit on one row.
  root_->window().resize(QSize(c.width, 844));
  openStepOne();
  Alerts::show({QStringLiteral("order"), QStringLiteral("Thông báo"), {QStringLiteral("Nội dung")},
                {{QString::fromUtf8(c.first), {}}, {QString::fromUtf8(c.second), {}}}});
  settle();
  // Each action's position is the scene point of its top-left corner; a one-point square is enough
  // for that.
  const QRectF a = need(QStringLiteral("order_action_0"))->mapRectToScene(QRectF(0, 0, 1, 1));
  const QRectF b = need(QStringLiteral("order_action_1"))->mapRectToScene(QRectF(0, 0, 1, 1));
  // Row or stack is the layout's choice; either passes as long as the first action comes first.
  if (qAbs(a.y() - b.y()) < 1) {
    EXPECT_LT(a.x(), b.x()) << "same row";
  } else {
    EXPECT_LT(a.y(), b.y()) << "stacked";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, DialogOrderTest,
    ::testing::Values(OrderCase{"shortWide", 430, "Có", "Không"}, OrderCase{"shortNarrow", 320, "Có", "Không"},
                      OrderCase{"longWide", 430, "Sử dụng SĐT mới", "Tiếp tục sử dụng SĐT cũ"},
                      OrderCase{"longNarrow", 320, "Sử dụng SĐT mới", "Tiếp tục sử dụng SĐT cũ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTest, CodeBoxesFitBetweenTheMarginsOfANarrowPhone) {
  root_->window().resize(QSize(320, 568));
  NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
  settle();
  for (int i = 0; i < 6; ++i) {
    // The box spans the item's width and a fixed height of 48; only its left and right edges are
    // checked, against 16-point margins on a 320-point screen (16 to 304).
    const QRectF box = need(QStringLiteral("otpBox_%1").arg(i))->mapRectToScene(QRectF(0, 0, 1, 1)).united(
        need(QStringLiteral("otpBox_%1").arg(i))->mapRectToScene(
            QRectF(0, 0, need(QStringLiteral("otpBox_%1").arg(i))->width(), 48)));
    EXPECT_GE(box.left(), 16) << i;
    EXPECT_LE(box.right(), 304) << i;
  }
}

TEST_F(PageTest, TextsFollowTheSystemTextSize) {
  openStepOne();
  QQuickItem* label = need(QStringLiteral("continueButton"))->findChild<QQuickItem*>(QStringLiteral("label"));
  const int normal = label->property("font").value<QFont>().pixelSize();
  app_->setFontScale(1.3);
  settle();
  // The expected size is rounded like the scaled one: a 16-pixel label at 1.3 gives 20.8, so 21.
  EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), qRound(normal * 1.3));
  // The button grows with its text rather than cutting it.
  EXPECT_GE(need(QStringLiteral("continueButton"))->height(), label->property("implicitHeight").toDouble());
}

// Contrast of text colours, WCAG 2: relative luminance of sRGB colours.
double luminance(const QColor& c) {
  // sRGB channel linearisation with the 0.03928 threshold, then luminance from the channel
  // weights; white gives 1 and black 0.
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter luminance goes on top, so the ratio runs from 1 to 21 whichever argument comes
  // first; white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A translucent colour over an opaque one.
QColor over(const QColor& top, const QColor& under) {
  // Each channel is mixed by the top colour's alpha and the result is opaque; the colour
  // underneath is taken as opaque. A half-transparent red over white gives (1, 0.5, 0.5).
  const double a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                          top.blueF() * a + under.blueF() * (1 - a));
}

TEST(Theme, TextColoursReachFourAndAHalfToOne) {
  testApp();
  TestServices scope(Platform::Other, testSettings());
  ui::UiServices app(*scope);
  ElementWindow w(QStringLiteral("import QtQuick\nimport Ekyc\nItem { property var t: Theme }"), {100, 100}, &app);
  ASSERT_TRUE(w.errors().isEmpty()) << w.errors().toStdString();
  // Theme is read through a property of a QML item, so the test sees the same object the pages
  // bind to.
  QObject* theme = w.root()->property("t").value<QObject*>();
  ASSERT_NE(theme, nullptr);
  auto colour = [&](const char* name) { return theme->property(name).value<QColor>(); };
  const QColor white(Qt::white);
  const struct {
    const char* name;
    QColor text;
    QColor background;
  } pairs[] = {
      {"secondary text on white", colour("greyDark"), white},
      {"hint in the field box", colour("hint"), colour("fieldFill")},
      {"error text on white", colour("error"), white},
      {"countdown on white", colour("countdown"), white},
      {"text in the field box", colour("textDark"), colour("fieldFill")},
      {"red notice over a white page", white, over(colour("noticeError"), white)},
      {"black notice over a white page", white, over(colour("noticePlain"), white)},
      // The host's theme colour here is the fallback green, 2.8:1 with white.
      {"link and title in the theme colour", colour("primaryText"), white},
      {"label of a filled button", white, colour("primaryText")},
  };
  for (const auto& p : pairs) EXPECT_GE(contrast(p.text, p.background), 4.5) << p.name;
  // Text on a fill picks white or the dark text colour, whichever reads.
  for (const char* fill : {"primary", "grey", "primaryText"}) {
    QVariant on;
    // textOn is called through the meta-object and returns a variant whose text form is turned
    // into a QColor before the ratio is taken.
    QMetaObject::invokeMethod(theme, "textOn", Q_RETURN_ARG(QVariant, on), Q_ARG(QVariant, colour(fill)));
    EXPECT_GE(contrast(QColor(on.toString()), colour(fill)), 4.5) << fill;
  }
}

TEST(Theme, ReadableShadeKeepsAColourThatReadsAndDarkensOneThatDoesNot) {
  const QColor dark("#2E7D32");  // 5.1:1 on white
  // A colour already at 4.5:1 or more comes back unchanged.
  EXPECT_EQ(ui::readableShade(dark, Qt::white), dark);
  const QColor light("#4CAF50");
  const QColor shade = ui::readableShade(light, Qt::white);
  EXPECT_GE(ui::contrastRatio(shade, Qt::white), 4.5);
  // The darkened colour must fall between 4.5:1 and 4.8:1 and keep its hue within 0.01, so
  // readableShade has to move towards the shade nearest the limit rather than to any darker
  // colour.
  EXPECT_LT(ui::contrastRatio(shade, Qt::white), 4.8) << "the nearest shade, not any dark one";
  EXPECT_NEAR(shade.hslHueF(), light.hslHueF(), 0.01);
}

TEST_F(PageTest, HotlineNumberNeverBreaksAcrossLines) {
  openStepOne();
  services().states().get<EKycOTPNotifier>().showExistingCustomerDialog();
  settle();
  const QString text = textOf(need(QStringLiteral("dialogText_1")));
  // A no-break space (U+00A0) between the two groups keeps the number on one line; the plain-space
  // form must be absent as well.
  EXPECT_TRUE(text.contains(QStringLiteral("1800\u00A06868"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("1800 6868")));
}

}  // namespace
}  // namespace ekyc::testing
