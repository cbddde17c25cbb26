// The clients against a misbehaving server: the ekyc-standin program run as a
// separate process, so that it writes as fast as the network takes it and
// none of its memory counts as the client's.  Every call must end cleanly
// within its deadline, as its time-out answer or as a failure, and the
// client's memory must stay near the answer cap.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "api/api_helper.h"
#include "api/api_hux_helper.h"
#include "client_support.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "recording_notice_presenter.h"
#include "shell/module_settings.h"
#include "test_services.h"

namespace ekyc::api {
namespace {

using namespace ekyc::api::test_support;

constexpr int kDeadlineMs = 1500;
constexpr qint64 kAnswerCap = 2LL * 1024 * 1024;
// What the client may hold above the cap: Qt's read buffer and socket
// buffers, the answer itself, allocator slack.  About 6 MB are seen; on a
// loaded machine Qt's network thread can run ahead of a starved event loop
// for a while, and over 30 MB have been seen once.  The margin is there to
// catch a client that keeps an endless answer without bound, which holds
// 230 MB or more by the endless answer's deadline even with both cores busy
// (gigabytes on an idle machine): far above the margin either way.
constexpr qint64 kMemoryMargin = 62LL * 1024 * 1024;
// The deadline of the endless answer, longer than the others so that a client
// without a bound has time to pile up far more than the margin.  It costs a
// sound client nothing: that one refuses the answer as soon as the cap is
// passed.
constexpr int kEndlessDeadlineMs = 4000;

class BadServerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    program_ = new QProcess;
    program_->start(QStringLiteral(EKYC_STANDIN_PROGRAM),
                    {"--http-port", "0", "--https-port", "0", "--cert-dir", dir_->path()});
    ASSERT_TRUE(program_->waitForStarted(10000)) << "ekyc-standin did not start";
    while (base_.isEmpty() && program_->waitForReadyRead(30000)) {
      while (program_->canReadLine()) {
        const QByteArray line = program_->readLine().trimmed();
        if (line.startsWith("http ")) base_ = QString::fromUtf8(line.mid(5).trimmed());
      }
    }
    ASSERT_FALSE(base_.isEmpty()) << "ekyc-standin printed no URL";
  }
  static void TearDownTestSuite() {
    program_->kill();
    program_->waitForFinished(10000);
    delete program_;
    delete dir_;
  }

  void SetUp() override {
    ModuleSettings s;
    s.leadBaseUrlDev = base_;
    s.allowPlainHttpToLoopback = true;
    setDeadlines(s, kDeadlineMs);
    s.maxResponseBytes = kAnswerCap;
    services_ = std::make_unique<testing::TestServices>(Platform::Other, s, testing::TestServices::Time::Real);
    notices_ = std::make_unique<testing::RecordingNoticePresenter>();
    configure(QStringLiteral("PARTNER1"), QStringLiteral("demo-partner-token"));
    Services::current().data().setValue(QStringLiteral("jwt.bad-server-session"));
    admin("/__standin/reset");
    admin("/__standin/clear-requests");
  }

  void TearDown() override {
    admin("/__standin/reset");
    notices_.reset();
    services_.reset();
  }

  static void setDeadlines(ModuleSettings& s, int ms) {
    s.requestTimeoutMs = s.uploadDeadlineMs = s.videoDeadlineMs = s.partnerDeadlineMs = ms;
    s.uploadReadTimeoutMs = s.videoSendTimeoutMs = s.partnerSendTimeoutMs = ms;
  }

  static void configure(const QString& partnerCode, const QString& partnerToken) {
    AppConfigValues v;
    v.env = QStringLiteral("dev");
    v.partnerCode = partnerCode;
    v.huxUrl = base_;
    v.huxTokenKey = partnerToken;
    v.huxXCsrfToken = QStringLiteral("csrf-bad-server");
    Services::current().config().setConfig(v);
  }

  // A request to the stand-in's admin path; the answer's body.
  static QByteArray admin(const QByteArray& path, const QByteArray& body = {}) {
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(base_ + QString::fromLatin1(path.mid(1))));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = path.endsWith("requests") ? nam.get(req) : nam.post(req, body);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 30000));
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QProcess* program_ = nullptr;
  static inline QString base_;
  std::unique_ptr<testing::TestServices> services_;
  std::unique_ptr<testing::RecordingNoticePresenter> notices_;
};

enum class Call { Get, Post, Upload, Video, Partner };
const char* const kCallNames[] = {"GET", "POST", "upload", "video", "partner"};

// How a call ended, in one comparable text.
std::string outcome(const HttpResult& r) {
  if (!r.ok()) return "failure " + std::to_string(int(r.error().kind));
  return "answer " + std::to_string(r.value().statusCode) + " " + r.value().body.toStdString();
}
std::string outcome(const HttpResponse& r) {
  return "answer " + std::to_string(r.statusCode) + " " + r.body.toStdString();
}
std::string failure(ErrorKind kind) { return "failure " + std::to_string(int(kind)); }

std::string run(Call call, const QString& image, const QString& video) {
  constexpr int kWait = kEndlessDeadlineMs + 20000;
  switch (call) {
    case Call::Get:
      return outcome(await<HttpResponse>(
          [](auto cb) { ApiHelper(Services::current()).get("user-api/lead-auth/private/api/cardInfo", cb); }, kWait));
    case Call::Post:
      return outcome(await<HttpResponse>(
          [](auto cb) { ApiHelper(Services::current()).post("user-api/lead-auth/private/api/stepFourSubmit", QByteArray("{}"), cb); },
          kWait));
    case Call::Upload:
      return outcome(await<HttpResponse>(
          [&](auto cb) { ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", image, "front", cb); }, kWait));
    case Call::Video:
      return outcome(await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(video, cb); }, kWait));
    case Call::Partner:
      return outcome(awaitRaw(
          [&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); }, kWait));
  }
  return {};
}

TEST_F(BadServerTest, EveryCallEndsCleanlyWithinItsDeadlineAndItsMemoryCap) {
  const QString image = dir_->path() + "/card.jpg";
  const QString video = dir_->path() + "/face.mp4";
  for (const auto& [path, bytes] : {std::pair{image, kJpeg}, std::pair{video, kMp4}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  auto answerOf = [](const HttpResponse& r) { return outcome(r); };
  // The time-out answer of each call, and what each call gives for a failure.
  const std::string timedOut[] = {answerOf(ApiHelper::timeoutAnswer()), answerOf(ApiHelper::timeoutAnswer()),
                                  answerOf(ApiHelper::timeoutAnswer()), answerOf(ApiHelper::videoTimeoutAnswer()),
                                  answerOf(ApiHUXHelper::timeoutAnswer())};
  auto failed = [](ErrorKind kind) {
    return std::vector<std::string>{failure(kind), failure(kind), failure(kind),
                                    outcome(ApiHelper::videoFailureAnswer()), outcome(ApiHUXHelper::failureAnswer())};
  };
  const std::string self = base_.toStdString();
  const struct {
    const char* name;
    std::string scenario;  // admin JSON
    std::vector<std::string> expected;
    bool injected = false;  // header values carry CR/LF
    int deadlineMs = kDeadlineMs;
  } cases[] = {
      {"silent server", R"({"silent":true})", {std::begin(timedOut), std::end(timedOut)}},
      {"endless 100 Continue", R"({"endlessContinue":true})", {std::begin(timedOut), std::end(timedOut)}},
      {"body at 1 byte/s", R"({"trickleMs":1000})", {std::begin(timedOut), std::end(timedOut)}},
      {"endless chunked answer", R"({"endlessChunked":true})", failed(ErrorKind::Refused), false, kEndlessDeadlineMs},
      {"redirect loop", "", failed(ErrorKind::Network)},
      {"header injection echo", R"({"echoHeaders":true})", failed(ErrorKind::Refused), true},
  };
  for (const auto& c : cases) {
    for (Call call : {Call::Get, Call::Post, Call::Upload, Call::Video, Call::Partner}) {
      SCOPED_TRACE(std::string(c.name) + ", " + kCallNames[int(call)]);
      std::string scenario = c.scenario;
      if (scenario.empty()) {
        // Every request is sent back to where it went.
        const std::string target = call == Call::Get      ? "user-api/lead-auth/private/api/cardInfo"
                                   : call == Call::Post   ? "user-api/lead-auth/private/api/stepFourSubmit"
                                   : call == Call::Upload ? "user-api/lead-auth/private/api/pid/front"
                                   : call == Call::Video  ? "user-api/lead-auth/private/api/pid/liveness"
                                                          : "rest/v1/services/parse?parseType=LegalIdFront&faceIdType=";
        scenario = R"({"redirectTo":")" + self + target + R"("})";
      }
      setDeadlines(Services::current().settings(), c.deadlineMs);
      admin("/__standin/scenario", QByteArray::fromStdString(scenario));
      admin("/__standin/clear-requests");
      if (c.injected) configure(QStringLiteral("P1\r\nX-Injected: yes"), QStringLiteral("tok\r\nX-Injected: yes"));
      PeakMemory peak;
      const bool measured = peak.reset();
      EXPECT_EQ(run(call, image, video), c.expected[int(call)]);
      if (measured) {
        EXPECT_LT(peak.growth(), kAnswerCap + kMemoryMargin) << "peak memory grew by " << peak.growth() / 1024 << " KB";
      }
      if (c.injected) {
        configure(QStringLiteral("PARTNER1"), QStringLiteral("demo-partner-token"));
        // Nothing left the client: no request, let alone a smuggled one.
        EXPECT_EQ(admin("/__standin/requests"), "[]");
      }
    }
  }
}

}  // namespace
}  // namespace ekyc::api
