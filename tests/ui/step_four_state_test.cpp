// Step-four state against the stand-in service, without a page: what the
// loads fill in, what the validations say, what the submissions send, where
// they lead and which tracking events go out.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrl>

#include "fake_host.h"
#include "helpers/dialogs.h"
#include "helpers/navigator_helper.h"
#include "recording_navigator.h"
#include "recording_notice_presenter.h"
#include "shell/state_registry.h"
#include "standin_server.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// ID numbers that pick the stand-in's step-four cases.
constexpr const char* kPlainLead = "012345678901";
constexpr const char* kOwnCurrentAddress = "040000000002";  // no gender, current address in Đà Nẵng, CASH_FLOW
constexpr const char* kUnknownCodes = "040000000003";      // codes not in the tree, gender "2", unknown purpose
// The service refuses the step-four submission for this lead, and no navigation or event follows.
constexpr const char* kRefusedSubmission = "040000000004";
// The request for this lead's data fails. This stops the 4.1 load and the success events.
constexpr const char* kFailingLeadData = "040000000005";

// Stands in as the dialog presenter and records only the key of each alert shown. Its lifetime is
// the fixture's.
class RecordingAlerts : public AlertPresenter {
public:
  QStringList keys;
  void showAlert(const AlertSpec& spec) override { keys << spec.key; }
};

// Runs the notifier against a local HTTP server with no page built. Navigation, notices, host
// calls and alerts are captured by recorders attached to the same services.
class StepFourState : public ::testing::Test {
protected:
  void SetUp() override {
    testApp();
    standin::StandinServer::Options options;
    options.https = false;
    QString error;
    // A failed start stops the test with the server's error text.
    ASSERT_TRUE(server_.start(options, &error)) << error.toStdString();
    ModuleSettings settings;
    settings.leadBaseUrlDev = server_.httpUrl().toString();
    // The dev base URL points at the loopback server, and plain HTTP to loopback has to be allowed
    // explicitly.
    settings.allowPlainHttpToLoopback = true;
    // The services are built only after the settings are complete, since they take the settings at
    // construction.
    scope_ = std::make_unique<TestServices>(Platform::Other, settings);
    AppConfigValues config;
    // Environment "dev" selects the dev base URL that was set above.
    config.env = QStringLiteral("dev");
    services().config().setConfig(config);
    host_ = std::make_unique<FakeHost>(services().channels());
    nav_ = std::make_unique<RecordingNavigator>(services());
    notices_ = std::make_unique<RecordingNoticePresenter>(services());
    services().dialogs().setPresenter(&alerts_);
  }
  // The presenter is reset before `alerts_` is destroyed with the fixture, so the dialogs never
  // keep a pointer to it.
  void TearDown() override { services().dialogs().setPresenter(nullptr); }

  Services& services() { return **scope_; }
  EKycStepFourNotifier& state() { return services().states().get<EKycStepFourNotifier>(); }

  // A lead that continues at step four (direct session token) with this ID number.
  void signIn(const char* pid) {
    // Mirrors the page fixture's sign-in. It then clears the navigator, host and server records,
    // so each test sees only its own step-four traffic.
    auto& one = services().states().get<EKycStepOneNotifier>();
    one.setPhoneNumber(QStringLiteral("0912345678"));
    one.setIdNumber(QString::fromLatin1(pid));
    one.onSubmit();
    ASSERT_TRUE(waitUntil([&] { return services().data().getValue().has_value() && !one.isLoading(); }));
    nav_->ops.clear();
    host_->clear();
    server_.clearRequests();
  }
  void load41() {
    // Both flags end the wait. A test that needs a successful load asserts on `isLoadedLeadInfo41`
    // itself.
    state().loadLeadInfo41();
    ASSERT_TRUE(waitUntil([&] { return state().isLoadedLeadInfo41() || state().leadInfo41LoadFailed(); }));
  }
  void load42() {
    state().loadLeadInfo42();
    ASSERT_TRUE(waitUntil([&] { return state().isLoadedLeadInfo42() || state().leadInfo42LoadFailed(); }));
    // Unlike `load41`, a failed 4.2 load fails the test at once. The referral lookup the load may
    // start is then awaited.
    ASSERT_TRUE(state().isLoadedLeadInfo42());
    waitForLookup();
  }
  // The referral lookup (started by the load or by getDAO) has been answered:
  // a code that is looked up always ends with a name or an error.
  void waitForLookup() {
    // The wait is skipped for codes that are not looked up, since those never get a name or an
    // error.
    if (isLookedUp(state().daoNumber())) {
      ASSERT_TRUE(waitUntil([&] { return !state().daoName().isEmpty() || !state().daoError().isEmpty(); }));
    }
  }
  // Only codes of four to six characters are looked up. For example, "DAO" (3) and "DAO0001" (7)
  // are skipped, while "XYZ12" (5) is sent.
  static bool isLookedUp(const QString& code) { return code.size() >= 4 && code.size() <= 6; }
  int requests(const QByteArray& part) const {
    int n = 0;
    for (const auto& r : server_.requests())
      if (r.target.contains(part)) ++n;
    return n;
  }
  // The body of the last request whose target contains part.
  QJsonObject lastBody(const QByteArray& part) const {
    QJsonObject body;
    for (const auto& r : server_.requests())
      if (r.target.contains(part)) body = QJsonDocument::fromJson(r.body).object();
    return body;
  }
  // Events sent to the host: "NAME {argument}".
  QStringList events() const {
    QStringList out;
    for (const auto& c : host_->callsOn("event")) {
      const std::string* arg = c.argument.string();
      // An event without a string argument still gets the separating space, followed by nothing.
      out << QString::fromStdString(c.method) + QLatin1Char(' ') + (arg ? QString::fromStdString(*arg) : QString());
    }
    return out;
  }
  bool submit41() {
    // The count is taken before the call, so any new matching request shows that validation let
    // the submission through.
    const int before = requests("additional/information");
    state().submitFourPointOne();
    // A request still in flight is covered by the loading flag. Only when neither a request nor
    // loading is seen is validation taken to have stopped the call.
    if (requests("additional/information") == before && !state().isLoading()) return false;  // stopped by validation
    // A true result means only that a request was sent. It may still have been refused or have
    // failed.
    EXPECT_TRUE(waitUntil([&] { return !state().isLoading(); }));
    return true;
  }

  // Members are destroyed in reverse order, so the services and recorders go before the server
  // they talk to.
  standin::StandinServer server_;
  std::unique_ptr<TestServices> scope_;
  std::unique_ptr<FakeHost> host_;
  std::unique_ptr<RecordingNavigator> nav_;
  std::unique_ptr<RecordingNoticePresenter> notices_;
  RecordingAlerts alerts_;
};

// ---- loading 4.1 ----

struct LoadCase {
  const char* name;
  const char* pid;
  // Expected index of the selected purpose in the purposes list.
  int usesIndex;
  // Expected value of both the notifier flag and the record's `isUseCurAddress`.
  bool permanentIsCurrent;
  const char* gender;
  // Empty when the permanent address serves as the current one.
  const char* currentProvinceCode;
};

class StepFourLoad41 : public StepFourState, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(StepFourLoad41, FillsTheRecordFromTheLeadData) {
  const LoadCase c = GetParam();
  signIn(c.pid);
  // Exactly one `loaded` signal must fire for a single load.
  QSignalSpy loaded(&state(), &EKycStepFourNotifier::isLoadedLeadInfo41Changed);
  load41();
  ASSERT_TRUE(state().isLoadedLeadInfo41());
  EXPECT_EQ(loaded.count(), 1);
  EXPECT_EQ(state().selectedUsesIndex(), c.usesIndex);
  EXPECT_EQ(state().usePermantAddressAsCurrentAddress(), c.permanentIsCurrent);
  const auto& r = *state().fourPointOneRequestModel();
  EXPECT_EQ(r.gender, c.gender);
  // `isUSCitizen` is expected false even for leads whose data says otherwise.
  EXPECT_FALSE(r.isUSCitizen);  // whatever the service says
  EXPECT_EQ(r.isUseCurAddress, c.permanentIsCurrent);
  EXPECT_EQ(r.currentProvinceCode, c.currentProvinceCode);
  EXPECT_EQ(r.residentialAddress, state().leadInfoResponseModel41()->data.residentialAddress);
  // The tree without branches holds more provinces than the one with branches, and the one with
  // branches is not empty.
  EXPECT_GT(state().provinceInfos().count(), state().provinceInfosHasBrannch().count());
  EXPECT_GT(state().provinceInfosHasBrannch().count(), 0);
  // The order of the calls: lead data, then the tree without and with branches.
  const auto all = server_.requests();
  // `signIn` cleared the server's records, so these three requests are the load's own, in this
  // order.
  ASSERT_EQ(all.size(), 3);
  EXPECT_TRUE(all[0].target.contains("get-lead"));
  EXPECT_TRUE(all[1].target.contains("hasBranch=false"));
  EXPECT_TRUE(all[2].target.contains("hasBranch=true"));
}

// A lead with its own current address is expected at purpose index 4 with current province 48. A
// purpose not in the list leaves the index at 0.
INSTANTIATE_TEST_SUITE_P(
    Leads, StepFourLoad41,
    ::testing::Values(LoadCase{"plain", kPlainLead, 0, true, "0", ""},
                      LoadCase{"cashFlowOwnCurrentAddress", kOwnCurrentAddress, 4, false, "", "48"},
                      LoadCase{"unknownPurpose", kUnknownCodes, 0, true, "2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepFourState, EveryLoadStartsTheUsPersonAnswerAtNo) {
  signIn(kOwnCurrentAddress);  // the service says true
  load41();
  // The answer is passed as the string "true", and the record's flag follows it.
  state().chooseUSCitizen(QStringLiteral("true"));
  EXPECT_TRUE(state().fourPointOneRequestModel()->isUSCitizen);
  // A second load resets the answer to false even after the customer changed it.
  load41();
  EXPECT_FALSE(state().fourPointOneRequestModel()->isUSCitizen);
}

TEST_F(StepFourState, FailedLoadLeavesTheFlagsAndTellsTheCustomerThenLoadsAgain) {
  signIn(kFailingLeadData);
  load41();
  EXPECT_TRUE(state().leadInfo41LoadFailed());
  EXPECT_FALSE(state().isLoadedLeadInfo41());
  // No tree request follows a failed lead-data call.
  EXPECT_EQ(requests("province"), 0);  // the load stops at the failed call
  ASSERT_FALSE(notices_->opened.empty());
  EXPECT_EQ(notices_->opened.back().message, EKycStepFourNotifier::kRetryLater);

  // A dropped connection: no notice from the service client, one from the state.
  signIn(kPlainLead);
  notices_->opened.clear();
  standin::Scenario drop;
  drop.pathContains = "hasBranch=true";
  // The connection is dropped on the last of the three load calls, so the lead data and the first
  // tree have already arrived.
  drop.drop = true;
  server_.setScenario(drop);
  load41();
  EXPECT_TRUE(state().leadInfo41LoadFailed());
  // Exactly one notice is opened for the dropped connection, and it comes from the state.
  ASSERT_EQ(notices_->opened.size(), 1u);
  EXPECT_EQ(notices_->opened.back().message, EKycStepFourNotifier::kRetryLater);

  server_.clearScenario();
  // A reload after the failure succeeds and clears the failed flag.
  load41();
  EXPECT_TRUE(state().isLoadedLeadInfo41());
  EXPECT_FALSE(state().leadInfo41LoadFailed());
}

TEST_F(StepFourState, StoredValuesReachThePagesOnlyWithANotification) {
  signIn(kPlainLead);
  load41();
  QSignalSpy request(&state(), &EKycStepFourNotifier::fourPointOneRequestModelChanged);
  QSignalSpy changed(&state(), &EKycStepFourNotifier::changed);
  // `choosePermanentWard` stores the ward without emitting either signal.
  state().choosePermanentWard(QStringLiteral("00073"), QStringLiteral("Phường Tràng Tiền"));
  EXPECT_EQ(request.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  // The next notifying setter emits both signals once. Only then does the property read used by
  // pages return the stored ward 00073.
  state().setResidentalFourPointOneAddressError(true);  // a notifying setter
  EXPECT_EQ(request.count(), 1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(state().property("fourPointOneRequestModel").toMap().value(QStringLiteral("residentialWardCode")).toString(),
            QStringLiteral("00073"));
}

// ---- validating and submitting 4.1 ----

TEST_F(StepFourState, MissingGenderStopsTheSubmissionWithItsErrorAndTheNotice) {
  signIn(kOwnCurrentAddress);
  load41();
  // The own-address lead has no gender, so validation stops the call before any request is sent.
  EXPECT_FALSE(submit41());
  EXPECT_TRUE(state().errorGender());
  ASSERT_FALSE(notices_->opened.empty());
  EXPECT_EQ(notices_->opened.back().message, QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
  // The notice is flagged as an error.
  EXPECT_TRUE(notices_->opened.back().error);
  state().chooseGender(QStringLiteral("1"));
  EXPECT_FALSE(state().errorGender());
  // With a gender chosen, the same data passes validation and is sent.
  EXPECT_TRUE(submit41());
}

TEST_F(StepFourState, ProvinceChangeClearsTheDistrictAndDistrictChangeTheWard) {
  signIn(kPlainLead);
  load41();
  // Changing the province clears the district code and name in both the request record and the
  // response model.
  state().choosePermanentProvince(QStringLiteral("48"), QStringLiteral("Đà Nẵng"));
  const auto& r = *state().fourPointOneRequestModel();
  EXPECT_TRUE(r.residentialDistrictCode.empty());
  EXPECT_TRUE(r.residentialDistrict.empty());
  EXPECT_EQ(r.residentialWardCode, "00070");  // the ward stays until a district is chosen
  EXPECT_TRUE(state().leadInfoResponseModel41()->data.residentialDistrictCode.empty());
  // The record is invalid while the district is empty, and again after the district is chosen
  // until a ward is picked.
  EXPECT_FALSE(state().validateFourPointOne());
  state().choosePermanentDistrict(QStringLiteral("492"), QStringLiteral("Quận Hải Châu"));
  EXPECT_TRUE(r.residentialWardCode.empty());
  EXPECT_FALSE(state().validateFourPointOne());
  state().choosePermanentWard(QStringLiteral("20236"), QStringLiteral("Phường Hải Châu I"));
  EXPECT_TRUE(state().validateFourPointOne());
  EXPECT_FALSE(state().errorGender());  // only the notice speaks for missing codes
}

TEST_F(StepFourState, CurrentAddressCodesAreRequiredOnlyWhenItIsNotThePermanentOne) {
  signIn(kOwnCurrentAddress);
  load41();
  state().chooseGender(QStringLiteral("0"));
  // A new current province leaves the current address incomplete, so validation fails.
  state().chooseCurrentProvince(QStringLiteral("01"), QStringLiteral("Hà Nội"));
  EXPECT_FALSE(state().validateFourPointOne());
  // This toggles the flag, from the loaded false to true. The incomplete current codes are then no
  // longer required.
  state().checkUsePermantAddressAsCurrentAddress();  // now the permanent one
  EXPECT_TRUE(state().fourPointOneRequestModel()->isUseCurAddress);
  EXPECT_TRUE(state().validateFourPointOne());
}

TEST_F(StepFourState, PermanentAsCurrentSendsThePermanentAddressAsTheCurrentOne) {
  signIn(kOwnCurrentAddress);  // loaded with a current address of its own
  load41();
  state().chooseGender(QStringLiteral("0"));
  // The detail is set after the load, so the body's permanent detail is the new text rather than
  // the loaded one.
  state().setPermanentDetail(QStringLiteral("12 Hàng Khay"));
  state().checkUsePermantAddressAsCurrentAddress();
  ASSERT_TRUE(submit41());
  const QJsonObject body = lastBody("additional/information");
  EXPECT_EQ(body.value("residentialAddress").toString(), QStringLiteral("12 Hàng Khay"));
  EXPECT_EQ(body.value("currentAddress").toString(), QStringLiteral("12 Hàng Khay"));
  // Each current name and code in the body equals its residential counterpart, including the
  // detail text.
  for (const char* level : {"Province", "District", "Ward"}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(body.value(QStringLiteral("current") + level).toString(), body.value(QStringLiteral("residential") + level).toString());
    EXPECT_EQ(body.value(QStringLiteral("current%1Code").arg(level)).toString(),
              body.value(QStringLiteral("residential%1Code").arg(level)).toString());
  }
  EXPECT_EQ(body.value("currentProvinceCode").toString(), QStringLiteral("01"));
  EXPECT_TRUE(body.value("isUseCurAddress").toBool());
  EXPECT_EQ(body.value("uses").toString(), QStringLiteral("CASH_FLOW"));
}

TEST_F(StepFourState, OwnCurrentAddressIsSentAsChosen) {
  signIn(kOwnCurrentAddress);
  load41();
  state().chooseGender(QStringLiteral("1"));
  // Only the ward is changed, so the loaded current province 48 is sent alongside the new ward
  // code.
  state().chooseCurrentWard(QStringLiteral("20239"), QStringLiteral("Phường Hải Châu II"));
  state().setCurrentDetail(QStringLiteral("8 Trần Phú"));
  // Purpose index 3 is sent as INTERNATIONAL_PAYMENT, and the selected index stays 3 after the
  // submission.
  state().chooseUse(3);
  ASSERT_TRUE(submit41());
  const QJsonObject body = lastBody("additional/information");
  EXPECT_FALSE(body.value("isUseCurAddress").toBool());
  EXPECT_EQ(body.value("currentProvinceCode").toString(), QStringLiteral("48"));
  EXPECT_EQ(body.value("currentWardCode").toString(), QStringLiteral("20239"));
  EXPECT_EQ(body.value("currentAddress").toString(), QStringLiteral("8 Trần Phú"));
  EXPECT_EQ(body.value("residentialProvinceCode").toString(), QStringLiteral("01"));
  EXPECT_EQ(body.value("uses").toString(), QStringLiteral("INTERNATIONAL_PAYMENT"));
  EXPECT_EQ(state().selectedUsesIndex(), 3);
}

struct GenderCase {
  const char* pid;
  // `sentGender` is the value expected in the body, and `eventValue` is the word expected in the
  // confirm event.
  const char* chosen;  // nullptr: as loaded
  const char* sentGender;
  const char* eventValue;
};

class StepFourSubmit41 : public StepFourState, public ::testing::WithParamInterface<GenderCase> {};

TEST_P(StepFourSubmit41, AcceptedSubmissionReportsTheGenderAndOpensTheServicesPage) {
  const GenderCase c = GetParam();
  signIn(c.pid);
  load41();
  if (c.chosen) state().chooseGender(QString::fromLatin1(c.chosen));
  ASSERT_TRUE(submit41());
  EXPECT_EQ(lastBody("additional/information").value("gender").toString(), QString::fromLatin1(c.sentGender));
  // An accepted submission sends exactly one event, the confirm event carrying the gender word.
  EXPECT_EQ(events(), QStringList{QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM {\"dataArray\": [{\"gender\": \"%1\"}]}")
                                      .arg(QString::fromLatin1(c.eventValue))});
  // The only navigation is a push of page 4.2.
  EXPECT_EQ(nav_->ops, QStringList{QStringLiteral("push /step_four_point_two")});
  EXPECT_FALSE(state().isLoading());
}

// "0" is reported as Male, while both "1" and the unshown "2" are reported as Female.
INSTANTIATE_TEST_SUITE_P(Genders, StepFourSubmit41,
                         ::testing::Values(GenderCase{kPlainLead, nullptr, "0", "Male"},
                                           GenderCase{kPlainLead, "1", "1", "Female"},
                                           // A value the page cannot show passes and is sent unchanged.
                                           GenderCase{kUnknownCodes, nullptr, "2", "Female"}));

TEST_F(StepFourState, RefusedOrFailedSubmissionStaysOnThePage) {
  signIn(kRefusedSubmission);
  load41();
  // The refused submission still counts as sent. The test then checks that there is no navigation,
  // no event and no lingering loading state.
  ASSERT_TRUE(submit41());
  EXPECT_TRUE(nav_->ops.isEmpty());
  EXPECT_TRUE(events().isEmpty());
  EXPECT_FALSE(state().isLoading());

  standin::Scenario broken;
  broken.pathContains = "additional/information";
  broken.status = 502;
  // A 502 answer also keeps the page, and opens the retry-later notice.
  server_.setScenario(broken);
  ASSERT_TRUE(submit41());
  EXPECT_TRUE(nav_->ops.isEmpty());
  EXPECT_FALSE(state().isLoading());
  EXPECT_EQ(notices_->opened.back().message, EKycStepFourNotifier::kRetryLater);
}

TEST_F(StepFourState, BackGoesToTheLivenessInstructionsDownTheHistoryOrInPlace) {
  signIn(kPlainLead);
  // With 4.1 not in the navigator history, leaving replaces the current route with the
  // instructions page.
  state().leaveFourPointOne();
  EXPECT_EQ(nav_->ops, QStringList{QStringLiteral("replace /step_three_liveeness_instruction")});
  NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_one"));
  nav_->ops.clear();
  // Once 4.1 has been pushed, leaving pops back down to the instructions page instead.
  state().leaveFourPointOne();
  EXPECT_EQ(nav_->ops, QStringList{QStringLiteral("popUntil /step_three_liveeness_instruction")});
  // Each way out sends the same back event with an empty data array, two in total.
  EXPECT_EQ(events(), QStringList(2, QStringLiteral("REGISTER_eKYC_INFORMATION_BACK {\"dataArray\": []}")));
}

// ---- page 4.2 ----

// The lead data of 4.2 with the given members of "data" (literal JSON).
QByteArray lead42(const char* dataMembers) {
  // Builds a full lead answer whose "data" always holds the contact details and both addresses.
  // Any extra members are appended after them.
  return QByteArray(R"({"status":"SUCCESS","code":"00","message":"Thành công","path":"/leadInfo","requestId":"r1",)"
                    R"("data":{"type":"","phone":"0912345678","email":"khachhang@example.com",)"
                    R"("residentialAddress":"25 Phố Huế","residentialWard":"Phường Hàng Bài","residentialWardCode":"00070",)"
                    R"("residentialDistrict":"Quận Hoàn Kiếm","residentialDistrictCode":"002",)"
                    R"("residentialProvince":"Hà Nội","residentialProvinceCode":"01",)"
                    R"("currentAddress":"52 Bạch Đằng","currentWard":"Phường Hải Châu I","currentWardCode":"20236",)"
                    R"("currentDistrict":"Quận Hải Châu","currentDistrictCode":"492",)"
                    R"("currentProvince":"Đà Nẵng","currentProvinceCode":"48")") +
         (*dataMembers ? QByteArray(",") + dataMembers : QByteArray()) + "}}";
}

struct DaoCase {
  const char* name;
  // Extra JSON members appended to the lead data.
  const char* members;
  const char* daoNumber;
  // Whether a lookup request is expected.
  bool lookedUp;
  const char* daoName;
  const char* daoError;
};

class StepFourDao : public StepFourState, public ::testing::WithParamInterface<DaoCase> {};

TEST_P(StepFourDao, ReferralCodeIsLookedUpOnlyWithFourToSixCharacters) {
  const DaoCase c = GetParam();
  signIn(kPlainLead);
  standin::Scenario answer;
  answer.pathContains = "leadInfo";
  // Only the lead request is answered from the script; other requests get the server's normal
  // answers.
  answer.body = lead42(c.members);
  server_.setScenario(answer);
  load42();
  // When both "daoCode" and "introducer" are present, the introducer wins: 19655 and DAO001 give
  // DAO001.
  EXPECT_EQ(state().daoNumber(), QString::fromUtf8(c.daoNumber));
  EXPECT_EQ(requests("daoInfo"), c.lookedUp ? 1 : 0);
  if (c.lookedUp) {
    // The lookup sends the code as the `daoNumber` query parameter, compared here after
    // percent-decoding.
    EXPECT_EQ(QUrl::fromPercentEncoding(server_.requests().back().target),
              QStringLiteral("/user-api/lead-auth/private/api/daoInfo?daoNumber=") + c.daoNumber);
  }
  EXPECT_EQ(state().daoName(), QString::fromUtf8(c.daoName));
  EXPECT_EQ(state().daoError(), QString::fromUtf8(c.daoError));
  // The same code is copied into the 4.2 request record.
  EXPECT_EQ(state().fourPointTwoRequestModel()->daoCode, c.daoNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, StepFourDao,
    ::testing::Values(DaoCase{"introducerOf19655", R"("daoCode":"19655","introducer":"DAO001")", "DAO001", true, "Trần Thị Bích Ngọc", ""},
                      DaoCase{"unknownCode", R"("daoCode":"XYZ12")", "XYZ12", true, "", "Mã DAO Không chính xác"},
                      DaoCase{"threeCharacters", R"("daoCode":"DAO")", "DAO", false, "", ""},
                      DaoCase{"sevenCharacters", R"("daoCode":"DAO0001")", "DAO0001", false, "", ""},
                      DaoCase{"none", "", "", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlagsCase {
  const char* name;
  const char* members;
  // From the cases below, -1 means the field is absent, 0 means true and 1 means false in the lead
  // data.
  int openPrimeCard;
  int openVirtualCard;
  // From the cases below, 0 means the field is absent and 1 means `isReceiveAtHome` is false.
  int receiveCardAt;
  bool usernameEditable;
  const char* username;
  // From the cases below, 01 (the residential province) when `isUseCurAddress` is true, otherwise
  // 48 (the current province).
  const char* deliveryProvinceCode;
};

class StepFourFlags : public StepFourState, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(StepFourFlags, LoadSetsTheChoicesFromTheLeadData) {
  const FlagsCase c = GetParam();
  signIn(kPlainLead);
  standin::Scenario answer;
  answer.pathContains = "leadInfo";
  answer.body = lead42(c.members);
  server_.setScenario(answer);
  load42();
  EXPECT_EQ(state().openPrimeCard(), c.openPrimeCard);
  EXPECT_EQ(state().openVirtualCard(), c.openVirtualCard);
  EXPECT_EQ(state().receiveCardAt(), c.receiveCardAt);
  EXPECT_EQ(state().shouldEnableUserNameRegisterIxo(), c.usernameEditable);
  EXPECT_EQ(state().fourPointTwoRequestModel()->userNameRegisterIxo, c.username);
  EXPECT_EQ(state().fourPointTwoRequestModel()->receiveAtHomeProvinceCode, c.deliveryProvinceCode);
  EXPECT_TRUE(state().emailError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Leads, StepFourFlags,
    ::testing::Values(
        FlagsCase{"nothingChosen", "", -1, -1, 0, false, "0912345678", "48"},
        FlagsCase{"cardAndVirtual",
                  R"("isRegisterCard":true,"isRegisterCardVirtual":true,"isUseCurAddress":true,"isQRAUserNamelExist":true,"userNameRegisterIxo":"khach.hang")",
                  0, 0, 0, true, "khach.hang", "01"},
        FlagsCase{"declinedAtBranch", R"("isRegisterCard":false,"isRegisterCardVirtual":false,"isReceiveAtHome":false)", 1, 1, 1,
                  false, "0912345678", "48"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepFourState, LockedAdvertisingNetworksCannotChangeTheReferralCode) {
  // Each pass sets the network and then signs in and loads 4.2 again, so the notifier reads the
  // new config.
  for (const char* network : {"Accesstrade", "RIO", "Main_Dinos", "Other", ""}) {
    SCOPED_TRACE(network);
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    if (*network) config.adjustNetworkName = QString::fromLatin1(network);
    services().config().setConfig(config);
    signIn(kPlainLead);
    load42();
    // Only the three listed names lock the code. Another name and no name at all both leave it
    // editable.
    const bool locked = QByteArray(network) == "Accesstrade" || QByteArray(network) == "RIO" || QByteArray(network) == "Main_Dinos";
    EXPECT_EQ(state().canEditDaoNumber(), !locked);
  }
}

struct EmailCase {
  const char* email;
  bool valid;
};

TEST(StepFourEmail, PatternAcceptsLowerCaseAddressesOnly) {
  // From the cases, upper case anywhere is rejected. A 4-character local part fails and 5 passes,
  // a 1-character domain label fails, and 1- or 5-letter endings fail while "com.vn" passes. Four
  // labels, spaces and the empty string also fail.
  const EmailCase cases[] = {
      {"khachhang@example.com", true}, {"khach.hang_01-a@mail.com.vn", true}, {"abcde@ex.vn", true},
      {"KhachHang@example.com", false}, {"khachhang@Example.com", false}, {"abcd@example.com", false},
      {"khachhang@e.com", false},      {"khachhang@example.c", false},     {"khachhang@example.comvn", false},
      {"khachhang@example.co.uk.vn", false}, {"khach hang@example.com", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EKycStepFourNotifier::isEmailValid(QString::fromLatin1(c.email)), c.valid) << c.email;
}

TEST_F(StepFourState, EmailAndUsernameErrorsSayWhatIsWrong) {
  signIn(kPlainLead);
  load42();
  const struct {
    const char* email;
    QString error;
  } emails[] = {{"", EKycStepFourNotifier::kEmailMissing},
                {"KhachHang@example.com", QStringLiteral("Địa chỉ email không hợp lệ")},
                {"khachhang@example.com", QString()}};
  for (const auto& e : emails) {
    // Each email is validated on its own, and `emailError` reflects only the last one. A valid
    // address clears it.
    state().setFourPointTwoField(QStringLiteral("email"), QString::fromLatin1(e.email));
    state().validateEmail();
    EXPECT_EQ(state().emailError(), e.error) << e.email;
  }
  const struct {
    QString name;
    bool ok;
    QString error;
  } names[] = {{QString(), false, QStringLiteral("Vui lòng nhập tên đăng nhập")},
               {QStringLiteral("abcde"), false, QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự")},
               {QStringLiteral("a@_.-b"), true, QString()},
               {QStringLiteral("khach hang"), false, EKycStepFourNotifier::kUsernameInvalid},
               {QString(50, QLatin1Char('a')), true, QString()},
               {QString(51, QLatin1Char('a')), false, EKycStepFourNotifier::kUsernameInvalid}};
  for (const auto& n : names) {
    state().setFourPointTwoField(QStringLiteral("userNameRegisterIxo"), n.name);
    EXPECT_EQ(state().validateUsernameIXO(), n.ok) << n.name.toStdString();
    EXPECT_EQ(state().usernameError(), n.error) << n.name.toStdString();
  }
  // Unknown fields are refused, and so is a boolean field given a string.
  EXPECT_FALSE(state().setFourPointTwoField(QStringLiteral("noSuchField"), QStringLiteral("x")));
  EXPECT_FALSE(state().setFourPointTwoField(QStringLiteral("isRegisterCard"), QStringLiteral("true")));
}

TEST_F(StepFourState, DecliningTheCardSendsNoCardFieldsButStillNeedsABranch) {
  signIn(kPlainLead);
  load42();
  state().getListCards();
  ASSERT_TRUE(waitUntil([&] { return !state().cards().empty(); }));
  // Loading the card list selects the first card type when the record exists.
  EXPECT_EQ(state().fourPointTwoRequestModel()->cardRegister, "DEBIT_VISA");  // the first card
  state().setFourPointTwoField(QStringLiteral("answerQuestion"), QStringLiteral("Nguyễn Thị Mai"));
  // Declining the card here means `isRegisterCard` is false and `openPrimeCard` is 1.
  state().setFourPointTwoField(QStringLiteral("isRegisterCard"), false);
  state().setOpenPrimeCard(1);

  QSignalSpy accepted(&state(), &EKycStepFourNotifier::fourPointTwoAccepted);
  // The branch is still required, so this attempt raises its error, opens the notice and sends
  // nothing.
  state().submitFourPointTwo();
  EXPECT_TRUE(state().errorReceiveCardBrannchCode());
  EXPECT_EQ(notices_->opened.back().message, QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
  EXPECT_EQ(requests("stepFourSubmit"), 0);

  state().setFourPointTwoField(QStringLiteral("receiveCardBranchCode"), QStringLiteral("HN002"));
  state().submitFourPointTwo();
  ASSERT_TRUE(waitUntil([&] { return accepted.count() == 1 && !state().isLoading(); }));
  EXPECT_FALSE(state().errorReceiveCardBrannchCode());
  const QJsonObject body = lastBody("stepFourSubmit");
  EXPECT_FALSE(body.value("isRegisterCard").toBool());
  EXPECT_FALSE(body.value("isRegisterCardVirtual").toBool());
  EXPECT_FALSE(body.value("isReceiveAtHome").toBool());
  // With the card declined, the card, delivery and email fields go out empty. The lead's email
  // travels only as `emailRegisterIxo`.
  for (const char* key : {"cardRegister", "answerQuestion", "receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
                          "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards", "receiveAtHomeWardsCode", "email"})
    EXPECT_EQ(body.value(QLatin1String(key)).toString(), QString()) << key;
  EXPECT_EQ(body.value("emailRegisterIxo").toString(), QStringLiteral("khachhang@example.com"));
  EXPECT_EQ(body.value("receiveCardBranchCode").toString(), QStringLiteral("HN002"));
  // Two events report the declined card, each with "No".
  EXPECT_EQ(events(), (QStringList{QStringLiteral("REGISTER_eKYC_VAS {\"dataArray\": [{\"card_active\": \"No\"}]}"),
                                   QStringLiteral("REGISTER_eKYC_VAS_INSIDER {\"dataArray\": [{\"IDC_issue\": \"No\"}]}")}));
  // The record the page edits keeps the customer's entries.
  EXPECT_EQ(state().fourPointTwoRequestModel()->answerQuestion, "Nguyễn Thị Mai");
}

TEST_F(StepFourState, WantingACardChecksTheVirtualCardTheAnswerAndTheDeliveryAddress) {
  signIn(kPlainLead);
  load42();
  state().getListCards();
  ASSERT_TRUE(waitUntil([&] { return !state().cards().empty(); }));
  state().setFourPointTwoField(QStringLiteral("isRegisterCard"), true);
  // The card type and delivery ward are emptied after the list has loaded, so validation meets two
  // cards with none chosen.
  state().setFourPointTwoField(QStringLiteral("cardRegister"), QString());
  state().setFourPointTwoField(QStringLiteral("receiveAtHomeWardsCode"), QString());
  state().setOpenPrimeCard(0);
  EXPECT_FALSE(state().validateFourPointTwo());
  // An empty card type with two cards to choose from raises exactly this alert key.
  EXPECT_EQ(alerts_.keys, QStringList{EKycStepFourNotifier::kChooseCardDialog});  // two cards, none chosen
  EXPECT_EQ(state().errorVirtualCard(), EKycStepFourNotifier::kChooseVirtualCardOrNot);
  EXPECT_EQ(state().answerError(), EKycStepFourNotifier::kAnswerMissing);
  // The delivery province from the lead passes, but the emptied ward fails. The branch is required
  // here too.
  EXPECT_FALSE(state().isReceiveAtCurrentAddressProvinceError());
  EXPECT_TRUE(state().isReceiveAtCurrentAddressWardError());
  EXPECT_TRUE(state().errorReceiveCardBrannchCode());

  state().setFourPointTwoField(QStringLiteral("cardRegister"), QStringLiteral("DEBIT_NAPAS"));
  state().setFourPointTwoField(QStringLiteral("answerQuestion"), QStringLiteral("Trường Kim Liên"));
  state().setFourPointTwoField(QStringLiteral("receiveAtHomeWardsCode"), QStringLiteral("00070"));
  state().setFourPointTwoField(QStringLiteral("receiveCardBranchCode"), QStringLiteral("HN002"));
  state().setOpenVirtualCard(1);
  // This is called after the ward code is set, and the ward no longer fails validation.
  state().setIsReceiveAtCurrentAddressWardError();
  EXPECT_TRUE(state().validateFourPointTwo());
  EXPECT_TRUE(state().answerError().isEmpty());
  // Passing validation raises no further alert, so only the first one is recorded.
  EXPECT_EQ(alerts_.keys.size(), 1);
}

TEST_F(StepFourState, CardListArrivingBeforeTheRecordLeavesTheLeadsChoice) {
  signIn(kPlainLead);
  state().getListCards();
  ASSERT_TRUE(waitUntil([&] { return !state().cards().empty(); }));
  // The list arrived before any 4.2 record existed, so no record was created for it.
  EXPECT_FALSE(state().fourPointTwoRequestModel().has_value());
  load42();
  // The later load keeps the lead's empty card type instead of selecting the first card.
  EXPECT_EQ(state().fourPointTwoRequestModel()->cardRegister, "");  // from the lead data
  ASSERT_EQ(state().property("cards").toList().size(), 2);
  EXPECT_EQ(state().property("cards").toList().front().toMap().value(QStringLiteral("cardType")).toString(), QStringLiteral("DEBIT_VISA"));
}

// ---- final OTP and success events ----

TEST_F(StepFourState, FinalOtpRequestStoresTheSessionAndOpensTheOtpPage) {
  signIn(kPlainLead);
  QSignalSpy busy(&state(), &EKycStepFourNotifier::isLoadingRegisterOTPChanged);
  state().registerOTPFinalStep();
  EXPECT_TRUE(state().isLoadingRegisterOTP());
  ASSERT_TRUE(waitUntil([&] { return !state().isLoadingRegisterOTP(); }));
  // The busy flag changes twice, once on and once off.
  EXPECT_EQ(busy.count(), 2);
  const auto session = services().states().get<EKycStepOneNotifier>().sessionToConfirmed();
  ASSERT_TRUE(session.has_value());
  // The session returned by the OTP request is stored on the step-one notifier.
  EXPECT_TRUE(session->startsWith(QStringLiteral("otp-")));
  EXPECT_EQ(nav_->ops, QStringList{QStringLiteral("push /otp_step_four")});
  // The OTP page is pushed with an error code argument.
  EXPECT_EQ(nav_->args.back().toMap(), (QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}}));
}

struct SuccessCase {
  const char* name;
  const char* daoNumber;
  // A name placed in a scripted lookup answer. `std::nullopt` leaves the server's own answer in
  // place.
  std::optional<QByteArray> daoAnswerName;  // a made-up lookup answer; nullopt: the stand-in's own
  const char* accountNumber;
  const char* accountType;
  const char* event;
};

class StepFourSuccess : public StepFourState, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(StepFourSuccess, SuccessEventsNameTheAccountAndTheReferralOnlyWhenItWasAccepted) {
  const SuccessCase c = GetParam();
  signIn(kPlainLead);
  // Requests made before the scenario is set, during sign-in, are not affected.
  if (c.daoAnswerName) {
    standin::Scenario named;
    named.pathContains = "daoInfo";
    named.body = R"({"status":"SUCCESS","code":"00","message":"","path":"/daoInfo","requestId":"r2","data":{"name":")" +
                 *c.daoAnswerName + R"("}})";
    server_.setScenario(named);
  }
  state().setDaoNumber(QString::fromLatin1(c.daoNumber));
  state().getDAO();
  waitForLookup();
  // The scenario is cleared before logging, so the requests made by the success call get normal
  // answers.
  server_.clearScenario();
  host_->clear();
  state().logEventEkycSuccess(QString::fromLatin1(c.accountNumber), QStringLiteral("TXN42"));
  // Exactly two events are expected, and the wait ends once both have arrived.
  ASSERT_TRUE(waitUntil([&] { return host_->callsOn("event").size() == 2; }));
  const QString pairs = QStringLiteral(R"({"cus_type": "yes"},{"account_type": "%1"},{"transactionid": "TXN42"})")
                            .arg(QString::fromLatin1(c.accountType));
  QString second = QString::fromLatin1(c.event) + QStringLiteral(" {\"dataArray\": [") + pairs;
  // Only the variant sent for an accepted referral appends the referral number, an empty error and
  // the looked-up name.
  if (QByteArray(c.event) == "REGISTER_eKYC_SUCCESS_TEST")
    second += QStringLiteral(R"(,{"test_daoNumber": "%1"},{"test_errorDAO": ""},{"test_daoName": "%2"})")
                  .arg(QString::fromLatin1(c.daoNumber), state().daoName());
  second += QStringLiteral("]}");
  EXPECT_EQ(events(), (QStringList{QStringLiteral("REGISTER_eKYC_SUCCESS_ALL {\"dataArray\": [") + pairs + QStringLiteral("]}"), second}));
}

// The account numbers map to account types: "0912345678" gives phonenumber, an empty number gives
// esothuong, and "1234567890" and "09123456789" give esodep. An unknown code, no code, a refusal
// text as the name and a blank name all give the plain success event.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepFourSuccess,
    ::testing::Values(
        SuccessCase{"acceptedReferral", "DAO001", std::nullopt, "0912345678", "phonenumber", "REGISTER_eKYC_SUCCESS_TEST"},
        SuccessCase{"unknownReferral", "XYZ12", std::nullopt, "", "esothuong", "REGISTER_eKYC_SUCCESS"},
        SuccessCase{"noReferral", "", std::nullopt, "1234567890", "esodep", "REGISTER_eKYC_SUCCESS"},
        SuccessCase{"refusalAsName", "DAO009", QByteArray("Mã giới thiệu không hợp lệ, vui lòng kiểm tra lại."), "09123456789",
                    "esodep", "REGISTER_eKYC_SUCCESS"},
        SuccessCase{"blankName", "DAO009", QByteArray("   "), "0912345678", "phonenumber", "REGISTER_eKYC_SUCCESS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepFourState, SuccessEventsAreNotSentWhenTheLeadDataCannotBeRead) {
  signIn(kFailingLeadData);
  state().logEventEkycSuccess(QStringLiteral("0912345678"), QStringLiteral("TXN42"));
  // The success call reads the lead data once. When that read fails, no event is sent.
  ASSERT_TRUE(waitUntil([&] { return requests("get-lead") == 1; }));
  settle();
  EXPECT_TRUE(events().isEmpty());
}

}  // namespace
}  // namespace ekyc::testing
