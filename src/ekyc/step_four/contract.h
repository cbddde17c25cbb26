#pragma once
// The contract confirmation sheet and the contract page: what their QML calls.
//
// The sheet (EKycStepFourConfirm) opens the general-conditions documents
// outside the module, the contract page, and asks for the final OTP.  The
// contract page (EKycContract) shows the lead service's contract page for the
// session in a web view.  For the customer's safety the view stays on the lead
// service's host: a link elsewhere is handed to the URL opener and the view
// stays where it is.  The contract address carries the session token, so it is
// never written to the diagnostic log.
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

class ContractPageState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycContractState)
  Q_PROPERTY(QString contractUrl READ contractUrl NOTIFY changed)
  Q_PROPERTY(bool isUrlReady READ isUrlReady NOTIFY changed)
  // The page draws the system's web engine (a real view); otherwise it shows a
  // quiet stand-in box (simulated view: tests, shots, headless demo).
  Q_PROPERTY(bool embedded READ embedded NOTIFY changed)
public:
  explicit ContractPageState(QObject* parent = nullptr);
  ~ContractPageState() override;

  QString contractUrl() const { return contractUrl_; }
  bool isUrlReady() const { return isUrlReady_; }
  bool embedded() const { return embedded_; }

  // Base URL + "contract?token=" + the session token; the page is rebuilt.
  Q_INVOKABLE void start();
  // Whether the web view may go to url: only the lead service's scheme, host
  // and port (and the empty page).  Anything else is offered to the URL opener
  // and refused here.
  Q_INVOKABLE bool allowNavigation(const QUrl& url);
  // "Đồng ý": back to the confirmation sheet.
  Q_INVOKABLE void agree();

signals:
  void changed();

private:
  Services* services();
  QString contractUrl_;
  bool isUrlReady_ = false;
  bool embedded_ = false;
  QUrl home_;
  std::unique_ptr<platform::WebView> view_;
};

// Whether url lies on the same scheme, host and port as home (the lead
// service).  Host names compare without case; an absent port is the scheme's.
bool sameOrigin(const QUrl& url, const QUrl& home);

}  // namespace ekyc
