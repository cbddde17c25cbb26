#pragma once
// State of step three's card part: the image of each side being uploaded and
// its review copy, the error box of each capture page, the upload's busy flag
// and the service's last answer for each side.  Every setter stores and
// notifies (changed()); each property also has its own change signal.
//
// The review copies (reviewFrontImage, reviewBackImage) and the answers are
// never cleared: the review pages read them, and retaking one side leaves the
// other side's as they were.
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "api/models/response/capture_response_models.h"
#include "image/rgb_image.h"

namespace ekyc {

class Services;

enum class CardSide { Front, Back };

class EKycStepThreeNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isCapturedFrontImage READ isCapturedFrontImage NOTIFY isCapturedFrontImageChanged)
  Q_PROPERTY(QImage capturedFrontImage READ capturedFrontImage NOTIFY capturedFrontImageChanged)
  Q_PROPERTY(QImage reviewFrontImage READ reviewFrontImage NOTIFY reviewFrontImageChanged)
  Q_PROPERTY(bool isCapturedBackImage READ isCapturedBackImage NOTIFY isCapturedBackImageChanged)
  Q_PROPERTY(QImage capturedBackImage READ capturedBackImage NOTIFY capturedBackImageChanged)
  Q_PROPERTY(QImage reviewBackImage READ reviewBackImage NOTIFY reviewBackImageChanged)
  Q_PROPERTY(QString captureFrontCameraErrorMessage READ captureFrontCameraErrorMessage NOTIFY
                 captureFrontCameraErrorMessageChanged)
  Q_PROPERTY(bool isCaptureFrontCameraError READ isCaptureFrontCameraError NOTIFY isCaptureFrontCameraErrorChanged)
  Q_PROPERTY(QString captureBackCameraErrorMessage READ captureBackCameraErrorMessage NOTIFY
                 captureBackCameraErrorMessageChanged)
  Q_PROPERTY(bool isCaptureBackCameraError READ isCaptureBackCameraError NOTIFY isCaptureBackCameraErrorChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // What the review pages show of the two answers ("" before an answer).
  Q_PROPERTY(QString frontName READ frontName NOTIFY answersChanged)
  Q_PROPERTY(QString frontPid READ frontPid NOTIFY answersChanged)
  Q_PROPERTY(QString frontDob READ frontDob NOTIFY answersChanged)
  Q_PROPERTY(QString frontDoe READ frontDoe NOTIFY answersChanged)
  Q_PROPERTY(QString backIssueDate READ backIssueDate NOTIFY answersChanged)
  Q_PROPERTY(QString backIssueLoc READ backIssueLoc NOTIFY answersChanged)
  Q_PROPERTY(QString backType READ backType NOTIFY answersChanged)

public:
  // Path and part name of each side's upload.
  static inline const QString kFrontPath = QStringLiteral("user-api/lead-auth/private/api/pid/front");
  static inline const QString kBackPath = QStringLiteral("user-api/lead-auth/private/api/pid/back");
  // Shown in the error box when an upload ends without a readable answer.
  static inline const QString kNoConnectionMessage =
      QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau");
  static inline const QString kUnreadableAnswerMessage = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");

  explicit EKycStepThreeNotifier(Services& services, QObject* parent = nullptr);
  ~EKycStepThreeNotifier() override;

  bool isCapturedFrontImage() const { return m_isCapturedFrontImage; }
  const QImage& capturedFrontImage() const { return m_capturedFrontImage; }
  const QImage& reviewFrontImage() const { return m_reviewFrontImage; }
  bool isCapturedBackImage() const { return m_isCapturedBackImage; }
  const QImage& capturedBackImage() const { return m_capturedBackImage; }
  const QImage& reviewBackImage() const { return m_reviewBackImage; }
  const QString& captureFrontCameraErrorMessage() const { return m_captureFrontCameraErrorMessage; }
  bool isCaptureFrontCameraError() const { return m_isCaptureFrontCameraError; }
  const QString& captureBackCameraErrorMessage() const { return m_captureBackCameraErrorMessage; }
  bool isCaptureBackCameraError() const { return m_isCaptureBackCameraError; }
  bool isLoading() const { return m_isLoading; }

  // The last answers; absent before the first readable answer of that side.
  const std::optional<api::CaptureFrontResponseModel>& captureFrontResponseModel() const {
    return m_captureFrontResponseModel;
  }
  const std::optional<api::CaptureBackResponseModel>& captureBackResponseModel() const {
    return m_captureBackResponseModel;
  }
  // Stores an answer as an upload would (tools that draw the review pages).
  void setCaptureFrontResponseModel(const api::CaptureFrontResponseModel& model);
  void setCaptureBackResponseModel(const api::CaptureBackResponseModel& model);
  QString frontName() const;
  QString frontPid() const;
  QString frontDob() const;
  QString frontDoe() const;
  QString backIssueDate() const;
  QString backIssueLoc() const;
  QString backType() const;

  // The window shows image; it is also kept as the review copy.
  void setCapturedFrontImage(const QImage& image);
  Q_INVOKABLE void clearCapturedFrontImage();
  Q_INVOKABLE void setIsCapturedFrontImage(bool flag);
  void setCapturedBackImage(const QImage& image);
  Q_INVOKABLE void clearCapturedBackImage();
  Q_INVOKABLE void setIsCapturedBackImage(bool flag);
  Q_INVOKABLE void setCaptureFrontCameraErrorMessage(const QString& text);
  Q_INVOKABLE void setIsCaptureFrontCameraError(bool flag);
  Q_INVOKABLE void setCaptureBackCameraErrorMessage(const QString& text);
  Q_INVOKABLE void setIsCaptureBackCameraError(bool flag);
  Q_INVOKABLE void setIsLoading(bool flag);
  // Called at the moment of capture; only notifies (the frame is not kept).
  void setVeltoCameraImage();

  // The side-specific operations above, by side.
  void setCapturedImage(CardSide side, const QImage& image);
  void clearCapturedImage(CardSide side);
  void setIsCapturedImage(CardSide side, bool flag);
  void setCameraErrorMessage(CardSide side, const QString& text);
  void setIsCameraError(CardSide side, bool flag);

  // Uploads a checked card image: the window shows it, the review copy is
  // kept, the JPEG (quality 100) is written to the side's file in the private
  // capture directory and sent.  A refusal shows the service's message in the
  // error box; an accepted answer calls onDone (the page releases its camera)
  // and replaces the capture page with the side's review.  A transport error
  // or an answer that does not read shows a message in the error box too; in
  // every case the busy flag is cleared and the file is removed.
  void uploadImageFront(const ekyc_sdk::RgbImage& image, std::function<void()> onDone);
  void uploadImageBack(const ekyc_sdk::RgbImage& image, std::function<void()> onDone);
  void uploadImage(CardSide side, const ekyc_sdk::RgbImage& image, std::function<void()> onDone);
  // The capture page of side is gone: the answer of an upload still running
  // changes nothing (no page to show it on, no page to replace).
  void abandonUpload(CardSide side);

  // Page actions.
  // Introduction: "Bắt đầu", the step indicator's arrow, the general-conditions link.
  Q_INVOKABLE void startCapture();
  Q_INVOKABLE void backToStepTwo();
  Q_INVOKABLE void openGeneralConditions();
  // Review pages: "Tiếp tục" and "Chụp lại" of each side.
  Q_INVOKABLE void confirmFront();
  Q_INVOKABLE void retakeFront();
  Q_INVOKABLE void confirmBack();
  Q_INVOKABLE void retakeBack();
  // Goes back to route: pops to it when it is in the history, else replaces the top page with it.
  static void goBackTo(const QString& route);
  static inline const QString kUrlNotFound = QStringLiteral("Lỗi không tìm thấy trang web");

  // Whether an answer's status refuses the side's image: the front refuses
  // "FAIL" in any letter case, the back only "FAIL" exactly.
  static bool isRefusal(CardSide side, const std::string& status);

  // The side's upload file in the capture directory ("front.jpg", "back.jpg").
  static std::string_view fileName(CardSide side);
  static QImage toQImage(const ekyc_sdk::RgbImage& image);

signals:
  void changed();
  void isCapturedFrontImageChanged();
  void capturedFrontImageChanged();
  void reviewFrontImageChanged();
  void isCapturedBackImageChanged();
  void capturedBackImageChanged();
  void reviewBackImageChanged();
  void captureFrontCameraErrorMessageChanged();
  void isCaptureFrontCameraErrorChanged();
  void captureBackCameraErrorMessageChanged();
  void isCaptureBackCameraErrorChanged();
  void isLoadingChanged();
  void answersChanged();
  // An upload of side has ended (accepted, refused or failed); tests and
  // benchmarks wait for it.
  void uploadFinished(ekyc::CardSide side);
  // The image of side is encoded and stored and is being sent.
  void uploadStarted(ekyc::CardSide side);

private:
  struct Encoded;
  void send(CardSide side, std::uint64_t ticket, std::function<void()> onDone, std::string path);
  void answered(CardSide side, std::uint64_t ticket, std::function<void()> onDone, const QByteArray& body);
  void failed(CardSide side, std::uint64_t ticket, const QString& message);
  bool current(CardSide side, std::uint64_t ticket) const;
  void finish(CardSide side);

  Services& services_;
  bool m_isCapturedFrontImage = false;
  QImage m_capturedFrontImage;
  QImage m_reviewFrontImage;
  bool m_isCapturedBackImage = false;
  QImage m_capturedBackImage;
  QImage m_reviewBackImage;
  QString m_captureFrontCameraErrorMessage;
  bool m_isCaptureFrontCameraError = false;
  QString m_captureBackCameraErrorMessage;
  bool m_isCaptureBackCameraError = false;
  bool m_isLoading = false;
  std::optional<api::CaptureFrontResponseModel> m_captureFrontResponseModel;
  std::optional<api::CaptureBackResponseModel> m_captureBackResponseModel;
  // The running upload of each side (0: none); an answer for another ticket is stale.
  std::uint64_t tickets_[2] = {0, 0};
  std::uint64_t nextTicket_ = 1;
};

}  // namespace ekyc

Q_DECLARE_METATYPE(ekyc::CardSide)
