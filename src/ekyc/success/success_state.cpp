/*
 * Builds the success page's state: turns the finish outcome kept by the OTP state into ordered
 * label rows for QML, opens the guide link, and hands the outcome text to the host. start must run
 * first, since it sets the base URL and the ready flag that openTutorial reads. complete reads the
 * outcome again from the OTP state rather than from the rows. Services are looked up through this
 * object's QML engine, falling back to the process-wide ones.
 */
#include "success/success_state.h"

#include <QQmlEngine>

#include "api/api_helper.h"
#include "bridge/host_messages.h"
#include "common/log.h"
#include "core/services.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/toast_helper.h"
#include "platform/url_opener.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "ui/ui_services.h"

namespace ekyc {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString toneName(SuccessRow::Tone tone) {
  switch (tone) {
    case SuccessRow::Tone::Theme: return QStringLiteral("theme");
    case SuccessRow::Tone::Red: return QStringLiteral("red");
    case SuccessRow::Tone::Plain: break;
  }
  return QStringLiteral("plain");
}

}  // namespace

// Example: a fee of "50.000", no van, holding time, user name, card or branch gives seven rows:
// name, account, "50.000 VND" in theme tone, dashes, the fixed limit, card "Không đăng ký",
// dashes.
std::vector<SuccessRow> successRows(const api::FinishResponseModel::Data& d) {
  std::vector<SuccessRow> rows;
  auto line = [&](const char* label, const std::string& value, SuccessRow::Tone tone = SuccessRow::Tone::Plain) {
    rows.push_back({SuccessRow::Kind::Line, QString::fromUtf8(label), qs(value), tone});
  };
  auto dashes = [&] { rows.push_back({SuccessRow::Kind::Dashes, {}, {}, SuccessRow::Tone::Plain}); };
  line("Họ và tên", d.fullName);
  line("Số tài khoản", d.accountNumber);
  if (!d.fee.empty())
    rows.push_back({SuccessRow::Kind::Line, QStringLiteral("Phí mở tài khoản"), qs(d.fee) + QStringLiteral(" VND"),
                    SuccessRow::Tone::Theme});
  if (!d.van.empty()) line("Số tài khoản thu phí", d.van);
  if (!d.timeOfHolding.empty()) line("Giao dịch cần thanh toán trước ", d.timeOfHolding, SuccessRow::Tone::Red);
  dashes();
  if (!d.huxUserName.empty()) line("Tên đăng nhập TarvelIXO", d.huxUserName);
  line("Hạn mức giao dịch", "100.000.000 VND/Tháng");
  line("Thẻ đăng ký", d.cardName.empty() ? std::string("Không đăng ký") : d.cardName);
  dashes();
  // The card address appears only when a card was chosen.
  if (!d.cardName.empty() && !d.addressReceiveCard.empty()) line("Địa chỉ nhận thẻ", d.addressReceiveCard);
  // The branch is left out when it equals the card address ignoring case, so one address never
  // shows twice; an empty card address never matches a non-empty branch.
  if (!d.addressBranch.empty() &&
      qs(d.addressBranch).compare(qs(d.addressReceiveCard), Qt::CaseInsensitive) != 0)
    line("Chi nhánh giao dịch", d.addressBranch);
  return rows;
}

SuccessPageState::SuccessPageState(QObject* parent) : QObject(parent) {}

// Null from both lookups makes every caller return early without doing anything.
Services* SuccessPageState::services() {
  ui::UiServices* app = ui::UiServices::of(qmlEngine(this));
  return app ? &app->services() : Services::currentOrNull();
}

void SuccessPageState::start() {
  Services* s = services();
  // started_ is never cleared, so on the same object the rows and the success event are produced
  // only once.
  if (!s || started_) return;
  started_ = true;
  baseUrl_ = api::ApiHelper(*s).getUrl();
  isUrlReady_ = true;
  const auto& outcome = s->states().get<EKycOTPNotifier>().finishResponseModel();
  // Without a stored outcome an empty Data is used, so the rows still appear with empty values and
  // the event gets empty account numbers.
  const api::FinishResponseModel::Data data = outcome ? outcome->data : api::FinishResponseModel::Data{};
  rows_.clear();
  for (const SuccessRow& r : successRows(data))
    rows_.push_back(QVariantMap{{QStringLiteral("kind"), r.kind == SuccessRow::Kind::Dashes ? QStringLiteral("dashes")
                                                                                              : QStringLiteral("line")},
                                {QStringLiteral("label"), r.label},
                                {QStringLiteral("value"), r.value},
                                {QStringLiteral("tone"), toneName(r.tone)}});
  // changed() is the notify signal of all three properties, so this one emit refreshes baseUrl,
  // isUrlReady and rows together.
  emit changed();
  s->states().get<EKycStepFourNotifier>().logEventEkycSuccess(qs(data.accountNumber),
                                                               qs(data.accountNumberTransactionId));
}

void SuccessPageState::openTutorial() {
  Services* s = services();
  if (!s) return;
  const QString url = baseUrl_ + QStringLiteral("tutorial");
  platform::UrlOpener& opener = s->urlOpener();
  // A URL the opener cannot handle shows a toast; the open itself also waits for start, which sets
  // isUrlReady_.
  if (!opener.canOpen(url)) {
    ToastHelper::show(QStringLiteral("Lỗi không tìm thấy Đường dẫn"));
    return;
  }
  if (isUrlReady_) opener.open(url);
}

void SuccessPageState::complete() {
  Services* s = services();
  if (!s) return;
  const auto& outcome = s->states().get<EKycOTPNotifier>().finishResponseModel();
  // Without an outcome nothing goes to the host; only a warning is logged.
  if (!outcome) {
    EKYC_LOG(Warning) << "the success page has no outcome to hand to the host";
    return;
  }
  bridge::sendSuccess(s->channels(), QString::fromStdString(outcome->toText()));
}

}  // namespace ekyc
