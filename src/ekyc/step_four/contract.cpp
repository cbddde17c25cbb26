/*
 * Backs the contract confirmation sheet, the contract page and the card gift page.
 * ContractSheetActions reaches the module Services through the object's QML engine. It opens the
 * conditions documents or the contract route, or asks the step-four notifier for the final OTP.
 * SiteWebPageState creates a platform web view in show, records the home URL, and then answers
 * allowNavigation for each address the view asks for: addresses on the same origin load inside,
 * and the rest go to the URL opener and are refused. ContractPageState and CardGiftPageState build
 * their address in start() and call show. Until then isUrlReady stays false and only the empty
 * page is let through.
 */
#include "step_four/contract.h"

#include <QQmlEngine>

#include "api/api_helper.h"
#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/url_opener.h"
#include "platform/web_view.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "ui/ui_services.h"

namespace ekyc {

namespace {

Services* servicesOf(QObject* object) {
  ui::UiServices* app = ui::UiServices::of(qmlEngine(object));
  // The services of the engine the object belongs to are preferred. With no engine or no
  // UiServices, it falls back to the current services, which may be null.
  return app ? &app->services() : Services::currentOrNull();
}

// Only http and https have a default port. Other schemes give -1 on both sides, so an absent port
// matches only another absent port.
int defaultPort(const QString& scheme) {
  if (scheme == QLatin1String("https")) return 443;
  if (scheme == QLatin1String("http")) return 80;
  return -1;
}

}  // namespace

bool sameOrigin(const QUrl& url, const QUrl& home) {
  if (!url.isValid() || !home.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == home.scheme().toLower() && url.host().compare(home.host(), Qt::CaseInsensitive) == 0 &&
         url.port(defaultPort(scheme)) == home.port(defaultPort(home.scheme().toLower()));
}

// ---- the confirmation sheet ----

ContractSheetActions::ContractSheetActions(QObject* parent) : QObject(parent) {}

Services* ContractSheetActions::services() { return servicesOf(this); }

void ContractSheetActions::openDocument(int document) {
  Services* s = services();
  if (!s) return;
  const ModuleSettings& settings = s->settings();
  QString url;
  switch (static_cast<ConditionsDocument>(document)) {
    case ConditionsDocument::PaymentAccount: url = settings.paymentAccountConditionsUrl; break;
    case ConditionsDocument::DebitCard: url = settings.debitCardConditionsUrl; break;
    case ConditionsDocument::ElectronicBanking: url = settings.electronicBankingConditionsUrl; break;
  }
  platform::UrlOpener& opener = s->urlOpener();
  // Three failures end in the same notice: the document has no configured URL, the opener cannot
  // handle it, or opening fails. An integer outside the enum also leaves url empty.
  if (!url.isEmpty() && opener.canOpen(url) && opener.open(url)) return;
  ToastHelper::show(QStringLiteral("Lỗi không tìm thấy Tarvel IXO"));
}

void ContractSheetActions::openContract() { NavigatorHelper::pushNamed(QStringLiteral("/ekyc_contract")); }

void ContractSheetActions::confirm() {
  Services* s = services();
  if (!s) return;
  auto& state = s->states().get<EKycStepFourNotifier>();
  // A second tap while the OTP request is in flight sends neither the event nor another request.
  if (state.isLoadingRegisterOTP()) return;
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_SUCCESS"));
  state.registerOTPFinalStep();
}

void ContractSheetActions::cancel() { EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK")); }

// ---- pages in the web view ----

bool isWebAddress(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

SiteWebPageState::SiteWebPageState(QObject* parent) : QObject(parent) {}
SiteWebPageState::~SiteWebPageState() = default;

Services* SiteWebPageState::services() { return servicesOf(this); }

void SiteWebPageState::show(Services& s, const QString& url, const QUrl& home) {
  home_ = home;
  view_ = s.makeWebView();
  // embedded is false both when the platform gives no view and when its view is not drawn by the
  // screens.
  embedded_ = view_ && view_->drawnByScreens();
  if (view_) view_->load(url);
  isUrlReady_ = true;
}

bool SiteWebPageState::allowNavigation(const QUrl& url) {
  if (url.scheme() == QLatin1String("about") && url.path() == QLatin1String("blank")) return true;
  // Before show, home_ is an empty URL. isUrlReady_ keeps same-origin checks from running against
  // it.
  if (isUrlReady_ && sameOrigin(url, home_)) return true;
  Services* s = services();
  if (!s) return false;
  const QString target = url.toString(QUrl::FullyEncoded);
  platform::UrlOpener& opener = s->urlOpener();
  // Only foreign http(s), mailto and tel links are offered to the opener, and the log line names
  // no address. Whatever the opener does, the false below keeps the view on its page.
  if (!(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http") ||
        url.scheme() == QLatin1String("mailto") || url.scheme() == QLatin1String("tel")) ||
      !opener.canOpen(target) || !opener.open(target))
    EKYC_LOG(Info) << "a page in the web view asked for a link that cannot be opened";
  return false;
}

// ---- the contract page ----

ContractPageState::ContractPageState(QObject* parent) : SiteWebPageState(parent) {}

void ContractPageState::start() {
  Services* s = services();
  if (!s) return;
  const api::ApiHelper api(*s);
  const QString base = api.getUrl();
  // The token is percent-encoded so it stays a single query value. "contract" is appended directly
  // to the base string.
  contractUrl_ = base + QStringLiteral("contract?token=") + QString::fromUtf8(QUrl::toPercentEncoding(api.getJWT()));
  // The home is the base URL, so only pages on the lead service's origin load inside the view.
  show(*s, contractUrl_, QUrl(base));
  emit changed();
}

void ContractPageState::agree() { NavigatorHelper::pop(); }

// ---- the card gift page ----

CardGiftPageState::CardGiftPageState(QObject* parent) : SiteWebPageState(parent) {}

void CardGiftPageState::start() {
  Services* s = services();
  if (!s) return;
  const QString link = s->states().get<EKycStepFourNotifier>().cardGiftUrl();
  // In strict mode a malformed link is not repaired, so isWebAddress rejects it.
  const QUrl url(link, QUrl::StrictMode);
  if (!isWebAddress(url)) {
    EKYC_LOG(Info) << "the card gift link is no web address; nothing is shown";
    return;
  }
  giftUrl_ = link;
  // The gift link itself is the home, so the view keeps to the gift page's own site.
  show(*s, giftUrl_, url);
  emit changed();
}

}  // namespace ekyc
