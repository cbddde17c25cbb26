// Page 4.2 driven through the real QML against the stand-in: the account and
// fee texts, the card choice and its side effects, one card or several, the
// card pictures, the branch pickers' emptying rules, the referral lookup on
// the virtual clock, the gift link, the way back and the accepted submission.
#include <QBuffer>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>

#include "helpers/navigator_helper.h"
#include "platform/url_opener.h"
#include "shell/state_registry.h"
#include "step_four/components/card_image.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/four_point_two_store.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// ID numbers of the stand-in's 4.2 cases.
constexpr const char* kTwoCards = "012345678901";  // two cards, none chosen yet, fee "0"
// Case with a single card offered and both the physical and the virtual card already wanted, with
// fee 1000000.
constexpr const char* kOneCard = "042345678901";   // one card, card and virtual card wanted, fee 1000000
// Case with no card offered, the card declined and branch HN002 stored, so the page starts with
// the no-card branch pickers.
constexpr const char* kAtBranch = "042345678902";  // no card offered, card declined, branch HN002
// Case whose 4.2 lead data fail to load; waitForLoadEnd does not wait for a card list for it.
constexpr const char* kLoadFails = "042345678903";
// Case whose step-four submission is answered without acceptance, so fourPointTwoAccepted is
// expected not to fire.
constexpr const char* kRefused = "042345678904";

// Fixture that opens page 4.2 through the same route a lead takes, then finds, scrolls to and taps
// QML items by objectName; the tests read and write the shared step-four notifier directly next to
// the UI.
class FourPointTwoPage : public PageTest {
protected:
  // The step-four notifier from the state registry; the page and the tests share this one object,
  // so writes made here are seen by the page.
  EKycStepFourNotifier& state() { return services().states().get<EKycStepFourNotifier>(); }
  // Dereferences the request model pointer without a check, so it is called only once a page has
  // opened and the model exists.
  const api::FourPointTwoRequestModel& record() { return *state().fourPointTwoRequestModel(); }

  // A lead that continues at step four (the ID number picks the stand-in's
  // case), with 4.1 behind and page 4.2 opened on top.
  void openFourPointTwo(const char* pid, bool waitForLoad = true) {
    // Kept so that waitForLoadEnd, which may be called later and separately, knows whether this
    // case offers cards.
    pid_ = pid;
    auto& one = services().states().get<EKycStepOneNotifier>();
    one.setPhoneNumber(QStringLiteral("0912345678"));
    one.setIdNumber(QString::fromLatin1(pid));
    // Submitting step one starts the lead request; the wait below needs both the data and the
    // loading flag off, because either alone can be seen first.
    one.onSubmit();
    ASSERT_TRUE(waitUntil([&] { return services().data().getValue().has_value() && !one.isLoading(); }));
    settle();
    // The flow may already have pushed 4.1; pushing it only when absent keeps one copy on the
    // stack, so going back from 4.2 lands on it.
    if (!NavigatorHelper::contains(QStringLiteral("/step_four_point_one")))
      NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_one"));
    // Either outcome of the 4.1 lead load ends the wait, so a failed 4.1 load does not stall the
    // 4.2 tests.
    ASSERT_TRUE(waitUntil([&] { return state().isLoadedLeadInfo41() || state().leadInfo41LoadFailed(); }));
    settle();
    // Drops the host calls recorded so far, so events() reports only what page 4.2 sends.
    fakeHost_->clear();
    NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_two"));
    // Passing false lets a test look at the page while it is still loading.
    if (waitForLoad) waitForLoadEnd();
  }
  // The lead data are loaded (or failed) and, where the case offers cards,
  // the card list is there too.
  void waitForLoadEnd() {
    // These two cases offer no cards, so waiting for a non-empty card list would only run into the
    // timeout.
    const bool offers = pid_ != kAtBranch && pid_ != kLoadFails;
    ASSERT_TRUE(waitUntil([&] {
      // Done when the load failed, or when it succeeded and, for a case with offers, the card list
      // has arrived too.
      return state().leadInfo42LoadFailed() || (state().isLoadedLeadInfo42() && (!offers || !state().cards().empty()));
    }));
    settle();
  }
  // Reads the text of the row's child named part; an absent row gives an empty string.
  QString text(const QString& name, const QString& part = QStringLiteral("content")) {
    QQuickItem* row = need(name);
    return row ? textOf(row->findChild<QQuickItem*>(part)) : QString();
  }
  // Scrolls the page's flickable so the item sits about a third of the way down the view, bounded
  // to the scrollable range; for example, with height 600, contentHeight 2000 and the item at
  // 1500, contentY becomes 1500 − 200 = 1300 (the limit is 1400), while an item at 100 gives −100,
  // which is held at 0.
  QQuickItem* reveal(const QString& name) {
    QQuickItem* item = need(name);
    if (!item) return nullptr;
    QQuickItem* flick = need(QStringLiteral("flick"));
    QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    // The largest contentY is contentHeight minus the view height, never below 0 when the content
    // is shorter than the view.
    const qreal most = qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
    flick->setProperty("contentY", qBound<qreal>(0, y - flick->height() / 3, most));
    settle();
    return item;
  }
  // Taps only when the item was found; settle() runs either way.
  void tapOn(const QString& name) {
    if (QQuickItem* item = reveal(name)) tap(window(), item);
    settle();
  }
  // A choice button counts as chosen when its checkMark child is visible; a button that is not
  // there gives false.
  bool checked(const QString& button) {
    QQuickItem* b = find(button);
    return b && b->findChild<QQuickItem*>(QStringLiteral("checkMark"))->isVisible();
  }
  // Opens a picker's selector and taps the entry at position i.
  void pick(const QString& selector, int i) {
    // The selector opens a list whose entries are named searchEntry_0, searchEntry_1 and so on, in
    // list order.
    tapOn(selector);
    tapItem(QStringLiteral("searchEntry_%1").arg(i));
    settle();
  }
  QStringList events() {
    QStringList out;
    // Keeps the method name of each recorded call on the "event" channel, in the order sent.
    for (const auto& c : fakeHost_->callsOn("event")) out << QString::fromStdString(c.method);
    return out;
  }
  // ID number of the case opened by openFourPointTwo.
  std::string pid_;
  // The lead data answer after the card list, so no card is preselected.
  void cardsBeforeLeadData() {
    standin::Scenario late;
    // Only lead-data requests are delayed, by 300 ms, so the card list arrives first and no card
    // type can be matched to preselect one.
    late.pathContains = "api/leadInfo";
    late.delayMs = 300;
    standin_->setScenario(late);
  }
  // The page's store object; tests call its invokable methods, such as openGift and referralLeft,
  // and read its properties.
  QObject* store() { return need(QStringLiteral("stepFourPointTwoPage"))->property("store").value<QObject*>(); }
};

// The lead data of 4.2 (literal JSON) with the given type, account number and fee.
QByteArray lead42(const char* type, const char* accountNumber, const char* fee) {
  // The values are pasted into the JSON text as they are, so they must not contain quotes or
  // backslashes.
  return QByteArray(R"({"status":"SUCCESS","code":"00","message":"Thành công","path":"/leadInfo","requestId":"r1",)"
                    R"("data":{"type":")") + type + R"(","phone":"0912345678","email":"khachhang@example.com",)"
                    R"("accountNumber":")" + accountNumber + R"(","onlineFeeAmount":")" + fee +
         R"(","feeCurrency":"VND","residentialProvinceCode":"01","isUseCurAddress":true}})";
}

// type, accountNumber and fee go into the lead data; accountText and feeText are the texts the
// page is expected to show.
struct AccountCase {
  const char* type;
  const char* accountNumber;
  const char* fee;
  const char* accountText;
  const char* feeText;
};

class FourPointTwoAccount : public FourPointTwoPage, public ::testing::WithParamInterface<AccountCase> {};

// The leadInfo answer is replaced by lead42 built from the case, on top of the two-card case's
// other answers.
TEST_P(FourPointTwoAccount, ShowsTheNumberOnlyForASpecialOneAndTheFeeInGroupsOrFree) {
  standin::Scenario lead;
  lead.pathContains = "api/leadInfo";
  lead.body = lead42(GetParam().type, GetParam().accountNumber, GetParam().fee);
  standin_->setScenario(lead);
  openFourPointTwo(kTwoCards);
  EXPECT_EQ(text(QStringLiteral("accountNumber")), QString::fromUtf8(GetParam().accountText));
  EXPECT_EQ(text(QStringLiteral("openingFee")), QString::fromUtf8(GetParam().feeText));
}

// Worked cases: a SPECIAL account shows its number while NORMAL or empty shows the sent-to-phone
// text; fee 1000000 becomes "1 000 000 VND", grouped by threes with spaces; 1500000.6 is rounded
// to 1 500 001; "0" and an empty fee show the free text.
INSTANTIATE_TEST_SUITE_P(
    Types, FourPointTwoAccount,
    ::testing::Values(AccountCase{"SPECIAL", "0912888999", "1000000", "0912888999", "1 000 000 VND"},
                      AccountCase{"NORMAL", "0912888999", "0", "Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký", "Miễn phí"},
                      AccountCase{"", "", "", "Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký", "Miễn phí"},
                      AccountCase{"SPECIAL", "0912888999", "1500000.6", "0912888999", "1 500 001 VND"},
                      // An amount that is no number is shown as it came.
                      AccountCase{"SPECIAL", "0912888999", "mười", "0912888999", "mười VND"}));

// A 400 ms lead-data delay keeps the page loading: the overlay is up, the account text is empty,
// the fee row is not built and continue is disabled until the load ends.
TEST_F(FourPointTwoPage, StaysUnderTheOverlayWhileLoadingWithNothingToSubmit) {
  standin::Scenario slow;
  slow.pathContains = "api/leadInfo";
  slow.delayMs = 400;
  standin_->setScenario(slow);
  openFourPointTwo(kTwoCards, false);
  EXPECT_TRUE(app_->overlay()->isVisible());
  EXPECT_EQ(text(QStringLiteral("accountNumber")), QString());
  EXPECT_EQ(find(QStringLiteral("openingFee")), nullptr);
  EXPECT_FALSE(need(QStringLiteral("continueButton"))->property("isEnabled").toBool());
  waitForLoadEnd();
  EXPECT_FALSE(app_->overlay()->isVisible());
  EXPECT_TRUE(need(QStringLiteral("continueButton"))->property("isEnabled").toBool());
}

// A failed load can leave more than one notice, so all are closed; the overlay stays, yet the back
// area still works.
TEST_F(FourPointTwoPage, FailedLoadKeepsTheOverlayAndTheBackArrowLeaves) {
  openFourPointTwo(kLoadFails);
  EXPECT_TRUE(state().leadInfo42LoadFailed());
  while (app_->notices()->isOpen()) closeNotice();
  EXPECT_TRUE(app_->overlay()->isVisible());
  tapItem(QStringLiteral("backArea"));
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_four_point_one"));
}

// The at-branch case starts with "no card" chosen and receiveCardAt 1; choosing a card sets
// openPrimeCard 0, switches delivery to home (0) and shows the home address, home branch and
// name-on-card fields; choosing delivery 1 afterwards swaps the home address for the card branch
// pickers.
TEST_F(FourPointTwoPage, ChoosingACardForcesHomeDeliveryEvenAfterABranchWasChosen) {
  openFourPointTwo(kAtBranch);
  EXPECT_TRUE(checked(QStringLiteral("cardButtons_1")));
  EXPECT_NE(find(QStringLiteral("noCardBranch_province")), nullptr);
  EXPECT_EQ(state().receiveCardAt(), 1);

  tapOn(QStringLiteral("cardButtons_0"));
  EXPECT_EQ(state().openPrimeCard(), 0);
  EXPECT_EQ(state().receiveCardAt(), 0);
  EXPECT_TRUE(record().isRegisterCard);
  EXPECT_TRUE(record().isReceiveAtHome);
  EXPECT_TRUE(checked(QStringLiteral("deliveryButtons_0")));
  EXPECT_NE(find(QStringLiteral("homeAddress_province")), nullptr);
  EXPECT_NE(find(QStringLiteral("homeBranch_province")), nullptr);
  EXPECT_NE(find(QStringLiteral("nameOnCard")), nullptr);

  tapOn(QStringLiteral("deliveryButtons_1"));
  EXPECT_EQ(state().receiveCardAt(), 1);
  EXPECT_FALSE(record().isReceiveAtHome);
  EXPECT_EQ(find(QStringLiteral("homeAddress_province")), nullptr);
  EXPECT_NE(find(QStringLiteral("cardBranch_province")), nullptr);
}

// cardRegisterAfterNo is the card code the record is expected to hold once "no card" is tapped.
struct DeclineCase {
  const char* pid;
  const char* cardRegisterAfterNo;
};

class FourPointTwoDecline : public FourPointTwoPage, public ::testing::WithParamInterface<DeclineCase> {};

// Picks a card and then declines it: with one offer the card code is emptied, while with several
// the chosen code stays; in both cases the card sections go away and the no-card branch pickers
// appear.
TEST_P(FourPointTwoDecline, OneCardIsUnchosenWithNoButSeveralKeepTheChoice) {
  openFourPointTwo(GetParam().pid);
  tapOn(QStringLiteral("cardButtons_0"));
  // With several cards nothing is preselected, so the second block is tapped to give the record a
  // card code before declining.
  if (find(QStringLiteral("multipleCards"))) tapOn(QStringLiteral("cardBlock_1"));
  ASSERT_FALSE(record().cardRegister.empty());
  tapOn(QStringLiteral("cardButtons_1"));
  EXPECT_EQ(record().cardRegister, GetParam().cardRegisterAfterNo);
  EXPECT_FALSE(record().isRegisterCard);
  EXPECT_EQ(find(QStringLiteral("virtualCard")), nullptr);
  EXPECT_EQ(find(QStringLiteral("cardOffers")), nullptr);
  EXPECT_NE(find(QStringLiteral("noCardBranch_province")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Offers, FourPointTwoDecline,
                         ::testing::Values(DeclineCase{kOneCard, ""}, DeclineCase{kTwoCards, "DEBIT_NAPAS"}));

// Opened without waiting, the store has not read its base URL yet and no single-card block is
// built; once loaded, the picture's source is the base URL plus the image query for the card's
// file, and it becomes visible when the image arrives.
TEST_F(FourPointTwoPage, SingleCardWaitsForTheBaseUrlThenShowsItsPicture) {
  openFourPointTwo(kOneCard, false);
  // The page has just opened: the base URL is read on the next turn.
  EXPECT_FALSE(store()->property("baseUrlLoaded").toBool());
  EXPECT_EQ(find(QStringLiteral("singleCard")), nullptr);
  waitForLoadEnd();
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("singleCard")) != nullptr; }));
  EXPECT_EQ(textOf(need(QStringLiteral("cardName"))), QStringLiteral("Thẻ ghi nợ quốc tế Visa"));
  // qobject_cast gives null when the child is absent or is not a CardImage, hence the assert.
  auto* picture = qobject_cast<CardImage*>(need(QStringLiteral("singleCard"))->findChild<QQuickItem*>(QStringLiteral("cardImage")));
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(waitUntil([&] { return picture->hasImage(); }));
  EXPECT_TRUE(picture->source().endsWith(QStringLiteral("card/images?fileName=card_visa_debit.png")));
  EXPECT_TRUE(picture->isVisible());
}

// One CardImage is reused for three sources; after each setSource it must end in failed(), with no
// image and hidden.
TEST_F(FourPointTwoPage, PictureThatCannotBeFetchedOrReadDoesNotAppear) {
  openFourPointTwo(kOneCard);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("singleCard")) != nullptr; }));
  auto* picture = qobject_cast<CardImage*>(need(QStringLiteral("singleCard"))->findChild<QQuickItem*>(QStringLiteral("cardImage")));
  ASSERT_NE(picture, nullptr);
  // The image path constant of the store, appended to the base URL the store read, forms the same
  // prefix the page uses.
  const QString base = store()->property("baseUrl").toString() + FourPointTwoStore::kImagePath;
  for (const QString& url : {base + QStringLiteral("broken.png"), base + QStringLiteral("missing.png"),
                             QStringLiteral("http://127.0.0.2:9/other-host.png")}) {
    picture->setSource(url);
    // The URL is streamed into the failure message, so a timeout names the source that did not
    // fail.
    ASSERT_TRUE(waitUntil([&] { return picture->failed(); })) << url.toStdString();
    EXPECT_FALSE(picture->hasImage());
    EXPECT_FALSE(picture->isVisible());
  }
}

// decode(bytes, limit) returns a null image when either side of the picture is over the limit:
// 316×200 passes with limit 4096, while 4097×8 and 8×4097 are refused; undecodable or empty bytes
// also give null.
TEST(CardImageDecode, RefusesPicturesLargerThanTheLimitBeforeDecodingThem) {
  // Builds a one-colour PNG of the given size in memory.
  auto png = [](int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  EXPECT_EQ(CardImage::decode(png(316, 200), 4096).size(), QSize(316, 200));
  EXPECT_TRUE(CardImage::decode(png(4097, 8), 4096).isNull());
  EXPECT_TRUE(CardImage::decode(png(8, 4097), 4096).isNull());
  EXPECT_TRUE(CardImage::decode(QByteArray("not a picture"), 4096).isNull());
  EXPECT_TRUE(CardImage::decode(QByteArray(), 4096).isNull());
}

// With the card list first, neither radio shows the active icon and the card code is empty;
// tapping the second block sets DEBIT_NAPAS and moves the active icon to it alone.
TEST_F(FourPointTwoPage, SeveralCardsShowNoneChosenUntilATapWhenNoTypeMatches) {
  cardsBeforeLeadData();
  openFourPointTwo(kTwoCards);
  ASSERT_NE(find(QStringLiteral("multipleCards")), nullptr);
  // A card block's radio state is read from the image source of its child named radio.
  auto radio = [&](int i) {
    return need(QStringLiteral("cardBlock_%1").arg(i))->findChild<QQuickItem*>(QStringLiteral("radio"))->property("source").toString();
  };
  ASSERT_EQ(record().cardRegister, "");
  EXPECT_FALSE(radio(0).contains(QStringLiteral("ic_radio_active")));
  EXPECT_FALSE(radio(1).contains(QStringLiteral("ic_radio_active")));
  tapOn(QStringLiteral("cardBlock_1"));
  EXPECT_EQ(record().cardRegister, "DEBIT_NAPAS");
  EXPECT_TRUE(radio(1).contains(QStringLiteral("ic_radio_active")));
  EXPECT_FALSE(radio(0).contains(QStringLiteral("ic_radio_active")));
}

// Tapping the gift of an unchosen card opens its link through the URL opener and stores it as
// cardGiftUrl, yet leaves the card unchosen and its radio inactive.
TEST_F(FourPointTwoPage, GiftOfACardThatIsNotChosenOpensItsLinkWithoutChoosingIt) {
  cardsBeforeLeadData();
  openFourPointTwo(kTwoCards);
  // The reference cast throws std::bad_cast unless the registered opener is the simulated one.
  auto& opener = dynamic_cast<platform::SimulatedUrlOpener&>(services().urlOpener());
  tapOn(QStringLiteral("cardGift_0"));
  EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://static.example.com/cards/visa-debit-gift.html")});
  EXPECT_EQ(state().cardGiftUrl(), QStringLiteral("https://static.example.com/cards/visa-debit-gift.html"));
  EXPECT_EQ(record().cardRegister, "");
  EXPECT_FALSE(need(QStringLiteral("cardBlock_0"))->findChild<QQuickItem*>(QStringLiteral("radio"))->property("source").toString().contains(
      QStringLiteral("ic_radio_active")));
}

// link is passed to openGift, canOpen is the opener's answer to whether it can open, and opened
// says whether an open is expected to be recorded.
struct GiftCase {
  const char* link;
  bool canOpen;
  bool opened;
};

class FourPointTwoGift : public FourPointTwoPage, public ::testing::WithParamInterface<GiftCase> {};

// openGift is called directly on the store; when no open is recorded, a notice must be showing,
// with the not-found message.
TEST_P(FourPointTwoGift, LinkThatCannotBeOpenedGivesTheNotice) {
  openFourPointTwo(kOneCard);
  auto& opener = dynamic_cast<platform::SimulatedUrlOpener&>(services().urlOpener());
  opener.canOpenAnswer = GetParam().canOpen;
  QMetaObject::invokeMethod(store(), "openGift", Q_ARG(QString, QString::fromUtf8(GetParam().link)));
  settle();
  EXPECT_EQ(opener.opened.size(), GetParam().opened ? 1 : 0);
  EXPECT_EQ(app_->notices()->isOpen(), !GetParam().opened);
  if (!GetParam().opened) {
    EXPECT_EQ(app_->notices()->message(), QStringLiteral("Lỗi không tìm thấy Đường dẫn"));
  }
}

// The first two cases differ only in canOpenAnswer, so there the notice follows the opener's
// answer; the empty, file and javascript links give the notice even though the opener says it can
// open.
INSTANTIATE_TEST_SUITE_P(Links, FourPointTwoGift,
                         ::testing::Values(GiftCase{"https://static.example.com/gift.html", true, true},
                                           GiftCase{"https://static.example.com/gift.html", false, false},
                                           GiftCase{"", true, false},
                                           // Only web addresses leave the module.
                                           GiftCase{"file:///etc/passwd", true, false},
                                           GiftCase{"javascript:alert(1)", true, false}));

// Which branch fields a province choice empties: the no-card picker keeps the
// branch's code, the card pickers keep its name.
// The card gift page shows the gift link in the module's web view, only when
// it is a web address, and keeps the view on that page's site.
TEST_F(FourPointTwoPage, GiftPageShowsAWebLinkInTheWebViewAndKeepsItOnItsSite) {
  openStepOne();  // a page to go back to
  auto& opener = dynamic_cast<platform::SimulatedUrlOpener&>(services().urlOpener());
  // Only the https link makes the view visible with that url and builds simulatedWebPage; the
  // others leave it hidden with an empty url.
  const struct {
    const char* link;
    bool shown;
  } cases[] = {{"https://static.example.com/cards/visa-debit-gift.html", true},
               {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    state().setCardGiftUrl(QString::fromUtf8(c.link));
    // Each round pushes the gift page after setting the link and pops it after checking, so every
    // push reads the link afresh.
    NavigatorHelper::pushNamed(QStringLiteral("/ekyc_card_gift"));
    settle();
    QQuickItem* view = need(QStringLiteral("cardGiftPage"))->findChild<QQuickItem*>(QStringLiteral("giftWebView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isVisible(), c.shown);
    EXPECT_EQ(view->property("url").toString(), c.shown ? QString::fromUtf8(c.link) : QString());
    EXPECT_EQ(find(QStringLiteral("simulatedWebPage")) != nullptr, c.shown);
    NavigatorHelper::pop();
    settle();
  }

  state().setCardGiftUrl(QStringLiteral("https://static.example.com/cards/visa-debit-gift.html"));
  NavigatorHelper::pushNamed(QStringLiteral("/ekyc_card_gift"));
  settle();
  // The web view's policy object decides, through allowNavigation(QUrl), whether a navigation
  // stays in the view.
  QObject* policy = need(QStringLiteral("giftWebView"))->property("policy").value<QObject*>();
  ASSERT_NE(policy, nullptr);
  // Host case and an explicit port 443 still count as the same https site; http or another host is
  // refused in the view and passed to the opener instead; javascript is neither allowed nor
  // opened.
  const struct {
    const char* target;
    bool inside;
    bool toOpener;
  } links[] = {{"https://static.example.com/cards/conditions.html", true, false},
               {"https://STATIC.example.com:443/cards/other.html", true, false},
               {"http://static.example.com/cards/conditions.html", false, true},  // another scheme: another site
               {"https://www.example.org/bieu-phi", false, true},
               {"javascript:alert(1)", false, false}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.target);
    opener.opened.clear();
    bool allowed = false;
    // Q_RETURN_ARG receives the bool that allowNavigation returns.
    QMetaObject::invokeMethod(policy, "allowNavigation", Q_RETURN_ARG(bool, allowed), Q_ARG(QUrl, QUrl(QString::fromUtf8(l.target))));
    EXPECT_EQ(allowed, l.inside);
    EXPECT_EQ(opener.opened, l.toOpener ? QStringList{QString::fromUtf8(l.target)} : QStringList{});
  }
  // Closing pops the gift page, which leaves the step-one page pushed at the start on top.
  tapItem(QStringLiteral("closeButton"));
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
}

// name becomes the test's suffix; picker is the objectName prefix of the three selectors;
// keepsCode says the province and district choices keep the branch code and empty its name,
// instead of the reverse.
struct BranchCase {
  const char* name;
  const char* pid;
  const char* tapFirst;  // a choice made before ("" for none)
  const char* picker;
  bool keepsCode;
};

class FourPointTwoBranch : public FourPointTwoPage, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(FourPointTwoBranch, ProvinceChoiceEmptiesWhatItsVariantEmpties) {
  openFourPointTwo(kAtBranch);
  if (*GetParam().tapFirst) tapOn(QString::fromLatin1(GetParam().tapFirst));
  // The card-branch pickers only show with delivery at a branch, so that variant picks it first.
  if (QString::fromLatin1(GetParam().picker) == QLatin1String("cardBranch")) tapOn(QStringLiteral("deliveryButtons_1"));
  // Whatever the taps before left, the stored branch is HN002 in Hà Nội.
  auto& r = *state().fourPointTwoRequestModel();
  // Writing the model directly sets the same starting branch for every variant, so only the
  // pickers' emptying decides what remains.
  r.receiveCardBranchCode = "HN002";
  r.receiveCardBranchName = "Chi nhánh Hoàn Kiếm";
  r.receiveCardBranchAddress = "25 Phố Huế, Hoàn Kiếm, Hà Nội";
  pick(QString::fromLatin1(GetParam().picker) + QStringLiteral("_province"), 1);  // Hồ Chí Minh
  // Entry 1 of the province list gives code 79, and the district code and branch address are
  // emptied in every variant.
  EXPECT_EQ(record().receiveCardBranchProvinceCode, "79");
  EXPECT_EQ(record().receiveCardBranchProvince, "Hồ Chí Minh");
  EXPECT_EQ(record().receiveCardBranchDistrictCode, "");
  EXPECT_EQ(record().receiveCardBranchAddress, "");
  EXPECT_EQ(record().receiveCardBranchCode, GetParam().keepsCode ? "HN002" : "");
  EXPECT_EQ(record().receiveCardBranchName, GetParam().keepsCode ? "" : "Chi nhánh Hoàn Kiếm");

  // The province step emptied some of these, so they are set again; the address is set to "x" so
  // that its emptying by the district choice can be seen.
  r.receiveCardBranchCode = "HN002";
  r.receiveCardBranchName = "Chi nhánh Hoàn Kiếm";
  r.receiveCardBranchAddress = "x";
  pick(QString::fromLatin1(GetParam().picker) + QStringLiteral("_district"), 0);  // Quận 1
  EXPECT_EQ(record().receiveCardBranchDistrictCode, "760");
  EXPECT_EQ(record().receiveCardBranchAddress, "");
  EXPECT_EQ(record().receiveCardBranchCode, GetParam().keepsCode ? "HN002" : "");
  EXPECT_EQ(record().receiveCardBranchName, GetParam().keepsCode ? "" : "Chi nhánh Hoàn Kiếm");

  // Choosing a branch fills both its code and name and clears the branch error, whatever the
  // variant left before.
  pick(QString::fromLatin1(GetParam().picker) + QStringLiteral("_branch"), 0);
  EXPECT_EQ(record().receiveCardBranchCode, "HCM001");
  EXPECT_EQ(record().receiveCardBranchName, "Chi nhánh Sài Gòn");
  EXPECT_FALSE(state().errorReceiveCardBrannchCode());
}

// The name generator uses the case's name, so the tests show up as Variants/…/NoCard, CardAtHome
// and CardAtBranch.
INSTANTIATE_TEST_SUITE_P(Variants, FourPointTwoBranch,
                         ::testing::Values(BranchCase{"NoCard", kAtBranch, "", "noCardBranch", true},
                                           BranchCase{"CardAtHome", kAtBranch, "cardButtons_0", "homeBranch", false},
                                           BranchCase{"CardAtBranch", kAtBranch, "cardButtons_0", "cardBranch", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Empties the home detail and province code and validates, which raises the address and province
// errors; each picker level then empties the codes below it: province entry 2 gives 48 with
// district and ward emptied, district entry 0 gives 490 with ward still empty, and a ward choice
// fills the ward and clears the errors.
TEST_F(FourPointTwoPage, HomeAddressChoicesEmptyTheLowerLevelsAndClearTheirErrors) {
  openFourPointTwo(kOneCard);
  auto& r = *state().fourPointTwoRequestModel();
  r.receiveAtHomeDetail.clear();
  r.receiveAtHomeProvinceCode.clear();
  state().validateFourPointTwo();
  // The validation opens a notice, which is closed before the pickers are tapped.
  closeNotice();
  settle();
  EXPECT_TRUE(state().isReceiveAtCurrentAddressAddressError());
  EXPECT_TRUE(state().isReceiveAtCurrentAddressProvinceError());
  pick(QStringLiteral("homeAddress_province"), 2);  // Đà Nẵng
  EXPECT_EQ(record().receiveAtHomeProvinceCode, "48");
  EXPECT_EQ(record().receiveAtHomeDistrictCode, "");
  EXPECT_EQ(record().receiveAtHomeWardsCode, "");
  EXPECT_EQ(record().receiveAtHomeWards, "");
  pick(QStringLiteral("homeAddress_district"), 0);
  EXPECT_EQ(record().receiveAtHomeDistrictCode, "490");
  EXPECT_EQ(record().receiveAtHomeWardsCode, "");
  pick(QStringLiteral("homeAddress_ward"), 0);
  EXPECT_FALSE(record().receiveAtHomeWardsCode.empty());
  EXPECT_FALSE(state().isReceiveAtCurrentAddressProvinceError());
  EXPECT_FALSE(state().isReceiveAtCurrentAddressWardError());
}

// On the virtual clock: leaving at t and again at t+400 moves the lookup to t+1100, so at t+1099
// there is still no request, and one more millisecond sends exactly one daoInfo lookup, whose name
// is shown and whose code goes into the record.
TEST_F(FourPointTwoPage, ReferralCodeIsLookedUpSevenHundredMillisecondsAfterTheLastLeave) {
  openFourPointTwo(kTwoCards);
  tapOn(QStringLiteral("referralField"));
  // The input child must have focus before commitText can type into it.
  tap(window(), need(QStringLiteral("referralField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  commitText(QStringLiteral("DAO002"));
  // Earlier lookups are counted first, so only the request caused here is measured.
  const int before = requestsTo("daoInfo");
  need(QStringLiteral("stepFourPointTwoPage"))->forceActiveFocus();  // leaves the field
  settle();
  clock_->advance(400);
  QMetaObject::invokeMethod(store(), "referralLeft");  // left again: the wait starts over
  clock_->advance(699);
  settle();
  EXPECT_EQ(requestsTo("daoInfo"), before);
  clock_->advance(1);
  ASSERT_TRUE(waitUntil([&] { return !state().daoName().isEmpty(); }));
  settle();
  EXPECT_EQ(requestsTo("daoInfo"), before + 1);
  EXPECT_EQ(textOf(need(QStringLiteral("daoName"))), QStringLiteral("Lê Minh Quân"));
  EXPECT_EQ(record().daoCode, "DAO002");
}

// The record holds SQS while the selector shows the title of the list's first entry; the virtual
// card starts as wanted, and tapping no sets openVirtualCard 1 and clears isRegisterCardVirtual.
TEST_F(FourPointTwoPage, SecurityQuestionShowsTheFirstEntryWhateverTheRecordHolds) {
  openFourPointTwo(kOneCard);
  ASSERT_EQ(record().secretQuestion, "SQS");
  EXPECT_EQ(textOf(need(QStringLiteral("secretQuestion"))->findChild<QQuickItem*>(QStringLiteral("selectedTitle"))),
            QStringLiteral("Họ và tên mẹ chủ thẻ"));
  EXPECT_TRUE(checked(QStringLiteral("virtualCardButtons_0")));
  tapOn(QStringLiteral("virtualCardButtons_1"));
  EXPECT_EQ(state().openVirtualCard(), 1);
  EXPECT_FALSE(record().isRegisterCardVirtual);
}

// Going back sends exactly one event (the host log was cleared when 4.2 opened), resets
// receiveCardAt from 1 to 0 and pops 4.2, leaving 4.1 on top.
TEST_F(FourPointTwoPage, BackSendsItsEventResetsTheDeliveryAndReturnsToFourPointOne) {
  openFourPointTwo(kAtBranch);
  ASSERT_EQ(state().receiveCardAt(), 1);
  tapItem(QStringLiteral("backArea"));
  settle();
  EXPECT_EQ(events(), QStringList{QStringLiteral("REGISTER_eKYC_VAS_BACK")});
  EXPECT_EQ(state().receiveCardAt(), 0);
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_four_point_one"));
  EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_four_point_two")));
}

// The at-branch case is already complete (card declined, branch HN002), so continue submits at
// once; the signal must fire once and the sent JSON carries the branch code and isRegisterCard
// false.
TEST_F(FourPointTwoPage, AcceptedServicesOpenTheContractSheet) {
  openFourPointTwo(kAtBranch);
  int accepted = 0;
  QObject::connect(&state(), &EKycStepFourNotifier::fourPointTwoAccepted, [&] { ++accepted; });
  tapOn(QStringLiteral("continueButton"));
  ASSERT_TRUE(waitUntil([&] { return requestsTo("stepFourSubmit") > 0 && !state().isLoading(); }));
  settle();
  EXPECT_EQ(accepted, 1);
  // The body of the last recorded request is read as the submission.
  const QJsonObject sent = QJsonDocument::fromJson(standin_->requests().back().body).object();
  EXPECT_EQ(sent.value(QStringLiteral("receiveCardBranchCode")).toString(), QStringLiteral("HN002"));
  EXPECT_FALSE(sent.value(QStringLiteral("isRegisterCard")).toBool());
}

// Declines the card and sets the branch directly so that the page submits; the answer for this
// case is not an acceptance, so the signal count stays 0 and the page stays on top.
TEST_F(FourPointTwoPage, RefusedServicesStayOnThePage) {
  openFourPointTwo(kRefused);
  int accepted = 0;
  QObject::connect(&state(), &EKycStepFourNotifier::fourPointTwoAccepted, [&] { ++accepted; });
  tapOn(QStringLiteral("cardButtons_1"));
  state().fourPointTwoRequestModel()->receiveCardBranchCode = "HN002";
  tapOn(QStringLiteral("continueButton"));
  ASSERT_TRUE(waitUntil([&] { return requestsTo("stepFourSubmit") > 0 && !state().isLoading(); }));
  settle();
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_four_point_two"));
}

}  // namespace
}  // namespace ekyc::testing
