#pragma once
// The contract confirmation sheet and the contract page: what their QML calls.
//
// The sheet (EKycStepFourConfirm) opens the general-conditions documents
// outside the module, the contract page, and asks for the final OTP.  The
// contract page (EKycContract) shows the lead service's contract page for the
// session in a web view, the card gift page the card's gift page.  For the
// customer's safety each view stays on its page's site (the contract: the lead
// service's host): a link elsewhere is handed to the URL opener and the view
// stays where it is.  The contract address carries the session token, so no
// address is ever written to the diagnostic log.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace ekyc {
class Services;
namespace platform {
class WebView;
}

// The three general-conditions documents of the sheet, in the order of its links.
enum class ConditionsDocument { PaymentAccount = 0, DebitCard = 1, ElectronicBanking = 2 };

class ContractSheetActions : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycStepFourConfirmActions)
public:
  explicit ContractSheetActions(QObject* parent = nullptr);
  // Opens a document (ConditionsDocument as an integer) with the URL opener
  // when it can; otherwise the notice "Lỗi không tìm thấy Tarvel IXO".
  Q_INVOKABLE void openDocument(int document);
  Q_INVOKABLE void openContract();
  // "Xác nhận": the consent event and the final OTP request; ignored while a
  // request is under way.
  Q_INVOKABLE void confirm();
  // "Hủy": the event only; the sheet closes itself.
  Q_INVOKABLE void cancel();

private:
  Services* services();
};

// A page shown in the module's web view that keeps to one site: the site's
// scheme, host and port (and the empty page) load inside; any other http(s),
// mailto or tel link is handed to the URL opener and the view stays where it
// is; other schemes are refused.  Addresses are never written to the log
// (they may carry the session token).
class SiteWebPageState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool isUrlReady READ isUrlReady NOTIFY changed)
  // The page draws the system's web engine (a real view); otherwise it shows a
  // quiet stand-in box (simulated view: tests, shots, headless demo).
  Q_PROPERTY(bool embedded READ embedded NOTIFY changed)
public:
  explicit SiteWebPageState(QObject* parent = nullptr);
  ~SiteWebPageState() override;

  bool isUrlReady() const { return isUrlReady_; }
  bool embedded() const { return embedded_; }

  // Whether the web view may go to url (see above).
  Q_INVOKABLE bool allowNavigation(const QUrl& url);

signals:
  void changed();

protected:
  Services* services();
  // A view of the platform loads url, the page keeping to home's site.
  void show(Services& s, const QString& url, const QUrl& home);

private:
  bool isUrlReady_ = false;
  bool embedded_ = false;
  QUrl home_;
  std::unique_ptr<platform::WebView> view_;
};

class ContractPageState : public SiteWebPageState {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycContractState)
  Q_PROPERTY(QString contractUrl READ contractUrl NOTIFY changed)
public:
  explicit ContractPageState(QObject* parent = nullptr);

  QString contractUrl() const { return contractUrl_; }

  // Base URL + "contract?token=" + the session token, kept on the lead
  // service's site; the page is rebuilt.
  Q_INVOKABLE void start();
  // "Đồng ý": back to the confirmation sheet.
  Q_INVOKABLE void agree();

private:
  QString contractUrl_;
};

// The card gift page ("/ekyc_card_gift"): the gift link chosen on page 4.2
// (EKycStepFourNotifier.cardGiftUrl), kept on the gift page's own site.  Only
// an http(s) address with a host is loaded.
class CardGiftPageState : public SiteWebPageState {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycCardGiftState)
  Q_PROPERTY(QString giftUrl READ giftUrl NOTIFY changed)
public:
  explicit CardGiftPageState(QObject* parent = nullptr);

  QString giftUrl() const { return giftUrl_; }

  Q_INVOKABLE void start();

private:
  QString giftUrl_;
};

// Whether url is an http(s) address with a host: what a link from a service
// may be before the module opens or shows it.
bool isWebAddress(const QUrl& url);

// Whether url lies on the same scheme, host and port as home (the lead
// service).  Host names compare without case; an absent port is the scheme's.
bool sameOrigin(const QUrl& url, const QUrl& home);

}  // namespace ekyc
