// The contract page with the system's web engine against the stand-in: the
// session's contract loads with scripts on and an off-the-record profile, a
// link to another host goes to the URL opener and leaves the view where it
// was, a link on the lead service's host opens inside, and neither the Qt
// log nor the module's log ever carries the contract address (its token).
#include <QQmlEngine>
#include <QtGlobal>

#include "common/log.h"
#include "helpers/navigator_helper.h"
#include "platform/url_opener.h"
#include "platform/web_view.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

QStringList g_qtLog;
void recordQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_qtLog << message; }

class ContractWebView : public PageTest {
protected:
  void SetUp() override {
    ekyc_sdk::log::setSink([this](ekyc_sdk::log::Level, std::string_view line) {
      moduleLog_ << QString::fromUtf8(line.data(), qsizetype(line.size()));
    });
    g_qtLog.clear();
    previousHandler_ = qInstallMessageHandler(recordQtMessage);
    PageTest::SetUp();
  }
  void chooseParts(PlatformParts& parts) override {
    parts.webViews = [] { return std::make_unique<platform::EmbeddedWebView>(); };
  }
  void TearDown() override {
    PageTest::TearDown();
    qInstallMessageHandler(previousHandler_);
    ekyc_sdk::log::setSink({});
  }
  platform::SimulatedUrlOpener& opener() { return static_cast<platform::SimulatedUrlOpener&>(services().urlOpener()); }

  // A registration with a session token (stand-in: phone ending in 8), then
  // the contract page; returns its web engine view once the page has loaded.
  QQuickItem* openContract() {
    auto& one = services().states().get<EKycStepOneNotifier>();
    one.setPhoneNumber(QStringLiteral("0912345678"));
    one.setIdNumber(QStringLiteral("012345678901"));
    one.onSubmit();
    if (!waitUntil([&] { return services().data().getValue().has_value() && !one.isLoading(); })) return nullptr;
    token_ = services().data().getValue().value_or(QString());
    return openPage(QStringLiteral("/ekyc_contract"));
  }
  // Opens a page and returns its web engine view once it has loaded.
  QQuickItem* openPage(const QString& route) {
    NavigatorHelper::pushNamed(route);
    settle();
    QQuickItem* view = root_->window().find(QStringLiteral("webEngineView"));
    if (!view) return nullptr;
    if (!waitUntil([&] { return !view->property("loading").toBool() && !view->property("title").toString().isEmpty(); },
                   30000))
      return nullptr;
    return view;
  }
  QVariant run(QQuickItem* view, const QString& script) {
    view->setProperty("scriptResult", QVariant());
    QMetaObject::invokeMethod(view, "runScript", Q_ARG(QVariant, script));
    waitUntil([&] { return view->property("scriptResult").isValid(); }, 10000);
    return view->property("scriptResult");
  }

  QtMessageHandler previousHandler_ = nullptr;
  QStringList moduleLog_;
  QString token_;
};

TEST_F(ContractWebView, LoadsTheContractAndKeepsTheViewOnTheLeadServiceHost) {
  QQuickItem* view = openContract();
  ASSERT_NE(view, nullptr) << "the contract page did not load";
  const QString contractUrl = standin_->httpUrl().toString() + QStringLiteral("contract?token=") + token_;
  EXPECT_EQ(view->property("url").toUrl().toString(QUrl::FullyEncoded), contractUrl);

  // What the page is, read through its own scripts.
  EXPECT_EQ(run(view, QStringLiteral("document.title")).toString(), QStringLiteral("Hợp đồng"));
  EXPECT_EQ(run(view, QStringLiteral("document.querySelector('h1').textContent")).toString(),
            QStringLiteral("Giấy đăng ký kiêm hợp đồng"));

  // Nothing on disk: an off-the-record profile; media only on a user action.
  QObject* profile = view->property("profile").value<QObject*>();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->property("offTheRecord").toBool());
  QObject* settings = view->property("settings").value<QObject*>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->property("javascriptEnabled").toBool());
  EXPECT_TRUE(settings->property("playbackRequiresUserGesture").toBool());

  // A link to another host: handed to the URL opener, the view stays.
  run(view, QStringLiteral("document.getElementById('elsewhere').click(); true"));
  ASSERT_TRUE(waitUntil([&] { return !opener().opened.isEmpty(); }, 10000));
  EXPECT_EQ(opener().opened, QStringList{QStringLiteral("https://www.example.org/bieu-phi")});
  settle();
  EXPECT_EQ(view->property("url").toUrl().toString(QUrl::FullyEncoded), contractUrl);
  EXPECT_EQ(run(view, QStringLiteral("document.title")).toString(), QStringLiteral("Hợp đồng"));

  // A link on the lead service's host opens inside the view.
  run(view, QStringLiteral("document.getElementById('guide').click(); true"));
  ASSERT_TRUE(waitUntil([&] { return view->property("title").toString() == QStringLiteral("Hướng dẫn"); }, 15000));
  EXPECT_EQ(opener().opened.size(), 1);

  // The contract address (it carries the session token) reached no log.
  ASSERT_FALSE(token_.isEmpty());
  for (const QString& line : g_qtLog + moduleLog_) EXPECT_FALSE(line.contains(token_)) << line.toStdString();
}

// The card gift page keeps its view on the gift page's own site, with the
// same profile and settings as the contract.
TEST_F(ContractWebView, CardGiftPageKeepsTheViewOnTheGiftPagesSite) {
  const QString giftUrl = standin_->httpUrl().toString() + QStringLiteral("cards/gift");
  services().states().get<EKycStepFourNotifier>().setCardGiftUrl(giftUrl);
  QQuickItem* view = openPage(QStringLiteral("/ekyc_card_gift"));
  ASSERT_NE(view, nullptr) << "the gift page did not load";
  EXPECT_EQ(run(view, QStringLiteral("document.title")).toString(), QStringLiteral("Ưu đãi thẻ"));
  QObject* profile = view->property("profile").value<QObject*>();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->property("offTheRecord").toBool());

  run(view, QStringLiteral("document.getElementById('elsewhere').click(); true"));
  ASSERT_TRUE(waitUntil([&] { return !opener().opened.isEmpty(); }, 10000));
  EXPECT_EQ(opener().opened, QStringList{QStringLiteral("https://www.example.org/bieu-phi")});
  settle();
  EXPECT_EQ(view->property("url").toUrl().toString(), giftUrl);

  run(view, QStringLiteral("document.getElementById('guide').click(); true"));
  ASSERT_TRUE(waitUntil([&] { return view->property("title").toString() == QStringLiteral("Hướng dẫn"); }, 15000));
  EXPECT_EQ(opener().opened.size(), 1);
}

}  // namespace
}  // namespace ekyc::testing
