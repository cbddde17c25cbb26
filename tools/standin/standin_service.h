#pragma once
// The stand-in's behaviour: a plausible lead service (leads kept in memory,
// OTP codes checked, bearer token required on private paths) and a partner
// document service.  Register scenarios are picked by the last digit of the
// phone number (see scenarioTable()).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <string>

#include "standin_server.h"

namespace ekyc::standin {

class StandinService {
public:
  Answer handle(const RecordedRequest& request);

  void setOtpCode(const QString& code) { otp_ = code.toStdString(); }
  void setPartnerToken(const QString& token) { partnerToken_ = token.toUtf8(); }

  // How the next face videos are judged, in order; once the list is used up
  // every video is accepted.  A request that is not a video in the part
  // "file" is refused whatever the list says.
  enum class VideoVerdict { Accept, Reject, RejectWithoutMessage };
  void setVideoVerdicts(QList<VideoVerdict> verdicts) { videoVerdicts_ = std::move(verdicts); }
  // "accept", "reject", "reject_empty"; nullopt for anything else.
  static std::optional<VideoVerdict> videoVerdictFromName(const std::string& name);
  std::string otpCode() const { return otp_; }
  // The final OTP confirmation answers without "data" (an outcome the module
  // must still show and hand over).
  void setFinishWithoutData(bool on) { finishWithoutData_ = on; }

  // How the next partner face uploads (face image or face video) are judged,
  // in order; once the list is used up they are accepted.  A request whose
  // file part is missing or of the wrong kind is refused whatever the list says.
  enum class FaceVerdict { Accept, Refuse /* statusCode 3 */, WithoutStatusCode };
  void setFaceVerdicts(QList<FaceVerdict> verdicts) { faceVerdicts_ = std::move(verdicts); }

  // Human-readable list of the phone-number scenarios (for --help and docs).
  static QString scenarioTable();

  struct Lead {
    std::string phone, pid, jwt, session, lastStep, type, accountNumber, code;
    std::string fourPointOne, fourPointTwo;  // last submissions (compact JSON)
    int id = 0;
  };
  // The lead that holds a session token ("" when none).
  const Lead* leadByToken(const std::string& token) const;

private:
  Answer lead(const RecordedRequest& r, const QByteArray& path, const QByteArray& query);
  Answer partner(const RecordedRequest& r, const QByteArray& path, const QByteArray& query);
  std::optional<Answer> faceVerdict();  // nullopt: accepted
  Lead* authorised(const RecordedRequest& r);

  std::string otp_ = "123456";
  QByteArray partnerToken_ = "demo-partner-token";
  QHash<QString, Lead> leads_;              // by session token
  QHash<QString, QString> sessions_;        // OTP session -> phone (pending leads)
  QHash<QString, Lead> pending_;            // by phone, before the OTP check
  QList<VideoVerdict> videoVerdicts_;
  QList<FaceVerdict> faceVerdicts_;
  bool finishWithoutData_ = false;
  int nextId_ = 1000;
  int serial_ = 1;
};

}  // namespace ekyc::standin
