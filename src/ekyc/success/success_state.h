#pragma once
// The success page's logic: the label rows of the outcome, the guide link, the
// success events on opening and "Hoàn thành", which hands the outcome to the
// host on the channel "success".
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "api/models/response/step_four_response_models.h"

namespace ekyc {
class Services;

struct SuccessRow {
  enum class Kind { Line, Dashes };
  enum class Tone { Plain, Theme, Red };
  Kind kind = Kind::Line;
  QString label;
  QString value;
  Tone tone = Tone::Plain;
};

// The rows of the outcome box, in order; lines whose condition does not hold
// are left out.
std::vector<SuccessRow> successRows(const api::FinishResponseModel::Data& data);

class SuccessPageState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycSuccessState)
  Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)
  Q_PROPERTY(bool isUrlReady READ isUrlReady NOTIFY changed)
  // Maps {kind: "line" | "dashes", label, value, tone: "plain" | "theme" | "red"}.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
  explicit SuccessPageState(QObject* parent = nullptr);

  QString baseUrl() const { return baseUrl_; }
  bool isUrlReady() const { return isUrlReady_; }
  QVariantList rows() const { return rows_; }

  // Reads the base URL and the outcome kept by the OTP state, and reports the
  // success events (once per opening of the page).
  Q_INVOKABLE void start();
  // " Xem hướng dẫn": base URL + "tutorial" outside the module.
  Q_INVOKABLE void openTutorial();
  // "Hoàn thành": {"data": outcome text} as "success" on the channel "success".
  Q_INVOKABLE void complete();

signals:
  void changed();

private:
  Services* services();
  QString baseUrl_;
  bool isUrlReady_ = false;
  bool started_ = false;
  QVariantList rows_;
};

}  // namespace ekyc
