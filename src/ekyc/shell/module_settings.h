#pragma once
// Settings of the module that the embedding app (or the demo, or a test) may
// override; the defaults are what a shipped build uses.  They are not part of
// the host's "set_config" message: they are fixed per build or per embedding.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace ekyc {

struct ModuleSettings {
  // Lead-service base URLs (each ends in "/"), chosen by the configured env.
  QString leadBaseUrlDev = QStringLiteral("https://lead-api.dev.ekyc.example.com/");
  QString leadBaseUrlPilot = QStringLiteral("https://lead-api.pilot.ekyc.example.com/");
  QString leadBaseUrlProd = QStringLiteral("https://lead-api.ekyc.example.com/");
  // Extra CA certificates (PEM files) trusted besides the system ones; each
  // file is read once.
  QStringList extraCaCertificateFiles;
  // Plain http to a loopback host (127.0.0.0/8, ::1, localhost).  Off in a
  // shipped build: only https is used.  Tests and the demo's stand-in turn it on.
  bool allowPlainHttpToLoopback = false;

  // Time limits in milliseconds.  Every exchange has an overall deadline from
  // its first byte sent to the last byte of the answer; a peer that is silent
  // or trickles its answer is cut there and the call gets its time-out answer.
  int requestTimeoutMs = 60'000;        // whole exchange of get / getNoLog / post
  int uploadReadTimeoutMs = 60'000;     // reading the answer of an image upload
  int uploadDeadlineMs = 120'000;       // whole exchange of an image upload
  int videoSendTimeoutMs = 120'000;     // sending the lead-service video upload
  int videoDeadlineMs = 180'000;        // whole exchange of the video upload
  int partnerSendTimeoutMs = 240'000;   // sending a partner-service upload
  int partnerDeadlineMs = 300'000;      // whole exchange of a partner upload
  // Largest answer body accepted; larger answers are failures, not allocations.
  qint64 maxResponseBytes = 32LL * 1024 * 1024;
  // Largest picture (card images of page 4.2) fetched from the lead service,
  // and its largest size in pixels once decoded; larger ones are not shown.
  qint64 maxImageBytes = 2LL * 1024 * 1024;
  int maxImageSide = 4096;

  // Shown in the existing-customer dialog and opened from the message dialog.
  QString hotline = QStringLiteral("1800 6868");
  QString onlineProductUrl = QStringLiteral("https://ixo.ekyc.example.com/register");
  // Logo shown when the host's "logo" is absent or not an http(s) URL.
  QString defaultLogoUrl = QStringLiteral("https://static.ekyc.example.com/logo.png");

  // Address of the bank's general conditions for opening and using a current
  // account (a PDF), opened from the introduction of step three.
  QString generalConditionsUrl = QStringLiteral("https://www.ekyc.example.com/docs/dieu-kien-giao-dich-chung.pdf");
  // The general conditions linked from the contract confirmation: payment
  // account, debit card transactions, electronic banking services.
  QString paymentAccountConditionsUrl = QStringLiteral("https://www.ekyc.example.com/docs/dieu-kien-tai-khoan-thanh-toan.pdf");
  QString debitCardConditionsUrl = QStringLiteral("https://www.ekyc.example.com/docs/dieu-kien-the-ghi-no.pdf");
  QString electronicBankingConditionsUrl = QStringLiteral("https://www.ekyc.example.com/docs/dieu-kien-ngan-hang-dien-tu.pdf");

  // Cameras: the device's ("system") or simulated ones ("simulated") that
  // show the sources below; the choice is made here, never as a fallback.
  QString camera = QStringLiteral("system");
  // What the simulated back ("0") and front ("1") cameras show: a picture, a
  // folder of pictures (one a second, in name order, looping) or an MP4 video;
  // empty: nothing in view.  Read only when the cameras are simulated.
  QString simulatedBackCamera;
  QString simulatedFrontCamera;

  // Validation models: the folder holding "models/<asset name>" (the app's
  // assets), and a folder of demo models ("models/demo_...") used for any
  // model whose file is absent from the first (demo, shots and tests only;
  // empty: none).
  QString modelDirectory = QStringLiteral(".");
  QString demoModelDirectory;

  // base with the settings of a JSON object whose keys are the field names
  // above (texts, integers, a truth value, a list of texts; time limits and
  // sizes from 1 to what the field holds).  Unknown keys are ignored; a key
  // of the wrong type refuses the whole text.
  static Result<ModuleSettings> fromJson(const QByteArray& json, const ModuleSettings& base);
  static Result<ModuleSettings> fromFile(const QString& path, const ModuleSettings& base);
  // The same over the defaults.
  static Result<ModuleSettings> fromJson(const QByteArray& json);
  static Result<ModuleSettings> fromFile(const QString& path);
};

}  // namespace ekyc
