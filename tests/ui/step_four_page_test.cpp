// Page 4.1 and its pickers driven through the real QML against the stand-in:
// the loading overlay, the address cascades and their searchable lists, the
// check box, the validation texts, the submission and the ways back.
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Placeholder a selector shows once a change higher up the cascade has cleared its value. Tests
// compare it with the district and ward selectors after a province choice and with every selector
// of a lead whose codes are not in the tree.
const QString kChoose = QStringLiteral("Chọn ...");

// Page-level fixture whose helpers look items up by objectName. `need` is used where the item must
// exist, and `find` where its absence is itself the expectation. Helpers that get a null item
// return an empty value rather than dereference it, except `checked` for the child mark.
class StepFourPage : public PageTest {
protected:
  // The page and the test share this one notifier from the registry, so assertions on it see
  // exactly what the page has written.
  EKycStepFourNotifier& state() { return services().states().get<EKycStepFourNotifier>(); }

  // A lead that continues at step four (ID number picks the stand-in's case),
  // then page 4.1 opened directly, as a resumed registration does.
  void openFourPointOne(const char* pid = "012345678901", bool waitForLoad = true) {
    // Step one is submitted first so that the lead data is in place before page 4.1 is pushed by
    // name, which skips steps two and three.
    auto& one = services().states().get<EKycStepOneNotifier>();
    one.setPhoneNumber(QStringLiteral("0912345678"));
    one.setIdNumber(QString::fromLatin1(pid));
    one.onSubmit();
    // Both conditions are needed: the data value is set by step one's submission, and the loading
    // flag must have dropped before the route changes.
    ASSERT_TRUE(waitUntil([&] { return services().data().getValue().has_value() && !one.isLoading(); }));
    settle();
    NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_one"));
    settle();
    // Passing false for `waitForLoad` leaves the lead request in flight, so a test can inspect the
    // page while the data is still on its way.
    if (waitForLoad) waitForLoadEnd();
  }
  void waitForLoadEnd() {
    // Either flag ends the wait, so a failed load does not time out here. Callers check which flag
    // is set.
    ASSERT_TRUE(waitUntil([&] { return state().isLoadedLeadInfo41() || state().leadInfo41LoadFailed(); }));
    settle();
  }
  // Reads the label child of a selector, and returns an empty string when the selector is missing
  // so the comparison fails instead of crashing.
  QString selector(const QString& name) {
    QQuickItem* s = need(name);
    return s ? textOf(s->findChild<QQuickItem*>(QStringLiteral("selectorText"))) : QString();
  }
  bool overlayShown() { return app_->overlay()->isVisible(); }
  // Nothing is tapped when `reveal` returns no item, so a wrong name shows up only through later
  // expectations.
  void tapOn(const QString& name) {
    if (QQuickItem* item = reveal(name)) tap(window(), item);
  }
  // A button counts as checked only while its check-mark child is visible. The child itself is
  // assumed to exist.
  bool checked(const QString& button) {
    QQuickItem* b = need(button);
    return b && b->findChild<QQuickItem*>(QStringLiteral("checkMark"))->isVisible();
  }
  // Opens the list of a selector, types the query and returns the rows shown.
  QStringList search(const QString& selectorName, const QString& query) {
    // Opening the list is what creates the search box. If it never appears, an empty list is
    // returned.
    tapOn(selectorName);
    QQuickItem* box = need(QStringLiteral("searchBox"));
    if (!box) return {};
    tap(window(), box->findChild<QQuickItem*>(QStringLiteral("input")));
    // The query is committed as text input rather than typed key by key.
    commitText(query);
    QStringList rows;
    // Collection stops at the first missing index, so rows must be numbered from 0 without gaps. A
    // list whose first row is absent yields an empty result.
    for (int i = 0;; ++i) {
      QQuickItem* row = find(QStringLiteral("searchEntry_%1").arg(i));
      if (!row) break;
      rows << row->property("name").toString();
    }
    return rows;
  }
  // Keeps the body of the last matching request, so after several submissions only the latest is
  // checked. The result is an empty object if none was sent.
  QJsonObject lastSubmission() {
    QJsonObject body;
    for (const auto& r : standin_->requests())
      if (r.target.contains("additional/information")) body = QJsonDocument::fromJson(r.body).object();
    return body;
  }
};

TEST_F(StepFourPage, LoadsUnderTheOverlayThenShowsWhatTheServiceKnows) {
  // Delaying the lead request by 400 ms keeps the page in its loading state long enough to check
  // the overlay, the loading label, the unchecked buttons and the disabled continue button.
  standin::Scenario slow;
  slow.pathContains = "get-lead";
  slow.delayMs = 400;
  standin_->setScenario(slow);
  openFourPointOne("012345678901", false);
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QStringLiteral("Đang tải ..."));
  EXPECT_FALSE(checked(QStringLiteral("genderButtons_0")));
  EXPECT_FALSE(checked(QStringLiteral("usPersonButtons_0")));
  EXPECT_FALSE(need(QStringLiteral("continueButton"))->property("isEnabled").toBool());

  // The same page then shows the loaded values once the delayed answer arrives.
  waitForLoadEnd();
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QStringLiteral("Hà Nội"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_district")), QStringLiteral("Quận Hoàn Kiếm"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_ward")), QStringLiteral("Phường Hàng Bài"));
  EXPECT_EQ(need(QStringLiteral("permanentAddress_detail"))->property("text").toString(), QStringLiteral("25 Phố Huế"));
  EXPECT_TRUE(checked(QStringLiteral("genderButtons_0")));   // "Nam   "
  EXPECT_TRUE(checked(QStringLiteral("usPersonButtons_0")));  // "Không"
  // The plain lead uses its permanent address as the current one, so the current-address picker is
  // not built at all.
  EXPECT_EQ(find(QStringLiteral("currentAddress_province")), nullptr);
  EXPECT_EQ(textOf(need(QStringLiteral("usesDropDown"))->findChild<QQuickItem*>(QStringLiteral("selectedTitle"))),
            QStringLiteral("Các mục đích khác phục vụ đời sống"));
  EXPECT_TRUE(need(QStringLiteral("continueButton"))->property("isEnabled").toBool());
}

TEST_F(StepFourPage, ChoosingAProvinceAsksForADistrictAndADistrictForAWard) {
  openFourPointOne();
  // A lower-case query without diacritics still matches exactly one province.
  EXPECT_EQ(search(QStringLiteral("permanentAddress_province"), QStringLiteral("da nang")), QStringList{QStringLiteral("Đà Nẵng")});
  tapItem(QStringLiteral("searchEntry_0"));
  EXPECT_EQ(find(QStringLiteral("searchBox")), nullptr);  // the list closed
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QStringLiteral("Đà Nẵng"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_district")), kChoose);
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_ward")), kChoose);
  // `r` is bound once to the record, and the later expectations read through it. This relies on
  // every choice updating the same record in place.
  const auto& r = *state().fourPointOneRequestModel();
  EXPECT_EQ(r.residentialProvinceCode, "48");
  EXPECT_EQ(r.residentialProvince, "Đà Nẵng");
  // Choosing a province clears the district code. The district and ward selectors fall back to the
  // placeholder.
  EXPECT_TRUE(r.residentialDistrictCode.empty());

  EXPECT_EQ(search(QStringLiteral("permanentAddress_district"), QStringLiteral("HAI CHAU")), QStringList{QStringLiteral("Quận Hải Châu")});
  tapItem(QStringLiteral("searchEntry_0"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_district")), QStringLiteral("Quận Hải Châu"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_ward")), kChoose);
  EXPECT_EQ(r.residentialDistrictCode, "492");
  EXPECT_TRUE(r.residentialWardCode.empty());

  // This query matches two wards. Tapping index 1 picks the second row, whose code 20258 is then
  // stored in both the request record and the response model.
  EXPECT_EQ(search(QStringLiteral("permanentAddress_ward"), QStringLiteral("hoa cuong")).size(), 2);
  tapItem(QStringLiteral("searchEntry_1"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_ward")), QStringLiteral("Phường Hòa Cường Nam"));
  EXPECT_EQ(r.residentialWardCode, "20258");
  EXPECT_EQ(state().leadInfoResponseModel41()->data.residentialWardCode, "20258");
}

// Runs the province search once for each query string below.
class StepFourSearch : public StepFourPage, public ::testing::WithParamInterface<const char*> {};

TEST_P(StepFourSearch, ProvinceIsFoundWithOrWithoutDiacriticsInAnyCase) {
  openFourPointOne();
  EXPECT_EQ(search(QStringLiteral("permanentAddress_province"), QString::fromUtf8(GetParam())), QStringList{QStringLiteral("Hà Nội")});
}

// The five queries cover lower case and upper case without diacritics, with diacritics in mixed
// and lower case, and the province code itself.
INSTANTIATE_TEST_SUITE_P(Queries, StepFourSearch, ::testing::Values("ha noi", "HA NOI", "Hà Nội", "hà nội", "01"));

TEST_F(StepFourPage, ClosingTheListWithoutAChoiceChangesNothing) {
  openFourPointOne();
  // Closing by the list's own back item must leave the district untouched.
  tapOn(QStringLiteral("permanentAddress_district"));
  ASSERT_NE(find(QStringLiteral("searchEntry_0")), nullptr);
  tapItem(QStringLiteral("searchableListBack"));
  EXPECT_EQ(find(QStringLiteral("searchBox")), nullptr);
  tapOn(QStringLiteral("permanentAddress_province"));
  QTest::keyClick(window(), Qt::Key_Escape);  // the system back action closes the list only
  settle();
  EXPECT_EQ(find(QStringLiteral("searchBox")), nullptr);
  // Escape closed only the list. The page is still on top of the stack.
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_four_point_one"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QStringLiteral("Hà Nội"));
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_district")), QStringLiteral("Quận Hoàn Kiếm"));
  // The district code is still the loaded "002", so neither closing path wrote anything.
  EXPECT_EQ(state().fourPointOneRequestModel()->residentialDistrictCode, "002");
}

TEST_F(StepFourPage, CheckBoxShowsTheCurrentAddressPickerWithTheLoadedValues) {
  // This lead has its own current address in a different province, so the current-address picker
  // starts visible and filled.
  openFourPointOne("040000000002");  // a current address of its own
  EXPECT_EQ(selector(QStringLiteral("currentAddress_province")), QStringLiteral("Đà Nẵng"));
  EXPECT_EQ(selector(QStringLiteral("currentAddress_ward")), QStringLiteral("Phường Hải Châu I"));
  EXPECT_EQ(textOf(need(QStringLiteral("usesDropDown"))->findChild<QQuickItem*>(QStringLiteral("selectedTitle"))),
            QStringLiteral("Quản lý dòng tiền"));
  tapOn(QStringLiteral("sameAddressCheck"));
  // Checking the box removes the picker and sets `isUseCurAddress` on the record.
  EXPECT_EQ(find(QStringLiteral("currentAddress_province")), nullptr);
  EXPECT_TRUE(state().fourPointOneRequestModel()->isUseCurAddress);
  tapOn(QStringLiteral("sameAddressCheck"));
  // Unchecking brings the picker back with the loaded current values, which were kept while it was
  // hidden.
  EXPECT_EQ(selector(QStringLiteral("currentAddress_province")), QStringLiteral("Đà Nẵng"));
  EXPECT_EQ(selector(QStringLiteral("currentAddress_district")), QStringLiteral("Quận Hải Châu"));
}

TEST_F(StepFourPage, MissingGenderShowsItsErrorAndTheNotice) {
  // This lead has no gender, so neither gender button starts checked.
  openFourPointOne("040000000002");
  EXPECT_FALSE(checked(QStringLiteral("genderButtons_0")));
  EXPECT_FALSE(checked(QStringLiteral("genderButtons_1")));
  // Continue with the gender missing shows both the field error and the general notice.
  tapOn(QStringLiteral("continueButton"));
  QQuickItem* error = need(QStringLiteral("genderError"));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(textOf(error), QStringLiteral("Vui lòng nhập trường này"));
  EXPECT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
  closeNotice();
  // Choosing a gender hides the field error and stores "1" in the record.
  tapOn(QStringLiteral("genderButtons_1"));
  EXPECT_TRUE(checked(QStringLiteral("genderButtons_1")));
  EXPECT_EQ(find(QStringLiteral("genderError")), nullptr);
  EXPECT_EQ(state().fourPointOneRequestModel()->gender, "1");
}

TEST_F(StepFourPage, EmptyDetailShowsItsErrorWhenLeftButDoesNotStopTheSubmission) {
  openFourPointOne();
  QQuickItem* input = reveal(QStringLiteral("permanentAddress_detail"))->findChild<QQuickItem*>(QStringLiteral("input"));
  tap(window(), input);
  // The detail text "25 Phố Huế" has ten characters, so End followed by ten backspaces empties it.
  QTest::keyClick(window(), Qt::Key_End);
  pressBackspace(window(), 10);
  // The detail error is raised when focus leaves the field.
  tap(window(), reveal(QStringLiteral("heading")));  // a tap outside the fields
  EXPECT_TRUE(state().residentalFourPointOneAddressError());
  EXPECT_TRUE(need(QStringLiteral("permanentAddress_detail"))->property("hasError").toBool());
  tapOn(QStringLiteral("usesDropDown"));
  // Entry 4 of the purposes list is sent as CASH_FLOW, the same index the state test expects for
  // that purpose.
  tapItem(QStringLiteral("dropDownEntry_4"));
  tapOn(QStringLiteral("continueButton"));
  // The page moves on to 4.2 although the detail error is still shown.
  ASSERT_TRUE(waitUntil([&] { return app_->pageStack()->topRouteName() == QLatin1String("/step_four_point_two"); }));
  const QJsonObject body = lastSubmission();
  EXPECT_EQ(body.value("residentialAddress").toString(), QString());
  EXPECT_EQ(body.value("uses").toString(), QStringLiteral("CASH_FLOW"));
  // The plain lead uses the permanent address as the current one, so the current ward code carries
  // the permanent ward 00070.
  EXPECT_EQ(body.value("currentWardCode").toString(), QStringLiteral("00070"));  // the permanent address
  // Page 4.2 loads under its own overlay; none is left once it has loaded.
  ASSERT_TRUE(waitUntil([&] { return state().isLoadedLeadInfo42(); }));
  settle();
  EXPECT_FALSE(overlayShown());
  EXPECT_FALSE(state().isLoading());
}

TEST_F(StepFourPage, BackArrowOpensTheLivenessInstructionsInPlaceOfThePage) {
  openFourPointOne();
  // Host calls are cleared so that only the event caused by the back tap is searched.
  fakeHost_->clear();
  tapItem(QStringLiteral("backArea"));
  // The instructions page replaces 4.1: it is both the top route and the last history entry, and
  // 4.1 is no longer anywhere in the navigator.
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_liveeness_instruction"));
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_three_liveeness_instruction"));
  EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_four_point_one")));
  const auto names = fakeHost_->callNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "event/REGISTER_eKYC_INFORMATION_BACK"), names.end());
}

TEST_F(StepFourPage, FailedLoadKeepsTheOverlayButTheBackArrowLeavesAndReopeningLoadsAgain) {
  standin::Scenario broken;
  // Only the tree request without branches answers 500. The lead data still loads, but the load as
  // a whole fails.
  broken.pathContains = "hasBranch=false";
  broken.status = 500;
  standin_->setScenario(broken);
  openFourPointOne();
  ASSERT_TRUE(state().leadInfo41LoadFailed());
  // The failure notice is closed first, so the remaining checks see only the page's own overlay.
  closeNotice();
  EXPECT_TRUE(overlayShown());
  // The overlay covers the button, so the tap reaches nothing and the route stays on 4.1.
  tapOn(QStringLiteral("continueButton"));  // under the overlay: nothing
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_four_point_one"));
  tapItem(QStringLiteral("backArea"));
  // The back arrow still works over the overlay and takes the overlay away with the page.
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_liveeness_instruction"));
  EXPECT_FALSE(overlayShown());

  standin_->clearScenario();
  // With the scenario cleared, pushing the page again starts a fresh load, and that load succeeds.
  NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_one"));
  settle();
  waitForLoadEnd();
  EXPECT_TRUE(state().isLoadedLeadInfo41());
  EXPECT_FALSE(overlayShown());

  // The system back action is the way out too.
  standin_->setScenario(broken);
  // The same failure is set up again, this time to check that Escape leaves the page as the back
  // arrow does.
  NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_one"));
  settle();
  waitForLoadEnd();
  closeNotice();
  QTest::keyClick(window(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_liveeness_instruction"));
  EXPECT_FALSE(overlayShown());
}

TEST_F(StepFourPage, BrokenTreeIsShownAndCodesOutsideTheTreeSelectNothing) {
  // This lead's tree is shown as it comes, including a province with a duplicated code and one
  // without a name.
  openFourPointOne("040000000007");
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QStringLiteral("Hà Nội (mã trùng)"));
  // An empty query lists every province, six for this tree.
  const QStringList provinces = search(QStringLiteral("permanentAddress_province"), QString());
  EXPECT_EQ(provinces.size(), 6);
  // Choosing the nameless province leaves its selector label empty rather than showing the
  // placeholder.
  tapItem(QStringLiteral("searchEntry_2"));  // the province without a name
  EXPECT_EQ(selector(QStringLiteral("permanentAddress_province")), QString());
  // The nameless province offers one district, and that district offers no wards.
  EXPECT_TRUE(search(QStringLiteral("permanentAddress_district"), QString()).size() == 1);
  tapItem(QStringLiteral("searchEntry_0"));
  EXPECT_TRUE(search(QStringLiteral("permanentAddress_ward"), QString()).isEmpty());
  tapItem(QStringLiteral("searchableListBack"));

  // Page 4.1 is popped before another lead opens it, so only one copy is on the stack.
  NavigatorHelper::pop();
  settle();
  // This lead's codes are outside the tree, so every level shows the placeholder instead of a
  // matching name.
  openFourPointOne("040000000003");
  for (const char* level : {"province", "district", "ward"})
    EXPECT_EQ(selector(QStringLiteral("permanentAddress_") + level), kChoose) << level;
  // The loaded gender "2" matches neither button, so both stay unchecked.
  EXPECT_FALSE(checked(QStringLiteral("genderButtons_0")));  // gender "2"
  EXPECT_FALSE(checked(QStringLiteral("genderButtons_1")));
}

}  // namespace
}  // namespace ekyc::testing
