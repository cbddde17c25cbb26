// The shared elements in a window of their own: inputs, looks that carry
// meaning (error outline, counts, reached steps) and the taps they report.
#include <QColor>
#include <QTest>

#include <QFile>

#include "helpers/app_config.h"
#include "shell/routes.h"
#include "shell/state_registry.h"
#include "ui/dropdown_entry.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Each test gets its own services and UiServices and shows one element in a window of its own,
// with no page navigation.
class ElementsTest : public ::testing::Test {
protected:
  void SetUp() override {
    testApp();
    // scope_ is declared before app_, so app_, built from *scope_, is destroyed first.
    scope_ = std::make_unique<TestServices>(Platform::Other, testSettings());
    app_ = std::make_unique<ui::UiServices>(**scope_);
  }
  std::unique_ptr<ElementWindow> load(const QString& body, QSize size = {360, 640}) {
    // The body is placed inside a root Item of the given size; with the default size it becomes
    // "Item { width: 360; height: 640" followed by the body and "}".
    auto w = std::make_unique<ElementWindow>(
        QStringLiteral("import QtQuick\nimport Ekyc\nItem { width: %1; height: %2\n%3\n}")
            .arg(size.width())
            .arg(size.height())
            .arg(body),
        size, app_.get());
    // EXPECT, not ASSERT: QML errors are reported but the window is still returned and the test
    // goes on.
    EXPECT_TRUE(w->errors().isEmpty()) << w->errors().toStdString();
    return w;
  }
  std::unique_ptr<TestServices> scope_;
  std::unique_ptr<ui::UiServices> app_;
};

TEST_F(ElementsTest, PhoneFieldCountsRemainingDigitsAndStopsAtTen) {
  // initialText '0912' has 4 digits, so the counter shows 6 of 10 left; calls records every text
  // passed to textCallback.
  auto w = load(QStringLiteral(
      "EKycEditTextPhoneNumber { objectName: 'phone'; width: 300; initialText: '0912'\n"
      "  property var calls: []\n"
      "  onTextCallback: (t) => calls = calls.concat([t]) }"));
  QQuickItem* phone = w->find(QStringLiteral("phone"));
  ASSERT_NE(phone, nullptr);
  QQuickItem* count = w->find(QStringLiteral("count"));
  EXPECT_EQ(textOf(count), QStringLiteral("Còn lại 6/10 số"));

  tap(w->window(), w->find(QStringLiteral("input")));
  typeText(w->window(), QStringLiteral("345678"));
  EXPECT_EQ(textOf(count), QStringLiteral("Còn lại 0/10 số"));
  EXPECT_EQ(phone->property("text").toString(), QStringLiteral("0912345678"));

  // An eleventh digit is refused: text and counter stay as they were.
  typeText(w->window(), QStringLiteral("9"));
  EXPECT_EQ(phone->property("text").toString(), QStringLiteral("0912345678"));
  EXPECT_EQ(textOf(count), QStringLiteral("Còn lại 0/10 số"));
  const QStringList calls = phone->property("calls").toStringList();
  // Six callbacks, one for each of the six digits typed and accepted; none for the initial text or
  // the refused digit.
  ASSERT_EQ(calls.size(), 6);
  EXPECT_EQ(calls.last(), QStringLiteral("0912345678"));
}

TEST_F(ElementsTest, PhoneFieldKeepsShowingItsErrorWhileTyping) {
  // Unlike EKycEditText below, the phone field keeps its error shown after typing starts.
  auto w = load(QStringLiteral("EKycEditTextPhoneNumber { width: 300; errorText: 'Sai' }"));
  tap(w->window(), w->find(QStringLiteral("input")));
  typeText(w->window(), QStringLiteral("09"));
  EXPECT_TRUE(w->find(QStringLiteral("error"))->isVisible());
}

TEST_F(ElementsTest, EditTextHidesErrorOnTypingAndShowsSubTitle) {
  auto w = load(QStringLiteral(
      "EKycEditText { objectName: 'field'; width: 300; errorText: 'Số CMND không đúng định dạng'; subTitle: 'Gợi ý' }"));
  QQuickItem* error = w->find(QStringLiteral("error"));
  QQuickItem* subTitle = w->find(QStringLiteral("subTitle"));
  QQuickItem* box = w->find(QStringLiteral("box"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_FALSE(subTitle->isVisible());
  // Without focus and with an error the outline is red.
  EXPECT_EQ(box->property("border").value<QObject*>()->property("color").value<QColor>(), QColor("#DC3733"));

  tap(w->window(), w->find(QStringLiteral("input")));
  typeText(w->window(), QStringLiteral("1"));
  EXPECT_FALSE(error->isVisible());
  EXPECT_TRUE(subTitle->isVisible());
  // Moving focus to the window's content item leaves the field; with the error now hidden the
  // outline turns white.
  w->window()->contentItem()->forceActiveFocus();  // leave the field
  settle();
  EXPECT_EQ(box->property("border").value<QObject*>()->property("color").value<QColor>(), QColor(Qt::white));
}

TEST_F(ElementsTest, FieldOffersSelectAllAndCopyOnARightClick) {
  auto w = load(QStringLiteral("EKycEditText { objectName: 'field'; width: 300; initialText: '0912345678' }"));
  QQuickItem* input = w->find(QStringLiteral("input"));
  // The right click lands at the input's centre, mapped to scene coordinates.
  const QPointF centre = input->mapToScene(QPointF(input->width() / 2, input->height() / 2));
  QTest::mouseClick(w->window(), Qt::RightButton, {}, centre.toPoint());
  settle();
  QObject* menu = w->root()->findChild<QObject*>(QStringLiteral("editMenu"));
  ASSERT_NE(menu, nullptr);
  // The menu counts as open if either of these properties is true.
  EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
  QQuickItem* selectAll = w->root()->findChild<QQuickItem*>(QStringLiteral("menuSelectAll"));
  ASSERT_NE(selectAll, nullptr);
  tap(w->window(), selectAll);
  EXPECT_EQ(input->property("selectedText").toString(), QStringLiteral("0912345678"));
}

// Values set after creation are not taken: the text stays '123' and the error stays hidden.
TEST_F(ElementsTest, EditTextTakesInitialTextAndErrorOnlyWhenCreated) {
  auto w = load(QStringLiteral("EKycEditText { objectName: 'field'; width: 300; initialText: '123'; errorText: '' }"));
  QQuickItem* field = w->find(QStringLiteral("field"));
  field->setProperty("initialText", QStringLiteral("999"));
  field->setProperty("errorText", QStringLiteral("Lỗi"));
  settle();
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("123"));
  EXPECT_FALSE(w->find(QStringLiteral("error"))->isVisible());
}

// name also becomes the test-name suffix through the lambda in INSTANTIATE_TEST_SUITE_P.
struct ButtonCase {
  const char* name;
  bool enabled;
  bool loading;
  int expectedCalls;
};

class ButtonTest : public ElementsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, CallsOnlyWhenEnabledAndNotLoading) {
  const ButtonCase c = GetParam();
  auto w = load(QStringLiteral("EKycButtonAction { objectName: 'button'; width: 200; title: 'Tiếp tục'\n"
                               "  isEnabled: %1; isLoading: %2\n"
                               "  property int calls: 0\n  onActionPressed: calls++ }")
                    .arg(c.enabled ? "true" : "false", c.loading ? "true" : "false"));
  QQuickItem* button = w->find(QStringLiteral("button"));
  tap(w->window(), button);
  EXPECT_EQ(button->property("calls").toInt(), c.expectedCalls);
  // The spinner follows isLoading alone, whether or not the button is enabled.
  EXPECT_EQ(w->find(QStringLiteral("spinner"))->isVisible(), c.loading);
}

// Of the four combinations, only enabled and not loading gives a call.
INSTANTIATE_TEST_SUITE_P(States, ButtonTest,
                         ::testing::Values(ButtonCase{"enabled", true, false, 1},
                                           ButtonCase{"disabled", false, false, 0},
                                           ButtonCase{"loading", true, true, 0},
                                           ButtonCase{"disabledLoading", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// This button has no enabled or loading guard: two taps give two calls.
TEST_F(ElementsTest, OutlinedButtonCallsOnEveryPress) {
  auto w = load(QStringLiteral("EKycButtonActionNoBg { objectName: 'button'; width: 200; title: 'Quay lại'\n"
                               "  property int calls: 0\n  onActionPressed: calls++ }"));
  QQuickItem* button = w->find(QStringLiteral("button"));
  tap(w->window(), button);
  tap(w->window(), button);
  EXPECT_EQ(button->property("calls").toInt(), 2);
}

// Tapping an entry only reports its index through chosen; the shown title changes only when the
// owner sets selectedIndex.
TEST_F(ElementsTest, DropDownShowsTheScreensIndexUntilRebuilt) {
  auto w = load(QStringLiteral(
      "EKycDropDownButton { objectName: 'drop'; width: 300; selectedIndex: 2\n"
      "  entries: [{index: 0, title: 'Hà Nội', value: 'HN'}, {index: 1, title: 'Huế', value: 'HUE'},\n"
      "            {index: 2, title: 'Đà Nẵng', value: 'DN'}]\n"
      "  property var chosenIndex: -1\n  onChosen: (i) => chosenIndex = i }"));
  QQuickItem* drop = w->find(QStringLiteral("drop"));
  EXPECT_EQ(textOf(w->find(QStringLiteral("selectedTitle"))), QStringLiteral("Đà Nẵng"));
  tap(w->window(), drop);
  QQuickItem* entry0 = w->find(QStringLiteral("dropDownEntry_0"));
  ASSERT_NE(entry0, nullptr);
  tap(w->window(), entry0);
  EXPECT_EQ(drop->property("chosenIndex").toInt(), 0);
  EXPECT_EQ(textOf(w->find(QStringLiteral("selectedTitle"))), QStringLiteral("Đà Nẵng"));
  drop->setProperty("selectedIndex", 0);
  settle();
  EXPECT_EQ(textOf(w->find(QStringLiteral("selectedTitle"))), QStringLiteral("Hà Nội"));
}

TEST_F(ElementsTest, DropDownTakesEntriesFromTheStateObjects) {
  auto w = load(QStringLiteral("EKycDropDownButton { objectName: 'drop'; width: 300; selectedIndex: 1 }"));
  QVariantList entries;
  // Entries given as C++ EKycDropDownButtonModel values work the same as the JavaScript objects
  // above; selectedIndex 1 shows the second title.
  entries << QVariant::fromValue(EKycDropDownButtonModel{0, QStringLiteral("Nam"), QStringLiteral("0")})
          << QVariant::fromValue(EKycDropDownButtonModel{1, QStringLiteral("Nữ"), QStringLiteral("1")});
  w->find(QStringLiteral("drop"))->setProperty("entries", entries);
  settle();
  EXPECT_EQ(textOf(w->find(QStringLiteral("selectedTitle"))), QStringLiteral("Nữ"));
}

// The radio does not change selected itself; whoever handles tapped sets it.
TEST_F(ElementsTest, RadioReportsTapsWithoutChangingItself) {
  auto w = load(QStringLiteral("EKycRadio { objectName: 'radio'; label: 'Nhận tại chi nhánh'; selected: false\n"
                               "  property int taps: 0\n  onTapped: taps++ }"));
  QQuickItem* radio = w->find(QStringLiteral("radio"));
  tap(w->window(), radio);
  EXPECT_EQ(radio->property("taps").toInt(), 1);
  EXPECT_FALSE(radio->property("selected").toBool());
}

struct StepCase {
  int step;
  int reached;
  const char* title;
};

class StepIndicatorTest : public ElementsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepIndicatorTest, ColoursReachedStepsAndNamesTheStep) {
  const StepCase c = GetParam();
  auto w = load(QStringLiteral("EKycStepIndicator { objectName: 'steps'; width: 360; currentStep: %1\n"
                               "  property int backs: 0\n  onBackPressed: backs++ }")
                    .arg(c.step));
  // Counts how many of the five step items are marked reached; the back arrow must emit
  // backPressed once.
  int reached = 0;
  for (int n = 1; n <= 5; ++n) {
    QQuickItem* item = w->find(QStringLiteral("stepItem_%1").arg(n));
    ASSERT_NE(item, nullptr);
    if (item->property("reached").toBool()) ++reached;
  }
  EXPECT_EQ(reached, c.reached);
  EXPECT_EQ(textOf(w->find(QStringLiteral("stepTitle"))), QString::fromUtf8(c.title));
  tap(w->window(), w->find(QStringLiteral("backArrow")));
  EXPECT_EQ(w->find(QStringLiteral("steps"))->property("backs").toInt(), 1);
}

// Step 0 reaches none with an empty title. Step 6 still reaches only the five items, again with an
// empty title. Steps 1, 3 and 5 reach that many items and show their own titles.
INSTANTIATE_TEST_SUITE_P(Steps, StepIndicatorTest,
                         ::testing::Values(StepCase{0, 0, ""}, StepCase{1, 1, "Bước 1: Thông tin cơ bản"},
                                           StepCase{3, 3, "Bước 3: Chụp CMND/ CCCD và quay video"},
                                           StepCase{5, 5, "Thành công"}, StepCase{6, 5, ""}));

struct BannerCase {
  std::optional<double> ratio;
  bool logo;
  double expectedHeight;
};

class BannerTest : public ElementsTest, public ::testing::WithParamInterface<BannerCase> {};

// Banner height by case: a ratio of 4.0 gives 98, a missing ratio or 0.0 gives 128, and without
// setConfig being called the banner is 0 high.
TEST_P(BannerTest, HeightFollowsTheLogoRatio) {
  const BannerCase c = GetParam();
  AppConfigValues values;
  values.logoRatio = c.ratio;
  if (c.logo) (*scope_)->config().setConfig(values);  // logo becomes the built-in default
  auto w = load(QStringLiteral("EKycBanner { objectName: 'banner'; screenWidth: 360 }"));
  EXPECT_DOUBLE_EQ(w->find(QStringLiteral("banner"))->height(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Heights, BannerTest,
                         ::testing::Values(BannerCase{4.0, true, 98.0}, BannerCase{std::nullopt, true, 128.0},
                                           BannerCase{0.0, true, 128.0}, BannerCase{4.0, false, 0.0}));

TEST_F(ElementsTest, SeparatorDrawsOneDashPerTenPointsEdgeToEdge) {
  // Width 95 gives 9 dashes (95 / 10, rounded down); the first starts at x 0 and the last ends at
  // 95, so the dashes span the whole width.
  auto w = load(QStringLiteral("EKycDashedSeperator { objectName: 'sep'; width: 95 }"));
  QList<QQuickItem*> dashes;
  for (QQuickItem* child : w->find(QStringLiteral("sep"))->childItems())
    if (child->objectName() == QLatin1String("dash")) dashes << child;
  ASSERT_EQ(dashes.size(), 9);
  EXPECT_DOUBLE_EQ(dashes.first()->x(), 0.0);
  EXPECT_DOUBLE_EQ(dashes.last()->x() + dashes.last()->width(), 95.0);
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// A page row that names a file the QML module does not hold would open an
// empty page at run time; the table is checked against the module here.
TEST(PageTable, EveryPageFileOfTheTableIsInTheQmlModule) {
  testApp();
  for (const RouteEntry& e : kRouteTable) {
    // Rows without a page file are skipped; the OTP page file is checked separately below.
    if (!e.qml) continue;
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/qt/qml/Ekyc/") + QLatin1String(e.qml))) << e.name << " " << e.qml;
  }
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/qt/qml/Ekyc/") + QLatin1String(kOtpPageQml)));
}

}  // namespace
}  // namespace ekyc::testing
