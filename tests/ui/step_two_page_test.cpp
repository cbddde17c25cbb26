// Step two over the stand-in: the ending field and its length range, the
// search answers and the account table, the three calls with their events,
// busy states and failures, where the wizard goes next, and the fee table page.
#include <QTest>
#include <functional>

#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Path fragments matched against request targets by requestsTo, lastBody and setScenario. kSelect
// keeps its leading slash so that it does not also match "un-selected/special-account".
const QByteArray kSearch = "search/special-account";
const QByteArray kSelect = "/select/special-account";
const QByteArray kDecline = "un-selected/special-account";

// Looks the state up in the current services' registry on each call, so it always reaches the
// instance the fixture built.
EKycStepTwoNotifier& stepTwo() { return Services::current().states().get<EKycStepTwoNotifier>(); }

class StepTwoPageTest : public PageTest {
protected:
  // A lead that continues directly (phone ending in 7): step one opens step two.
  // The window is tall enough for the whole form; rows are scrolled to.
  void SetUp() override {
    PageTest::SetUp();
    window()->resize(360, 1200);
    openStepOne();
    submitStepOne(kPhone, QStringLiteral("012345678901"));
    // If the wizard never reaches step two, the fatal failure ends SetUp and gtest skips the test
    // body.
    ASSERT_TRUE(waitUntil([&] { return app_->pageStack()->topRouteName() == QLatin1String("/step_two"); }));
    settle();
    // Host calls made while reaching step two are dropped, so events() shows only what the test
    // itself causes.
    fakeHost_->clear();
  }

  void tapOn(QQuickItem* item) { tap(window(), item); }
  void tapOn(const QString& name) { tapOn(need(name)); }
  // The editable child of the ending field; the field item itself is only the wrapper.
  QQuickItem* tailInput() { return need(QStringLiteral("tailField"))->findChild<QQuickItem*>(QStringLiteral("input")); }
  QString tailText() { return tailInput()->property("text").toString(); }
  // The dropdown's chosen title, for example "3 đến 6 số" for a two-digit ending.
  QString rangeShown() { return textOf(need(QStringLiteral("rangeDropDown"))->findChild<QQuickItem*>(QStringLiteral("selectedTitle"))); }
  // The input is tapped first so the typed digits go into it. That tap also selects the ending
  // choice, as FocusOnTheEnding... checks.
  void typeEnding(const QString& digits) {
    tapOn(tailInput());
    typeText(window(), digits);
  }
  // Taps the action button and waits for the answer of the call it makes.
  void tapAction(const QByteArray& call) {
    // Counting before the tap lets the wait tell this call's answer apart from earlier ones.
    const int before = requestsTo(call);
    tapOn(QStringLiteral("actionButton"));
    // The request count alone can rise before the answer is handled, so the wait also requires
    // loading to have ended.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(call) == before + 1 && !stepTwo().isLoading(); }));
    settle();
  }
  void search(const QString& ending) {
    typeEnding(ending);
    tapAction(kSearch);
  }
  QQuickItem* list() { return need(QStringLiteral("stepTwoList")); }
  // count is the model length, not the number of delegates that exist.
  int rowCount() { return list()->property("count").toInt(); }
  // The row at index, scrolled into view.
  QQuickItem* row(int index) {
    // 4 is Contain. Positioning first makes the delegate exist, because the list only builds rows
    // near the visible area.
    QMetaObject::invokeMethod(list(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 4 /* Contain */));
    settle();
    return need(QStringLiteral("accountRow_%1").arg(index));
  }
  QString rowText(int index, const char* part) {
    return textOf(row(index)->findChild<QQuickItem*>(QString::fromLatin1(part)));
  }
  // Scrolls through every row in order and returns -1 when none shows the number.
  int rowOf(const QString& number) {
    for (int i = 0; i < rowCount(); ++i)
      if (rowText(i, "accountNumber") == number) return i;
    return -1;
  }
  // selectButtons is read as a list of maps, and each map's "name" is kept in order.
  QStringList lengthButtons() {
    QStringList names;
    for (const QVariant& b : stepTwo().property("selectButtons").toList())
      names << b.toMap().value(QStringLiteral("name")).toString();
    return names;
  }
  // Arguments of the events sent to the host, "NAME ARGUMENT" in order.
  QStringList events() {
    // A non-string argument contributes an empty text after the space.
    QStringList out;
    for (const auto& c : fakeHost_->callsOn("event")) {
      const std::string* text = c.argument.string();
      out << QString::fromStdString(c.method + " " + (text ? *text : std::string()));
    }
    return out;
  }
  // Keeps the body of the last matching request, or an empty array when no request matched.
  QByteArray lastBody(const QByteArray& call) {
    QByteArray body;
    for (const auto& r : standin_->requests())
      if (r.target.contains(call)) body = r.body;
    return body;
  }
  QString top() { return app_->pageStack()->topRouteName(); }
  // Any item of the window by name, visible or not, on any page or popup.
  QQuickItem* anywhere(const QString& name) {
    // Depth-first search from the window's content item, so items inside popups are found too.
    // std::function lets the lambda call itself.
    std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
      if (item->objectName() == name) return item;
      for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = search(child)) return found;
      return nullptr;
    };
    return search(window()->contentItem());
  }

  // Ends in 7, as SetUp needs. The phone field and the phone choice's select body both carry this
  // number.
  const QString kPhone = QStringLiteral("0912345677");
};

// The range tracks the digit count: two digits give 3-6, seven give 7-9, ten give 10-12. A choice
// made by hand, 13-15, survives a rebuild but gives way to the count's range as soon as the ending
// changes.
TEST_F(StepTwoPageTest, RangeFollowsTheDigitCountAndAHandChoiceStaysUntilTheEndingChanges) {
  EXPECT_EQ(find(QStringLiteral("rangeDropDown")), nullptr);  // only for an ending
  typeEnding(QStringLiteral("12"));
  EXPECT_TRUE(need(QStringLiteral("rangeDropDown"))->isVisible());
  EXPECT_EQ(rangeShown(), QStringLiteral("3 đến 6 số"));
  // typeText appends to the focused input, so the ending becomes "1234567", seven digits.
  typeText(window(), QStringLiteral("34567"));
  EXPECT_EQ(rangeShown(), QStringLiteral("7 đến 9 số"));
  typeText(window(), QStringLiteral("890"));
  EXPECT_EQ(stepTwo().tailNumber(), QStringLiteral("1234567890"));
  EXPECT_EQ(rangeShown(), QStringLiteral("10 đến 12 số"));

  // The entries live in the dropdown's popup, which is why anywhere is used instead of need.
  tapOn(QStringLiteral("rangeDropDown"));
  // The open list builds its entries when the window next lays out.
  ASSERT_TRUE(waitUntil([&] { return anywhere(QStringLiteral("dropDownEntry_3")) != nullptr; }, 3000));
  // Entry 3 is the fourth range, "13 đến 15 số".
  tap(window(), anywhere(QStringLiteral("dropDownEntry_3")));
  EXPECT_EQ(rangeShown(), QStringLiteral("13 đến 15 số"));
  tapOn(QStringLiteral("tailRadio"));  // a rebuild keeps the hand choice
  EXPECT_EQ(rangeShown(), QStringLiteral("13 đến 15 số"));
  EXPECT_EQ(tailText(), QStringLiteral("1234567890"));

  // One more digit makes eleven. That is a change of the ending, so the hand choice is dropped and
  // 10-12 returns.
  tapOn(tailInput());
  typeText(window(), QStringLiteral("1"));
  EXPECT_EQ(rangeShown(), QStringLiteral("10 đến 12 số"));
  // The letter and the dash are refused, and the text keeps its eleven digits.
  typeText(window(), QStringLiteral("a-"));  // digits only
  EXPECT_EQ(tailText(), QStringLiteral("12345678901"));
  // Six digits are typed but only four fit, capping the field at fifteen.
  typeText(window(), QStringLiteral("234567"));  // a 16th digit is refused
  EXPECT_EQ(tailText(), QStringLiteral("123456789012345"));
  EXPECT_EQ(rangeShown(), QStringLiteral("13 đến 15 số"));
  // Thirteen backspaces from fifteen digits leave "12", which puts the range back to 3-6 with the
  // cursor after the two digits.
  pressBackspace(window(), 13);
  EXPECT_EQ(rangeShown(), QStringLiteral("3 đến 6 số"));
  EXPECT_EQ(tailInput()->property("cursorPosition").toInt(), 2);
}

// On a small phone the form is taller than the screen. The page stays where
// the customer dragged it: after the drag, while the form grows (the length
// range under the ending), when the first rows come with the length buttons,
// and when the phone choice empties the table and shrinks the form.
TEST_F(StepTwoPageTest, ThePageStaysWhereTheCustomerDraggedItWhileTheFormAndTableChange) {
  // At 640 pixels the window is shorter than the form, so the page scrolls.
  window()->resize(360, 640);
  settle();
  // Scene y of an item's top-left corner, which is its place on screen.
  auto screenY = [&](const char* name) { return need(QString::fromLatin1(name))->mapToScene(QPointF(0, 0)).y(); };
  const qreal fieldAtTop = screenY("tailField");
  // A drag upwards in the margin beside the controls, to the end of the page,
  // held still before the release.
  const QPoint from(4, 560);
  // Ten 25-pixel moves 16 ms apart form the drag. The final move and the release each wait 300 ms
  // so no fling continues after the release.
  QTest::mousePress(window(), Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) QTest::mouseMove(window(), from - QPoint(0, 25 * step), 16);
  QTest::mouseMove(window(), from - QPoint(0, 250), 300);
  QTest::mouseRelease(window(), Qt::LeftButton, {}, from - QPoint(0, 250), 300);
  settle();
  const qreal field = screenY("tailField");
  // The field must sit more than 100 pixels higher than before, which proves the drag scrolled the
  // page.
  ASSERT_LT(field, fieldAtTop - 100);

  typeEnding(QStringLiteral("79"));
  ASSERT_TRUE(need(QStringLiteral("rangeDropDown"))->isVisible());
  // Exact equality: showing the range dropdown under the ending must not move the page.
  EXPECT_EQ(screenY("tailField"), field);
  // The action button's bottom must still lie within the 640-pixel window.
  EXPECT_LE(screenY("actionButton") + need(QStringLiteral("actionButton"))->height(), 640);

  tapAction(kSearch);
  // "79" gets two rows in its first group, as the next test shows.
  ASSERT_EQ(rowCount(), 2);
  EXPECT_EQ(screenY("tailField"), field);

  // Recorded before the tap. The table and dropdown disappear, yet the radio must keep the same
  // screen y.
  const qreal radio = screenY("phoneRadio");
  tapOn(QStringLiteral("phoneRadio"));
  ASSERT_EQ(rowCount(), 0);
  EXPECT_EQ(find(QStringLiteral("rangeDropDown")), nullptr);
  EXPECT_EQ(screenY("phoneRadio"), radio);
}

// The phone field shows step one's phone. The button reads "Tiếp tục" for the phone choice and
// "Tìm kiếm" once the ending is chosen by focusing it.
TEST_F(StepTwoPageTest, FocusOnTheEndingChoosesItThePhoneRadioClearsTheSearch) {
  EXPECT_EQ(textOf(need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("input"))), kPhone);
  EXPECT_EQ(textOf(need(QStringLiteral("actionButton"))->findChild<QQuickItem*>(QStringLiteral("label"))),
            QStringLiteral("Tiếp tục"));
  search(QStringLiteral("79"));
  EXPECT_EQ(stepTwo().specialNumberType(), EKycStepTwoNotifier::kTailNumberType);
  EXPECT_EQ(textOf(need(QStringLiteral("actionButton"))->findChild<QQuickItem*>(QStringLiteral("label"))),
            QStringLiteral("Tìm kiếm"));
  ASSERT_EQ(rowCount(), 2);

  // Choosing the phone clears the ending, the rows, the length buttons, the dropdown and the table
  // head.
  tapOn(QStringLiteral("phoneRadio"));
  EXPECT_EQ(stepTwo().specialNumberType(), EKycStepTwoNotifier::kPhoneNumberType);
  EXPECT_EQ(tailText(), QString());
  EXPECT_EQ(rowCount(), 0);
  EXPECT_TRUE(lengthButtons().isEmpty());
  EXPECT_EQ(find(QStringLiteral("rangeDropDown")), nullptr);
  EXPECT_EQ(find(QStringLiteral("accountTableHead")), nullptr);
  EXPECT_EQ(textOf(need(QStringLiteral("actionButton"))->findChild<QQuickItem*>(QStringLiteral("label"))),
            QStringLiteral("Tiếp tục"));
}

// In the "79" answer, groups 7 and 9 give two length buttons. The seven-character group comes
// first and is selected, painted in the theme color.
TEST_F(StepTwoPageTest, OnlyGroupsSevenAndNineGiveTwoButtonsTheSevensShownFirst) {
  search(QStringLiteral("79"));
  // The search body carries the range, the suffix and isPhone false. "3-6" is the dropdown's
  // default for a two-digit ending.
  EXPECT_EQ(lastBody(kSearch), QByteArray(R"({"range":"3-6","suffix":"79","isPhone":false})"));
  // Each search sends two events in this order: lucky_account, then esodep, both carrying the
  // range as the length.
  EXPECT_EQ(events(), (QStringList{
                          R"(REGISTER_ESODEP_NUMBER_INPUT {"dataArray": [{"account_type": "lucky_account"},{"account_length": "3-6"}]})",
                          R"(REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ {"dataArray": [{"account_type": "esodep"},{"account_length": "3-6"}]})"}));
  EXPECT_EQ(lengthButtons(), (QStringList{QStringLiteral("TK 7 ký tự"), QStringLiteral("TK 9 ký tự")}));
  QQuickItem* first = need(QStringLiteral("lengthButton_0"));
  EXPECT_EQ(textOf(first->findChild<QQuickItem*>(QStringLiteral("label"))), QStringLiteral("TK 7 ký tự"));
  EXPECT_EQ(first->property("color").value<QColor>(), app_->themeColor());
  EXPECT_TRUE(need(QStringLiteral("accountTableHead"))->isVisible());
  ASSERT_EQ(rowCount(), 2);
  EXPECT_EQ(rowText(0, "accountNumber"), QStringLiteral("1234579"));
  EXPECT_EQ(rowText(1, "accountNumber"), QStringLiteral("6868679"));

  // Picking the second button shows that group's three rows and takes the theme color off the
  // first button.
  tapOn(QStringLiteral("lengthButton_1"));
  EXPECT_EQ(stepTwo().selectedSelectButtonIndex(), 1);
  ASSERT_EQ(rowCount(), 3);
  EXPECT_EQ(rowText(0, "accountNumber"), QStringLiteral("888888879"));
  EXPECT_EQ(rowText(2, "accountNumber"), QStringLiteral("555555579"));
  EXPECT_NE(need(QStringLiteral("lengthButton_0"))->property("color").value<QColor>(), app_->themeColor());
}

// In the "34" answer, group three is labelled "TK 3 - 4 ký tự" beside a separate group four, and
// each button shows its own rows.
TEST_F(StepTwoPageTest, GroupThreeIsLabelledThreeToFourBesideItsOwnGroupFour) {
  search(QStringLiteral("34"));
  EXPECT_EQ(lengthButtons(), (QStringList{QStringLiteral("TK 3 - 4 ký tự"), QStringLiteral("TK 4 ký tự")}));
  ASSERT_EQ(rowCount(), 1);
  EXPECT_EQ(rowText(0, "accountNumber"), QStringLiteral("834"));
  tapOn(QStringLiteral("lengthButton_1"));
  ASSERT_EQ(rowCount(), 2);
  EXPECT_EQ(rowText(0, "accountNumber"), QStringLiteral("6834"));
}

// Only the fee of exactly zero reads "Miễn phí". The other zero-valued fee (the zeroPointZero case
// below) shows "0 VND", a non-numeric fee is shown as sent with the currency, and amounts get
// space-separated thousands.
TEST_F(StepTwoPageTest, OnlyTheExactZeroIsFreeOtherFeesAreGroupedOrShownAsSent) {
  search(QStringLiteral("000"));
  const struct {
    const char* number;
    const char* fee;
    const char* regular;
  } rows[] = {
      {"168000", "Miễn phí", "2 000 000 VND"},
      {"268000", "0 VND", "2 000 000 VND"},
      {"368000", "1 500 000 VND", "3 000 000 VND"},
      {"468000", "Liên hệ VND", "5 000 000 VND"},
      {"886000", "2 500 000 VND", "5 000 000 VND"},
  };
  ASSERT_EQ(rowCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rowText(i, "accountNumber"), QString::fromUtf8(rows[i].number));
    EXPECT_EQ(rowText(i, "fee"), QString::fromUtf8(rows[i].fee));
    EXPECT_EQ(rowText(i, "feeOrigional"), QString::fromUtf8(rows[i].regular));
    // The regular fee is struck out on every row.
    EXPECT_TRUE(row(i)->findChild<QQuickItem*>(QStringLiteral("feeOrigional"))->property("font").value<QFont>().strikeOut());
  }
}

// One row to choose, and the luckyaccount_paid value its event must carry.
struct ChoiceCase {
  const char* name;
  const char* number;
  const char* paid;
};

class StepTwoChoiceTest : public StepTwoPageTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Choosing a row sends select with the number and isPhone false, plus one choose event, then moves
// to step three. Step two is reset to the phone choice with no accounts, while lastStep keeps the
// "2" from the direct token.
TEST_P(StepTwoChoiceTest, ChoiceReportsWhetherTheFeeIsPaidAndMovesOn) {
  const ChoiceCase c = GetParam();
  search(QStringLiteral("000"));
  // Drops the search events so events() holds only the choice's event.
  fakeHost_->clear();
  const int at = rowOf(QString::fromUtf8(c.number));
  ASSERT_GE(at, 0);
  tap(window(), row(at)->findChild<QQuickItem*>(QStringLiteral("chooseButton")));
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("/step_three"); }));
  EXPECT_EQ(lastBody(kSelect), QByteArray(R"({"accountNumber":")") + c.number + R"(","isPhone":false})");
  EXPECT_EQ(events(), QStringList{QStringLiteral(R"(REGISTER_ESODEP_CHOOSE_ACCOUNT {"dataArray": [{"luckyaccount_paid": "%1"}]})")
                                      .arg(QString::fromUtf8(c.paid))});
  // Leaving step two starts it afresh.
  EXPECT_EQ(stepTwo().specialNumberType(), EKycStepTwoNotifier::kPhoneNumberType);
  EXPECT_FALSE(stepTwo().hasAccounts());
  EXPECT_EQ(stepTwo().lastStep(), QStringLiteral("2"));
}

// Both zero-valued fees count as unpaid; a real amount and a non-numeric fee both count as paid.
INSTANTIATE_TEST_SUITE_P(Fees, StepTwoChoiceTest,
                         ::testing::Values(ChoiceCase{"zero", "168000", "no"}, ChoiceCase{"zeroPointZero", "268000", "no"},
                                           ChoiceCase{"amount", "368000", "yes"},
                                           ChoiceCase{"notANumber", "468000", "yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// While select is pending, the tapped row shows a spinner in place of its button, and the other
// rows keep visible but disabled buttons. Taps on them add no request, so one select is sent in
// total.
TEST_F(StepTwoPageTest, SelectingShowsOneSpinnerAndDisablesEveryChoice) {
  search(QStringLiteral("000"));
  // The 400 ms delay keeps the select pending while the rows are checked.
  standin_->setScenario({.pathContains = kSelect, .delayMs = 400});
  QQuickItem* second = row(1);
  tap(window(), second->findChild<QQuickItem*>(QStringLiteral("chooseButton")));
  // Names the pending row; it is cleared once the answer is handled, which the next test waits
  // for.
  EXPECT_EQ(stepTwo().selectingAccountNumber(), QStringLiteral("268000"));
  EXPECT_TRUE(second->findChild<QQuickItem*>(QStringLiteral("rowSpinner"))->isVisible());
  EXPECT_FALSE(second->findChild<QQuickItem*>(QStringLiteral("chooseButton"))->isVisible());
  for (int i : {0, 2}) {
    QQuickItem* choose = row(i)->findChild<QQuickItem*>(QStringLiteral("chooseButton"));
    EXPECT_TRUE(choose->isVisible());
    EXPECT_FALSE(choose->property("isEnabled").toBool());
    EXPECT_FALSE(row(i)->findChild<QQuickItem*>(QStringLiteral("rowSpinner"))->isVisible());
    tap(window(), choose);
  }
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("/step_three"); }));
  settle();
  EXPECT_EQ(requestsTo(kSelect), 1);
}

// 886000 is refused by select. Step two stays with its five rows, the button is enabled again, and
// no choose event is sent.
TEST_F(StepTwoPageTest, ATakenNumberLeavesThePageAsItWas) {
  search(QStringLiteral("000"));
  fakeHost_->clear();
  const int at = rowOf(QStringLiteral("886000"));
  tap(window(), row(at)->findChild<QQuickItem*>(QStringLiteral("chooseButton")));
  ASSERT_TRUE(waitUntil([&] { return requestsTo(kSelect) == 1 && stepTwo().selectingAccountNumber().isEmpty(); }));
  settle();
  EXPECT_EQ(top(), QStringLiteral("/step_two"));
  EXPECT_EQ(rowCount(), 5);
  EXPECT_TRUE(row(at)->findChild<QQuickItem*>(QStringLiteral("chooseButton"))->property("isEnabled").toBool());
  EXPECT_TRUE(events().isEmpty());
}

// With the phone choice, the action button sends select with the phone and isPhone true, and a
// second tap while the spinner shows is ignored. Both events carry length 10, and the second names
// Phonenumber.
TEST_F(StepTwoPageTest, PhoneChoiceSendsThePhoneAndLengthTenInBothEvents) {
  standin_->setScenario({.pathContains = kSelect, .delayMs = 300});
  tapOn(QStringLiteral("actionButton"));
  EXPECT_TRUE(need(QStringLiteral("actionButton"))->findChild<QQuickItem*>(QStringLiteral("spinner"))->isVisible());
  tapOn(QStringLiteral("actionButton"));  // busy: ignored
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("/step_three"); }));
  settle();
  EXPECT_EQ(requestsTo(kSelect), 1);
  EXPECT_EQ(lastBody(kSelect), QByteArray(R"({"accountNumber":"0912345677","isPhone":true})"));
  EXPECT_EQ(events(), (QStringList{
                          R"(REGISTER_ESODEP_NUMBER_INPUT {"dataArray": [{"account_type": "lucky_account"},{"account_length": "10"}]})",
                          R"(REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ {"dataArray": [{"account_type": "Phonenumber"},{"account_length": "10"}]})"}));
  EXPECT_FALSE(stepTwo().isLoading());
}

// Decline has its own spinner, which replaces the link text, and its own busy flag. It sends
// normal_account with an empty length in both events.
TEST_F(StepTwoPageTest, DeclineShowsItsSpinnerThenMovesOnWithAnOrdinaryNumber) {
  standin_->setScenario({.pathContains = kDecline, .delayMs = 300});
  tapOn(QStringLiteral("declineLink"));
  EXPECT_NE(find(QStringLiteral("declineSpinner")), nullptr);
  EXPECT_EQ(find(QStringLiteral("declineText")), nullptr);
  tapOn(QStringLiteral("declineLink"));  // busy: ignored
  ASSERT_TRUE(waitUntil([&] { return top() == QLatin1String("/step_three"); }));
  settle();
  EXPECT_EQ(requestsTo(kDecline), 1);
  EXPECT_EQ(events(), (QStringList{
                          R"(REGISTER_ESODEP_NUMBER_INPUT {"dataArray": [{"account_type": "normal_account"},{"account_length": ""}]})",
                          R"(REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ {"dataArray": [{"account_type": "normal_account"},{"account_length": ""}]})"}));
  EXPECT_FALSE(stepTwo().isLoadingUnselectedAccount());
}

// The refused search for "999" empties the earlier two rows and the buttons but keeps the typed
// ending and step two on top.
TEST_F(StepTwoPageTest, ARefusedSearchLeavesTheTableEmpty) {
  search(QStringLiteral("79"));
  ASSERT_EQ(rowCount(), 2);
  tapOn(tailInput());
  // Two backspaces remove "79", so the next search types "999" on its own.
  pressBackspace(window(), 2);
  search(QStringLiteral("999"));
  while (app_->notices()->isOpen()) closeNotice();  // the service's own message
  EXPECT_EQ(rowCount(), 0);
  EXPECT_TRUE(lengthButtons().isEmpty());
  EXPECT_EQ(find(QStringLiteral("accountTableHead")), nullptr);
  EXPECT_EQ(top(), QStringLiteral("/step_two"));
  EXPECT_EQ(tailText(), QStringLiteral("999"));
}

struct FailureCase {
  const char* name;
  const char* call;  // the path that fails
};

class StepTwoFailureTest : public StepTwoPageTest, public ::testing::WithParamInterface<FailureCase> {};

// Each call answered with HTTP 500 shows the generic error notice, keeps step two on top and
// clears every busy flag. Once the scenario is cleared, the same control sends again.
TEST_P(StepTwoFailureTest, AFailedCallClearsItsBusyStateSoItCanBeTriedAgain) {
  const QByteArray call = GetParam().call;
  // One tap on the control for the call under test, then a wait for its answer and for all three
  // busy markers; select uses the first row.
  auto attempt = [&] {
    const int before = requestsTo(call);
    if (call == kSearch) {
      tapOn(QStringLiteral("actionButton"));
    } else if (call == kSelect) {
      tap(window(), row(0)->findChild<QQuickItem*>(QStringLiteral("chooseButton")));
    } else {
      tapOn(QStringLiteral("declineLink"));
    }
    ASSERT_TRUE(waitUntil([&] {
      return requestsTo(call) == before + 1 && !stepTwo().isLoading() && !stepTwo().isLoadingUnselectedAccount() &&
             stepTwo().selectingAccountNumber().isEmpty();
    }));
    settle();
  };
  // Select needs rows, so it searches first; search and decline only need an ending typed.
  if (call == kSelect) {
    search(QStringLiteral("79"));
  } else {
    typeEnding(QStringLiteral("79"));
  }
  // Every request whose path contains call is answered with 500 until clearScenario.
  standin_->setScenario({.pathContains = call, .status = 500});
  attempt();
  EXPECT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
  while (app_->notices()->isOpen()) closeNotice();
  EXPECT_EQ(top(), QStringLiteral("/step_two"));
  if (call == kSelect) {
    // A failed select keeps the two rows from the search.
    EXPECT_EQ(rowCount(), 2);
  }
  standin_->clearScenario();
  attempt();  // the same control works again
  // After recovery, search shows its two rows, while select and decline move on to step three.
  if (call == kSearch) {
    EXPECT_EQ(rowCount(), 2);
  } else {
    EXPECT_EQ(top(), QStringLiteral("/step_three"));
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, StepTwoFailureTest,
                         ::testing::Values(FailureCase{"search", "search/special-account"},
                                           FailureCase{"select", "/select/special-account"},
                                           FailureCase{"decline", "un-selected/special-account"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NextCase {
  const char* name;
  const char* lastStep;
  const char* route;  // "" : step two stays
};

class StepTwoNextTest : public StepTwoPageTest, public ::testing::WithParamInterface<NextCase> {};

// After a decline, lastStep picks the next page. "" and "2-1" go to step three, "3-3" and "4-2" to
// the two step four pages, and the unlisted "3-9" keeps step two with its form reset.
TEST_P(StepTwoNextTest, TheRegistrationsLastStepPicksTheNextPage) {
  const NextCase c = GetParam();
  stepTwo().setLastStep(QString::fromUtf8(c.lastStep));
  search(QStringLiteral("79"));
  tapOn(QStringLiteral("declineLink"));
  ASSERT_TRUE(waitUntil([&] { return requestsTo(kDecline) == 1 && !stepTwo().isLoadingUnselectedAccount(); }));
  settle();
  const QString route = QString::fromUtf8(c.route);
  EXPECT_EQ(top(), route.isEmpty() ? QStringLiteral("/step_two") : route);
  if (!route.isEmpty()) {
    EXPECT_EQ(NavigatorHelper::history().last(), route);
    // The last two stack entries must be step two and then the new route, so the page was pushed
    // rather than replacing step two.
    EXPECT_EQ(app_->pageStack()->routeNames().mid(app_->pageStack()->depth() - 2),
              (QStringList{QStringLiteral("/step_two"), route}));  // pushed over step two
    return;
  }
  // Stays, with its state cleared: the phone choice and nothing searched.
  EXPECT_TRUE(need(QStringLiteral("phoneRadio"))->property("selected").toBool());
  EXPECT_EQ(tailText(), QString());
  EXPECT_EQ(rowCount(), 0);
  EXPECT_TRUE(lengthButtons().isEmpty());
  // lastStep itself survives the reset.
  EXPECT_EQ(stepTwo().lastStep(), QString::fromUtf8(c.lastStep));
}

INSTANTIATE_TEST_SUITE_P(LastStep, StepTwoNextTest,
                         ::testing::Values(NextCase{"empty", "", "/step_three"}, NextCase{"two", "2-1", "/step_three"},
                                           NextCase{"threeThree", "3-3", "/step_four_point_one"},
                                           NextCase{"fourTwo", "4-2", "/step_four_point_two"},
                                           NextCase{"unlisted", "3-9", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fee table opens as a modal page over step two, twice, without touching the navigator
// history. It closes by its button the first time and by Escape the second, each time back to the
// same depth.
TEST_F(StepTwoPageTest, FeeTableOpensOverStepTwoTwiceWithFourRows) {
  const QStringList history = NavigatorHelper::history();
  const int depth = app_->pageStack()->depth();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    tapOn(QStringLiteral("feeTableLink"));
    ASSERT_TRUE(topUrl().endsWith(QLatin1String("step_two/FeeDetailModal.qml")));
    // The history stays unchanged, so the modal is not routed through NavigatorHelper.
    EXPECT_EQ(NavigatorHelper::history(), history);
    ASSERT_NE(anywhere(QStringLiteral("stepTwoPage")), nullptr);
    EXPECT_TRUE(anywhere(QStringLiteral("stepTwoPage"))->isVisible());  // seen through the dark background
    EXPECT_EQ(need(QStringLiteral("feeRows"))->property("count").toInt(), 4);
    EXPECT_EQ(textOf(need(QStringLiteral("feeHead_1"))), QStringLiteral("Phí đăng ký"));
    QQuickItem* last = need(QStringLiteral("feeRow_4"));
    EXPECT_EQ(textOf(last->findChild<QQuickItem*>(QStringLiteral("group"))), QStringLiteral("3- 6 ký tự"));
    EXPECT_EQ(textOf(last->findChild<QQuickItem*>(QStringLiteral("fee"))), QStringLiteral("50-300 tr"));
    EXPECT_GT(last->y(), need(QStringLiteral("feeRow_3"))->y());
    // Row colors alternate: row 2 is grey and row 3 is white.
    EXPECT_EQ(need(QStringLiteral("feeRow_2"))->property("color").value<QColor>(), QColor(QStringLiteral("#F2F2F2")));
    EXPECT_EQ(need(QStringLiteral("feeRow_3"))->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(need(QStringLiteral("feeSchedule"))->property("status").toInt(), 1);  // Image.Ready
    if (opening == 0) {
      tapItem(QStringLiteral("closeButton"));
    } else {
      QTest::keyClick(window(), Qt::Key_Escape);  // the system back closes it too
      settle();
    }
    EXPECT_EQ(top(), QStringLiteral("/step_two"));
    EXPECT_EQ(app_->pageStack()->depth(), depth);
    EXPECT_EQ(NavigatorHelper::history(), history);
  }
}

// The model holds 3000 rows, yet fewer than 40 delegates exist, both at the top and after
// scrolling to the last row.
TEST_F(StepTwoPageTest, ThousandsOfNumbersBuildOnlyTheRowsOnScreen) {
  // A group of 3000 ten-digit numbers, written out as the service sends them.
  QByteArray items;
  // Account numbers run from 1000000000 to 1000002999 and online fees from 0 to 2999000, so the
  // last row reads "2 999 000 VND".
  for (int i = 0; i < 3000; ++i) {
    if (i) items += ',';
    items += QStringLiteral(R"({"account":"%1","onlineFeeAmount":"%2","offlineFeeAmount":"9000000","feeCurrency":"VND","vatAmount":0.0,"vipCode":"VIP10"})")
                 .arg(1000000000 + i)
                 .arg(i * 1000)
                 .toUtf8();
  }
  // This body replaces the search answer; its data holds a single group "vip10" containing every
  // item.
  standin_->setScenario({.pathContains = kSearch,
                         .body = R"({"status":"SUCCESS","code":"00","message":"","path":"p","requestId":"r","data":{"vip10":[)" +
                                 items + "]}}"});
  search(QStringLiteral("1234567890"));
  ASSERT_EQ(rowCount(), 3000);
  auto built = [&] {
    int n = 0;
    // Counts delegates among the content item's children; other children are skipped by the name
    // prefix.
    for (QQuickItem* child : list()->property("contentItem").value<QQuickItem*>()->childItems())
      if (child->objectName().startsWith(QLatin1String("accountRow_"))) ++n;
    return n;
  };
  EXPECT_LT(built(), 40);
  // row() scrolls all the way to index 2999. The count afterwards shows the rows passed on the way
  // were not all kept.
  EXPECT_EQ(rowText(2999, "accountNumber"), QStringLiteral("1000002999"));
  EXPECT_EQ(rowText(2999, "fee"), QStringLiteral("2 999 000 VND"));
  EXPECT_LT(built(), 40);
}

// The back arrow pops to step one, records it in history and resets step two to the phone choice
// with no ending and no accounts.
TEST_F(StepTwoPageTest, BackArrowReturnsToStepOneAndStepTwoStartsAfresh) {
  search(QStringLiteral("79"));
  tapOn(QStringLiteral("backArea"));
  EXPECT_EQ(top(), QStringLiteral("/step_one"));
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_one"));
  EXPECT_FALSE(stepTwo().hasAccounts());
  EXPECT_TRUE(stepTwo().tailNumber().isEmpty());
  EXPECT_EQ(stepTwo().specialNumberType(), EKycStepTwoNotifier::kPhoneNumberType);
}

}  // namespace
}  // namespace ekyc::testing
