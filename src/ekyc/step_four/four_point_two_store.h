#pragma once
// What page 4.2 keeps while it is shown, and what its controls do.
//
// The page state: the lead service's base URL (for the card images, read on
// the next turn of the loop after the page opens), the 700 ms debouncer of
// the referral-code lookup and whether the digital-banking detail panel is
// open.  Everything the customer chooses is written into the step-four state
// object (its 4.2 record and fields), so it survives leaving the page.
//
// The page actions below write the record's fields and call the state
// object's notifying setters; a choice that changes what the page shows
// notifies, a plain record write (a picker choice, typed text) does not.
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "helpers/debouncer.h"

namespace ekyc {

class Services;
class EKycStepFourNotifier;

class FourPointTwoStore : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycStepFourPointTwoStore)
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY baseUrlChanged)
  Q_PROPERTY(bool baseUrlLoaded READ baseUrlLoaded NOTIFY baseUrlChanged)
  Q_PROPERTY(bool showDetail READ showDetail WRITE setShowDetail NOTIFY showDetailChanged)
  // (index, name, tag) of the card choice and of the delivery choice.
  Q_PROPERTY(QVariantList cardChoices READ cardChoices CONSTANT)
  Q_PROPERTY(QVariantList deliveryChoices READ deliveryChoices CONSTANT)
  // (index, title, value) of the security questions.
  Q_PROPERTY(QVariantList secretQuestions READ secretQuestions CONSTANT)

public:
  static constexpr int kReferralDelayMs = 700;
  static inline const QString kImagePath = QStringLiteral("user-api/lead-auth/public/api/card/images?fileName=");
  static inline const QString kNoLink = QStringLiteral("Lỗi không tìm thấy Đường dẫn");
  static inline const QString kFourPointOne = QStringLiteral("/step_four_point_one");

  // Built by QML: the services come from the window's engine.
  explicit FourPointTwoStore(QObject* parent = nullptr);
  // Built by a test.
  explicit FourPointTwoStore(Services& services, QObject* parent = nullptr);
  ~FourPointTwoStore() override;

  void classBegin() override {}
  void componentComplete() override;

  const QString& baseUrl() const { return baseUrl_; }
  bool baseUrlLoaded() const { return baseUrlLoaded_; }
  bool showDetail() const { return showDetail_; }
  void setShowDetail(bool show);
  QVariantList cardChoices() const;
  QVariantList deliveryChoices() const;
  QVariantList secretQuestions() const;

  // Opening the page: the base URL is read on the next turn of the loop
  // (then baseUrlLoaded), the lead data and the card list start loading.
  Q_INVOKABLE void open();
  // Address of a card's picture under the base URL (the file name encoded as
  // a query value); empty while the base URL is not known or without a name.
  Q_INVOKABLE QString imageUrl(const QString& cardImage) const;
  // The account-opening fee: "Miễn phí" for "0" or an empty amount, else the
  // whole amount with its digits grouped by blanks, a blank and the currency
  // (an amount that is no number is shown as it came).
  Q_INVOKABLE static QString feeText(const QString& amount, const QString& currency);
  Q_INVOKABLE void toggleDetail() { setShowDetail(!showDetail_); }

  // Username and e-mail: the trimmed text goes into the record.
  Q_INVOKABLE void setUsername(const QString& text);
  Q_INVOKABLE void setEmail(const QString& text);
  // "Có" (0) or "Không" (1) for the physical card: "Có" also means delivery
  // to the current address; with exactly one card offered its type is chosen
  // or emptied with it (several cards keep the chosen one).
  Q_INVOKABLE void chooseCard(int index);
  // One of several cards tapped.
  Q_INVOKABLE void chooseCardType(const QString& cardType);
  // Virtual card "Có" (0) / "Không" (1).
  Q_INVOKABLE void chooseVirtualCard(int index);
  // Security question by its position ("SQM", "SQS").
  Q_INVOKABLE void chooseSecretQuestion(int index);
  // The answer as typed.
  Q_INVOKABLE void setAnswer(const QString& text);
  // "Tại địa chỉ hiện tại" (0) or "Tại chi nhánh" (1).
  Q_INVOKABLE void chooseDelivery(int index);
  // Delivery-address picker: a province empties the district and ward, a
  // district the ward; each clears the errors it answers.
  Q_INVOKABLE void chooseHomeProvince(const QString& code, const QString& name);
  Q_INVOKABLE void chooseHomeDistrict(const QString& code, const QString& name);
  Q_INVOKABLE void chooseHomeWard(const QString& code, const QString& name);
  Q_INVOKABLE void setHomeDetail(const QString& text);
  Q_INVOKABLE void homeDetailLeft();
  // Branch pickers.  The no-card variant keeps the chosen branch's code on a
  // province or district change (it empties the address and name); the card
  // variants empty the code and the address (they keep the name).
  Q_INVOKABLE void chooseBranch(const QString& code, const QString& address, const QString& name);
  Q_INVOKABLE void chooseBranchProvince(const QString& code, const QString& name, bool cardVariant);
  Q_INVOKABLE void chooseBranchDistrict(const QString& code, const QString& name, bool cardVariant);
  // Referral field: every change is stored; leaving it looks the code up
  // after 700 ms without another leave.
  Q_INVOKABLE void referralEdited(const QString& text);
  Q_INVOKABLE void referralLeft();
  bool referralLookupPending() const;
  // Gift block tapped: its link is stored and opened outside when it is a
  // web address the system can open; otherwise the notice.
  Q_INVOKABLE void openGift(const QString& link);
  Q_INVOKABLE void openCardGiftLink();
  // "Tiếp tục": submits once the data are loaded.
  Q_INVOKABLE void submit();
  // Back arrow: event "REGISTER_eKYC_VAS_BACK", delivery back to the current
  // address, then back to 4.1 (down the history, or in place of this page).
  Q_INVOKABLE void back();

signals:
  void baseUrlChanged();
  void showDetailChanged();

private:
  void attach(Services& services);
  EKycStepFourNotifier* state() const;

  Services* services_ = nullptr;
  std::unique_ptr<Debouncer> referral_;
  QString baseUrl_;
  bool baseUrlLoaded_ = false;
  bool showDetail_ = false;
};

}  // namespace ekyc
