// Step-one state without a page: what is stored, which error, and when the
// page is told to rebuild.
#include <QSignalSpy>

#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

struct PhoneCase {
  const char* typed;
  const char* stored;   // after setPhoneNumber on an empty state
  bool notifies;
  bool validOnLeave;
};

class StepOnePhoneTest : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(StepOnePhoneTest, StoresUpToTenAndValidatesThePattern) {
  testApp();
  const PhoneCase c = GetParam();
  TestServices scope;
  EKycStepOneNotifier state(*scope);
  state.validatePhoneNumber();  // empty field leaving focus shows the error
  ASSERT_FALSE(state.phoneNumberError().isEmpty());
  QSignalSpy spy(&state, &EKycStepOneNotifier::changed);
  state.setPhoneNumber(QString::fromUtf8(c.typed));
  EXPECT_EQ(state.phoneNumber(), QString::fromUtf8(c.stored));
  EXPECT_EQ(spy.count(), c.notifies ? 1 : 0);
  EXPECT_EQ(state.phoneNumberError().isEmpty(), c.notifies);  // the 10th character clears it
  state.validatePhoneNumber();
  EXPECT_EQ(state.phoneNumberError().isEmpty(), c.validOnLeave);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepOnePhoneTest,
                         ::testing::Values(PhoneCase{"0912345678", "0912345678", true, true},
                                           PhoneCase{"0012345678", "0012345678", true, false},
                                           PhoneCase{"091234567a", "091234567a", true, false},
                                           PhoneCase{"1912345678", "1912345678", true, false},
                                           PhoneCase{"091234", "091234", false, false},
                                           PhoneCase{"09123456789", "", false, false}));

TEST(StepOneIdTest, TypingClearsTheErrorWithoutRebuildUntilTwelveDigits) {
  testApp();
  TestServices scope;
  EKycStepOneNotifier state(*scope);
  state.setPhoneNumber(QStringLiteral("0912345678"));
  state.setIdNumber(QStringLiteral("1234567890"));
  state.onSubmit();  // no network: the ID error stops it first
  ASSERT_EQ(state.idNumberError(), QStringLiteral("Số CMND không đúng định dạng"));
  QSignalSpy spy(&state, &EKycStepOneNotifier::changed);
  state.setIdNumber(QStringLiteral("12345678901"));
  EXPECT_TRUE(state.idNumberError().isEmpty());
  EXPECT_EQ(spy.count(), 0);
  state.setIdNumber(QStringLiteral("123456789012"));
  EXPECT_EQ(spy.count(), 1);
  state.setIdNumber(QStringLiteral("1234567890123"));
  EXPECT_EQ(state.idNumber(), QStringLiteral("123456789012"));
}

}  // namespace
}  // namespace ekyc::testing
