// Step-two state without a page: fee texts, the length range of an ending,
// button labels, where the wizard goes next, when the page is told to
// rebuild, and the fee table rows.
#include <QSignalSpy>

#include "helpers/fee_format.h"
#include "step_two/account_rows_model.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_detail_modal_notifier.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Checks the step-two wizard state without building a page. Table-driven cases feed fee strings,
// digit counts, length groups and last-step codes to the static helpers of AccountRowsModel and
// EKycStepTwoNotifier and compare exact outputs, wrapping each check in SCOPED_TRACE so a failure
// names its input. The two stateful tests need the shared QGuiApplication from testApp and a
// TestServices scope, then watch the notifier's signals with QSignalSpy to tell a silent store
// from a rebuild request. FeeCase pairs the text a server sends with the text the fee column
// shows.
struct FeeCase {
  const char* sent;
  const char* shown;  // in the fee column of the table
};

// Blank or whitespace-only input gives an empty string with no currency, while any other text that
// does not parse as a plain decimal or exponent number keeps its form and only gains the " VND"
// suffix.
TEST(FeeText, AmountsAreGroupedByBlanksOtherTextsShownAsSent) {
  const FeeCase cases[] = {
      {"1500000", "1 500 000 VND"},
      {"0", "Miễn phí"},  // only the exact text "0" is free
      {"0.0", "0 VND"},
      {"00", "0 VND"},
      {"999", "999 VND"},
      {"1000", "1 000 VND"},
      {"1234.5", "1 235 VND"},   // halves away from zero
      {"-2500.5", "-2 501 VND"},
      {"-0.2", "0 VND"},         // never "-0"
      {"999.49", "999 VND"},
      {" 25000 ", "25 000 VND"},
      {"1e6", "1 000 000 VND"},
      {".5", "1 VND"},
      {"12345678901234", "12 345 678 901 234 VND"},
      {"Liên hệ", "Liên hệ VND"},  // not a number: as sent
      {"1,500", "1,500 VND"},
      {"1 500", "1 500 VND"},
      {"NaN", "NaN VND"},
      {"Infinity", "Infinity VND"},
      {"1e400", "1e400 VND"},     // too large to hold
      {"0x10", "0x10 VND"},
      {"", ""},
      {"  ", ""},
  };
  for (const FeeCase& c : cases) {
    SCOPED_TRACE(c.sent);
    // fromUtf8 is needed because several expected texts hold non-ASCII characters.
    EXPECT_EQ(AccountRowsModel::feeText(QString::fromUtf8(c.sent)), QString::fromUtf8(c.shown));
  }
  // The regular fee has no free case.
  EXPECT_EQ(formatFee(QStringLiteral("0")), QStringLiteral("0 VND"));
  // The grouping alone, for pages that add their own currency.
  EXPECT_EQ(groupedAmount(QStringLiteral("180000000")), QStringLiteral("180 000 000"));
  // groupedAmount reports text that is not a number as nullopt rather than passing it through as
  // feeText does.
  EXPECT_EQ(groupedAmount(QStringLiteral("abc")), std::nullopt);
}

TEST(TailNumberRange, FollowsTheDigitCount) {
  // Indexed by digit count 0 to 16, for example 7 gives 1, 10 gives 2, 13 gives 3, and both 3 and
  // 16 fall outside every group and give 0.
  const int expected[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0};
  for (int digits = 0; digits <= 16; ++digits) {
    SCOPED_TRACE(digits);
    EXPECT_EQ(EKycStepTwoNotifier::tailNumberTypeForLength(digits), expected[digits]);
  }
}

TEST(LengthButton, GroupThreeCarriesTheThreeToFourLabel) {
  // Only length 3 gets the combined range label; every other length is named by its own count.
  EXPECT_EQ(EKycStepTwoNotifier::selectButtonName(3), QStringLiteral("TK 3 - 4 ký tự"));
  EXPECT_EQ(EKycStepTwoNotifier::selectButtonName(4), QStringLiteral("TK 4 ký tự"));
  EXPECT_EQ(EKycStepTwoNotifier::selectButtonName(15), QStringLiteral("TK 15 ký tự"));
}

TEST(StepTwoRoute, LastStepPicksTheNextPage) {
  const struct {
    const char* lastStep;
    // Only the exact codes "3-3", "4-1" and "4-2" skip past step three; other step-three or
    // step-four codes, and any code with a leading blank, leave the route empty.
    const char* route;  // "" : step two stays
  } cases[] = {
      {"", "/step_three"},        {"   ", "/step_three"},  {"1", "/step_three"},
      {"2", "/step_three"},       {"2-1", "/step_three"},  {"19", "/step_three"},
      {"3-0", "/step_three"},     {"3-1", "/step_three"},  {"3-2", "/step_three"},
      {"3-3", "/step_four_point_one"}, {"4-1", "/step_four_point_two"}, {"4-2", "/step_four_point_two"},
      {"3-9", ""},                {"3", ""},               {"4", ""},
      {"4-3", ""},                {" 3-3", ""},            {"5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastStep);
    EXPECT_EQ(EKycStepTwoNotifier::routeForLastStep(QString::fromUtf8(c.lastStep)), QString::fromUtf8(c.route));
  }
}

// setTailNumber stores the ending and emits only tailNumberChanged, while an edit recomputes the
// length range and asks the page to rebuild once; clearData resets the choices without emitting a
// rebuild and keeps the last step.
TEST(StepTwoState, TheEndingIsStoredSilentlyClearingKeepsTheLastStep) {
  testApp();
  TestServices scope;
  EKycStepTwoNotifier state(*scope);
  state.initTailNumberTypeDropDownButtonList();
  state.setLastStep(QStringLiteral("3-1"));
  // The spies are attached after setup, so emissions from the drop-down init and setLastStep are
  // not counted.
  QSignalSpy rebuilds(&state, &EKycStepTwoNotifier::changed);
  QSignalSpy tail(&state, &EKycStepTwoNotifier::tailNumberChanged);
  state.setTailNumber(QStringLiteral("68"));
  EXPECT_EQ(rebuilds.count(), 0);
  EXPECT_EQ(tail.count(), 1);
  // Seven digits, which the range table maps to group 1.
  state.onTailNumberEdited(QStringLiteral("6868686"));
  EXPECT_EQ(state.selectedTailNumberType(), 1);
  EXPECT_EQ(rebuilds.count(), 1);

  // Moving to the tail type first makes the reset back to the phone type visible.
  state.setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
  // Cleared so that only what clearData emits is counted.
  rebuilds.clear();
  state.clearData();
  EXPECT_EQ(rebuilds.count(), 0);
  EXPECT_EQ(state.specialNumberType(), EKycStepTwoNotifier::kPhoneNumberType);
  EXPECT_TRUE(state.tailNumber().isEmpty());
  EXPECT_EQ(state.selectedTailNumberType(), 0);
  EXPECT_EQ(state.lastStep(), QStringLiteral("3-1"));
  EXPECT_EQ(state.getCurrentSelectedAccountLength(), 0);
}

// Calling init twice must still give four rows, not eight, and rows are numbered from 1 with the
// shortest-length group placed last.
TEST(FeeDetailModal, OpeningAgainGivesTheSameFourRowsShortestGroupLast) {
  testApp();
  TestServices scope;
  FeeDetailModalNotifier state(*scope);
  EXPECT_TRUE(state.lstFeeDetailModel().empty());
  state.initLstFeeDetailModel();
  state.initLstFeeDetailModel();
  const auto& rows = state.lstFeeDetailModel();
  // ASSERT stops the test here, so the loop never indexes past a shorter list or the expected
  // table.
  ASSERT_EQ(rows.size(), 4u);
  const struct {
    const char* group;
    const char* fee;
    const char* example;
  } expected[] = {
      {"7-9 ký tự", "12-300 triệu", "Miễn phí số ngày sinh\n12121996\n2828282\n666555666"},
      {"10- 12 ký tự", "0-180 triệu", "Miễn phí số điện thoại\n0908080866\n28282828282\n996666666688"},
      {"13-15 ký tự", "0-120 triệu", "3333888333888\n66668888666888\n999999123456789"},
      {"3- 6 ký tự", "50-300 tr", "668, 7779, 88688"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].index, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].packageNameDescription, QString::fromUtf8(expected[i].group));
    EXPECT_EQ(rows[i].fee, QString::fromUtf8(expected[i].fee));
    EXPECT_EQ(rows[i].example, QString::fromUtf8(expected[i].example));
    // Only the display fields are filled; packageName and feeOrigional stay empty.
    EXPECT_TRUE(rows[i].packageName.isEmpty());
    EXPECT_TRUE(rows[i].feeOrigional.isEmpty());
  }
}

}  // namespace
}  // namespace ekyc::testing
