// The real clients against the stand-in services over loopback sockets.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <mutex>
#include <optional>

#include "api/api_helper.h"
#include "api/api_hux_helper.h"
#include "api/models/response/capture_response_models.h"
#include "client_support.h"
#include "api/step_four_api.h"
#include "api/step_one_api.h"
#include "api/step_two_api.h"
#include "common/log.h"
#include "platform/platform_info.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/toast_helper.h"
#include "recording_notice_presenter.h"
#include "shell/module_settings.h"
#include "standin_answers.h"
#include "standin_data.h"
#include "standin_server.h"
#include "test_services.h"

namespace ekyc::api {
namespace {

using namespace ekyc::api::test_support;
using standin::RecordedRequest;
using standin::Scenario;
using standin::StandinServer;

// Headers of a recorded request restricted to the given names, in wire order.
QList<QByteArray> namesAmong(const RecordedRequest& r, const QList<QByteArray>& wanted) {
  QList<QByteArray> out;
  // The outer loop walks the recorded header names, so the result keeps wire order rather than the
  // order of wanted. Names match case-insensitively but come back spelled as sent. A header sent
  // twice appears twice, so a duplicate makes the list comparisons in the tests fail.
  for (const auto& n : r.headerNames())
    for (const auto& w : wanted)
      if (n.compare(w, Qt::CaseInsensitive) == 0) out.append(n);
  return out;
}

// Tests in this suite share one temporary directory and two StandinServer instances, which live
// for the whole suite. Each test gets fresh services, a fresh notice recorder and a log sink.
// Every line the sink collects is checked in TearDown against the secrets the test registered.
class ClientTest : public ::testing::Test {
protected:
  // server_ serves both https and plain http, with certificates under "trusted", and freshServices
  // trusts its CA file. foreign_ serves https only and has its own certificate directory, so its
  // certificate is not among the trusted ones. The redirect test and the certificate test rely on
  // that difference.
  static void SetUpTestSuite() {
    dirs_ = new QTemporaryDir;
    server_ = new StandinServer;
    StandinServer::Options o;
    o.certDir = dirs_->path() + "/trusted";
    QString error;
    // start fills error when it fails, and the assertion prints it. Every later test depends on
    // both servers listening.
    ASSERT_TRUE(server_->start(o, &error)) << error.toStdString();
    foreign_ = new StandinServer;
    StandinServer::Options f;
    f.http = false;
    f.certDir = dirs_->path() + "/foreign";  // a CA the client does not know
    ASSERT_TRUE(foreign_->start(f, &error)) << error.toStdString();
  }
  // Both servers are deleted before the directory that holds their certificate files.
  // QTemporaryDir removes its contents when it is destroyed.
  static void TearDownTestSuite() {
    delete server_;
    delete foreign_;
    delete dirs_;
  }

  // Fresh services on real time, pointed at the stand-in.
  static std::unique_ptr<testing::TestServices> freshServices() {
    ModuleSettings s;
    s.leadBaseUrlDev = server_->httpsUrl().toString();
    s.extraCaCertificateFiles = {server_->caCertificatePath()};
    s.allowPlainHttpToLoopback = true;
    // Short enough for a quick run, long enough for a loaded machine.
    s.requestTimeoutMs = 3000;
    s.uploadReadTimeoutMs = 2500;
    s.videoSendTimeoutMs = 2500;
    s.partnerSendTimeoutMs = 2500;
    // Time::Real runs the time limits on real timers. ClientLifetime instead uses the default time
    // mode, so that it can count pending timers on services->clock.
    return std::make_unique<testing::TestServices>(Platform::Other, s, testing::TestServices::Time::Real);
  }

  void SetUp() override {
    // The services are created before configure, because configure writes through
    // Services::current().
    services_ = freshServices();
    configure({});
    // server_ and foreign_ are shared by the whole suite. Without clearing, a scenario or recorded
    // requests left by an earlier test would leak into this one.
    server_->clearScenario();
    server_->clearRequests();
    foreign_->clearRequests();
    notices_ = std::make_unique<testing::RecordingNoticePresenter>();
    // Logging is set to Debug and every line is captured, so the secret check sees as much as
    // possible. logMutex_ guards logLines_, because both the sink and the test body touch it.
    ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Debug);
    ekyc_sdk::log::setSink([this](ekyc_sdk::log::Level, std::string_view line) {
      std::lock_guard lock(logMutex_);
      logLines_.emplace_back(line);
    });
  }

  void TearDown() override {
    // The sink is detached first so no line arrives during the scan. Then every captured line is
    // searched for every registered secret. Finally the notice recorder and the services are
    // released.
    ekyc_sdk::log::setSink({});
    std::lock_guard lock(logMutex_);
    for (const auto& line : logLines_)
      for (const auto& secret : secrets_) EXPECT_EQ(line.find(secret), std::string::npos) << "secret in log: " << line;
    notices_.reset();
    services_.reset();
  }

  // A configuration with env "dev" plus the given changes.
  void configure(const std::function<void(AppConfigValues&)>& change) {
    // The configuration is rebuilt from scratch on each call, so earlier changes such as partner
    // URLs or tokens do not carry over. Only env, partnerCode and campaignId have fixed defaults.
    // The header test expects these defaults ("PARTNER1", "CAMP9"). change may be empty, as in
    // configure({}) or a nullptr case.
    AppConfigValues v;
    v.env = QStringLiteral("dev");
    v.partnerCode = QStringLiteral("PARTNER1");
    v.campaignId = QStringLiteral("CAMP9");
    if (change) change(v);
    Services::current().config().setConfig(v);
  }

  // The partner service at the stand-in, with its token and the given CSRF
  // token (both log secrets from here on).
  void configurePartner(const QString& csrf) {
    // configurePartner replaces the whole configuration, like any other configure call. Its lead
    // settings therefore revert to the defaults plus these partner fields. Both tokens are
    // registered as secrets only after they are configured.
    configure([&](AppConfigValues& v) {
      v.huxUrl = server_->httpsUrl().toString();
      v.huxTokenKey = QStringLiteral("demo-partner-token");
      v.huxXCsrfToken = csrf;
    });
    secrets_.insert(secrets_.end(), {"demo-partner-token", csrf.toStdString()});
  }

  void setToken(const QString& token) {
    Services::current().data().setValue(token);
    secrets_.push_back(token.toStdString());
  }

  // Registers (phone ending 1) and confirms the OTP; stores the session token.
  QString login(const QString& phone = QStringLiteral("0912345671")) {
    // A phone ending in 1 answers LEAD-01 without a JWT, as StepOneAnswers shows. So login needs
    // the OTP confirmation to get a token. Only phone and pid are filled; the three other
    // registration fields are sent empty.
    auto reg = await<StepOneResponseModel>([&](auto cb) {
      StepOneApi(Services::current()).stepOneSubmit({phone, "001092001234", "", "", ""}, cb);
    });
    EXPECT_TRUE(reg.ok());
    // On failure login returns an empty token and stores nothing. Later private calls then go out
    // without Authorization, and the test's own checks report the failure.
    if (!reg.ok()) return {};
    auto otp = await<StepOneConfirmOTPResponseModel>([&](auto cb) {
      StepOneApi(Services::current())
          .stepOneConfirmOtp({{phone, "001092001234"}, QString::fromStdString(reg.value().data.sessionToConfirmed), "123456"},
                             cb);
    });
    EXPECT_TRUE(otp.ok());
    if (!otp.ok()) return {};
    const QString token = QString::fromStdString(otp.value().data.jwt);
    setToken(token);
    return token;
  }

  std::vector<Notice> notices() const {
    // Recorded notices are turned into Notice values so they can be compared with == and printed
    // by gtest. Tests with several cases clear notices_->opened before each case.
    std::vector<Notice> out;
    for (const auto& s : notices_->opened) out.push_back({s.message, s.error});
    return out;
  }

  QString writeFile(const QString& name, const QByteArray& bytes) {
    // Files go into the suite-wide directory, so writing the same name twice overwrites the
    // earlier file. The QFile closes when it goes out of scope, before the path is returned, so
    // the bytes are on disk before any upload reads them.
    const QString path = dirs_->path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // These are created in SetUpTestSuite and deleted in TearDownTestSuite. Every test in the suite
  // shares them.
  static inline QTemporaryDir* dirs_ = nullptr;
  static inline StandinServer* server_ = nullptr;
  static inline StandinServer* foreign_ = nullptr;
  std::unique_ptr<testing::TestServices> services_;
  std::unique_ptr<testing::RecordingNoticePresenter> notices_;
  std::mutex logMutex_;
  std::vector<std::string> logLines_;
  std::vector<std::string> secrets_;
};

TEST_F(ClientTest, BaseUrlFollowsTheExactEnvironmentText) {
  // Each expected URL is copied when the table is built. Only the exact texts "dev" and "pilot"
  // choose their own URLs. Upper case, a leading space, empty text, no value and "prod" all fall
  // back to leadBaseUrlProd.
  ModuleSettings& s = Services::current().settings();
  const struct {
    std::optional<QString> env;
    QString expected;
  } cases[] = {
      {QStringLiteral("dev"), s.leadBaseUrlDev},    {QStringLiteral("pilot"), s.leadBaseUrlPilot},
      {QStringLiteral("DEV"), s.leadBaseUrlProd},   {QStringLiteral(" dev"), s.leadBaseUrlProd},
      {QStringLiteral(""), s.leadBaseUrlProd},      {std::nullopt, s.leadBaseUrlProd},
      {QStringLiteral("prod"), s.leadBaseUrlProd},
  };
  for (const auto& c : cases) {
    configure([&](AppConfigValues& v) { v.env = c.env; });
    EXPECT_EQ(ApiHelper(Services::current()).getUrl(), c.expected) << c.env.value_or("(absent)").toStdString();
  }
}

TEST_F(ClientTest, HeadersAreSentInOrderAndAuthorizationOnlyWithAToken) {
  // ours limits the order check to the client's own headers, so headers added by the Qt network
  // stack are ignored. Without a token the table puts deviceType last and leaves out
  // Authorization. With a token, deviceType follows campaignCode.
  const QList<QByteArray> ours = {"Content-Type", "clientId", "partnerCode", "campaignCode", "deviceType",
                                  "lang",         "channel",  "Authorization"};
  const struct {
    const char* name;
    QString token;
    Platform platform;
    std::function<void(AppConfigValues&)> change;
    QList<QByteArray> order;
    // With partnerCode reset, the expected header value is empty. The header is still sent,
    // because it stays in the expected order list.
    QByteArray clientId, deviceType, partnerCode;
  } cases[] = {
      {"no token", "", Platform::Android, nullptr,
       {"Content-Type", "clientId", "partnerCode", "campaignCode", "lang", "channel", "deviceType"},
       "MOBILE_QRA/android", "MOBILE", "PARTNER1"},
      {"token, iOS, english, device type, no partner", "jwt.header-case-token", Platform::IOS,
       [](AppConfigValues& v) {
         v.language = QStringLiteral("en");
         v.deviceType = QStringLiteral("TABLET");
         v.partnerCode.reset();
       },
       {"Content-Type", "clientId", "partnerCode", "campaignCode", "deviceType", "lang", "channel", "Authorization"},
       "MOBILE_QRA/ios", "TABLET", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestServices fresh(c.platform, (*services_)->settings(), testing::TestServices::Time::Real);
    configure(c.change);
    if (!c.token.isEmpty()) setToken(c.token);
    server_->clearRequests();
    auto r = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceHasBranch(cb); });
    ASSERT_TRUE(r.ok()) << r.errorText();
    ASSERT_EQ(server_->requests().size(), 1);
    const RecordedRequest req = server_->requests().front();
    EXPECT_EQ(namesAmong(req, ours), c.order);
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.header("clientId"), c.clientId);
    EXPECT_EQ(req.header("deviceType"), c.deviceType);
    EXPECT_EQ(req.header("lang"), "vi");
    EXPECT_EQ(req.header("channel"), "SDK");
    EXPECT_EQ(req.header("partnerCode"), c.partnerCode);
    EXPECT_EQ(req.header("campaignCode"), "CAMP9");
    // A default QByteArray stands for an absent header. So the no-token case checks that
    // Authorization is missing, not just empty.
    EXPECT_EQ(req.header("Authorization"), c.token.isEmpty() ? QByteArray() : "Bearer " + c.token.toUtf8());
    // getHeader must build exactly the headers counted in the order list: 7 without a token and 8
    // with one.
    EXPECT_EQ(ApiHelper(Services::current()).getHeader().size(), c.order.size());
  }
}

TEST_F(ClientTest, RegistrationWalkSendsEveryCallAsExpectedAndReadsTheAnswers) {
  // Step one: register and OTP check (the OTP path begins with "/": two slashes on the wire).
  auto reg = await<StepOneResponseModel>([](auto cb) {
    StepOneApi(Services::current()).stepOneSubmit({"0912345671", "001092001234", "PARTNER1", "REF7", "CAMP9"}, cb);
  });
  ASSERT_TRUE(reg.ok());
  EXPECT_EQ(reg.value().code, "LEAD-01");
  const std::string session = reg.value().data.sessionToConfirmed;
  EXPECT_FALSE(session.empty());
  auto otp = await<StepOneConfirmOTPResponseModel>([&](auto cb) {
    StepOneApi(Services::current())
        .stepOneConfirmOtp({{"0912345671", "001092001234", "PARTNER1", "REF7", "CAMP9"}, QString::fromStdString(session),
                            "123456"},
                           cb);
  });
  ASSERT_TRUE(otp.ok());
  EXPECT_EQ(otp.value().status, "SUCCESS");
  EXPECT_EQ(otp.value().data.lastStep, "1");
  setToken(QString::fromStdString(otp.value().data.jwt));

  // Step two.
  auto search = await<SearchSpecialAccountResponseModel>([](auto cb) {
    StepTwoApi(Services::current()).searchSpecialAccount({"7-9", "6868", false}, cb);
  });
  ASSERT_TRUE(search.ok());
  // vip(n) holds the accounts of length n. The range "7-9" yields lengths 7 to 9, so length 5 is
  // empty. Every returned account must end in the requested suffix 6868.
  EXPECT_EQ(search.value().data.vip(7).size(), 3u);
  EXPECT_TRUE(search.value().data.vip(5).empty());
  for (int n = 7; n <= 9; ++n)
    for (const auto& item : search.value().data.vip(n)) {
      EXPECT_EQ(item.account.size(), size_t(n));
      EXPECT_EQ(item.account.substr(item.account.size() - 4), "6868");
    }
  // at(0) throws if vip(8) came back empty, and gtest then reports the exception and ends the
  // test.
  const std::string chosen = search.value().data.vip(8).at(0).account;
  auto select = await<SelectAccountResponseModel>([&](auto cb) {
    StepTwoApi(Services::current()).selectSpecialAccount(QString::fromStdString(chosen), false, cb);
  });
  ASSERT_TRUE(select.ok());
  EXPECT_EQ(select.value().data.accountNumber, chosen);
  auto unselect = await<StepTwoUnSelectSpecialAccountResponseModal>([](auto cb) {
    StepTwoApi(Services::current()).uselectedSpecialAccount(cb);
  });
  ASSERT_TRUE(unselect.ok());
  EXPECT_TRUE(unselect.value().isSuccess());

  // Step three uploads.
  const QString front = writeFile("front.jpg", kJpeg);
  auto up = await<HttpResponse>([&](auto cb) {
    ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", front, "front", cb);
  });
  ASSERT_TRUE(up.ok());
  // upload hands back the raw HttpResponse rather than a decoded record, so the test parses the
  // body itself with readRecord.
  const auto frontAnswer = readRecord<CaptureFrontResponseModel>(up.value().body.toStdString());
  EXPECT_EQ(frontAnswer.status, "SUCCESS");
  EXPECT_EQ(frontAnswer.data.pid, "001092001234");
  const QString video = writeFile("video.mp4", kMp4);
  auto vid = await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(video, cb); });
  ASSERT_TRUE(vid.ok());
  EXPECT_EQ(readRecord<CaptureLivenessResponseModel>(vid.value().body.toStdString()).status, "SUCCESS");

  // Step four.
  auto lead41 = await<LeadInfoResponseModel41>([](auto cb) { StepFourApi(Services::current()).getLeadInfo41(cb); });
  ASSERT_TRUE(lead41.ok());
  EXPECT_EQ(lead41.value().data.residentialProvince, "Hà Nội");
  FourPointOneRequestModel p1;
  p1.gender = "0";
  p1.residentialProvince = "Hà Nội";
  auto sub1 = await<BaseResponseModel>([&](auto cb) { StepFourApi(Services::current()).submitFourPointOne(p1, cb); });
  ASSERT_TRUE(sub1.ok());
  auto lead42 = await<LeadInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getLeadInfo42(cb); });
  ASSERT_TRUE(lead42.ok());
  EXPECT_EQ(lead42.value().data.phone, "0912345671");
  auto cards = await<CardInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getListCards(cb); });
  ASSERT_TRUE(cards.ok());
  EXPECT_FALSE(cards.value().data.lstCard.empty());
  auto dao = await<DAOResponseModel>([](auto cb) { StepFourApi(Services::current()).getDAO("DAO001", cb); });
  ASSERT_TRUE(dao.ok());
  EXPECT_EQ(dao.value().data.name, "Trần Thị Bích Ngọc");
  auto withBranch = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceHasBranch(cb); });
  auto all = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceNotHasBranch(cb); });
  ASSERT_TRUE(withBranch.ok());
  ASSERT_TRUE(all.ok());
  EXPECT_LT(withBranch.value().data.provinceInfos.size(), all.value().data.provinceInfos.size());
  FourPointTwoRequestModel p2;
  p2.email = "khach@example.com";
  auto sub2 = await<BaseResponseModel>([&](auto cb) { StepFourApi(Services::current()).submitFourPointTwo(p2, cb); });
  ASSERT_TRUE(sub2.ok());
  auto finalOtp = await<StepOneResponseModel>([](auto cb) { StepFourApi(Services::current()).registerOTPFinalStep(cb); });
  ASSERT_TRUE(finalOtp.ok());
  auto finish = await<FinishResponseModel>([&](auto cb) {
    StepFourApi(Services::current()).stepFourConfirmOtp(QString::fromStdString(finalOtp.value().data.sessionToConfirmed), "123456", cb);
  });
  ASSERT_TRUE(finish.ok());
  EXPECT_EQ(finish.value().status, "SUCCESS");
  EXPECT_FALSE(finish.value().data.cif.empty());
  EXPECT_TRUE(notices().empty());

  // What the service received, call by call.
  const QByteArray jwt = "Bearer " + Services::current().data().getValue().value().toUtf8();
  const struct {
    QByteArray method, target;
    bool authorised;
  } expected[] = {
      {"POST", "/user-api/lead-auth/public/api/register", false},
      {"POST", "/user-api/lead-auth/public/api/confirmOTP", false},  // Qt Network sends "//" as "/"
      {"POST", "/user-api/lead-auth/private/api/search/special-account", true},
      {"POST", "/user-api/lead-auth/private/api/select/special-account", true},
      {"POST", "/user-api/lead-auth/private/api/un-selected/special-account", true},
      {"POST", "/user-api/lead-auth/private/api/pid/front", true},
      {"POST", "/user-api/lead-auth/private/api/pid/liveness", true},
      {"GET", "/user-api/lead-auth/private/api/get-lead", true},
      {"POST", "/user-api/lead-auth/private/api/additional/information", true},
      {"GET", "/user-api/lead-auth/private/api/leadInfo", true},
      {"GET", "/user-api/lead-auth/private/api/cardInfo", true},
      {"GET", "/user-api/lead-auth/private/api/daoInfo?daoNumber=DAO001", true},
      {"GET", "/user-api/static/province/find-all?hasBranch=true", true},
      {"GET", "/user-api/static/province/find-all?hasBranch=false", true},
      {"POST", "/user-api/lead-auth/private/api/stepFourSubmit", true},
      {"POST", "/user-api/lead-auth/private/api/registerOTP", true},
      {"POST", "/user-api/lead-auth/private/api/confirmOTP", true},
  };
  const auto got = server_->requests();
  // requests() reports its size as qsizetype, so the array length is cast to match.
  ASSERT_EQ(got.size(), qsizetype(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].target.toStdString());
    EXPECT_EQ(got[i].method, expected[i].method);
    EXPECT_EQ(got[i].target, expected[i].target);
    EXPECT_TRUE(got[i].tls);
    EXPECT_EQ(got[i].header("Authorization"), expected[i].authorised ? jwt : QByteArray());
  }
  // Body bytes: compact JSON in table order, charset on JSON bodies, empty bodies without it.
  EXPECT_EQ(got[0].body,
            R"({"phone":"0912345671","pid":"001092001234","channel":"MOBILE_QRA/android","partnerCode":"PARTNER1",)"
            R"("referralCode":"REF7","campaignId":"CAMP9","adjustAdid":"","adjustNetworkName":"","adjustCampaignName":"",)"
            R"("adjustTrackerName":"","adjustAdgroupName":"","adjustCreativeName":""})");
  EXPECT_EQ(got[0].header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(got[1].body, QByteArray(R"({"phone":"0912345671","pid":"001092001234","channel":"MOBILE_QRA/android",)"
                                    R"("sessionToConfirmed":")") +
                             QByteArray::fromStdString(session) +
                             R"(","otp":"123456","partnerCode":"PARTNER1","referralCode":"REF7","campaignId":"CAMP9",)"
                             R"("adjustAdid":"","adjustNetworkName":"","adjustCampaignName":"","adjustTrackerName":"",)"
                             R"("adjustAdgroupName":"","adjustCreativeName":""})");
  EXPECT_EQ(got[2].body, R"({"range":"7-9","suffix":"6868","isPhone":false})");
  // Un-selecting sends no body at all, with Content-Length 0. registerOTP at index 15 does the
  // same.
  EXPECT_EQ(got[4].body, "");
  EXPECT_EQ(got[4].header("Content-Type"), "application/json");
  EXPECT_EQ(got[4].header("Content-Length"), "0");
  // Only the start of the body is checked. isUSCitizen is sent as false although p1 never sets it.
  EXPECT_TRUE(got[8].body.startsWith(R"({"gender":"0","isUSCitizen":false,"residentialProvince":"Hà Nội",)"));
  EXPECT_EQ(got[15].body, "");
  EXPECT_EQ(got[16].body, QByteArray(R"({"sessionToConfirmed":")") +
                              QByteArray::fromStdString(finalOtp.value().data.sessionToConfirmed) +
                              R"(","otp":"123456"})");
}

TEST_F(ClientTest, StepOneAnswersWithTheirScenarioCodes) {
  // The last digit of the phone picks the answer. Digits 7 and 8 skip the OTP and return a JWT at
  // once, with lastStep "2" or "3-3". Those JWTs are registered as secrets so TearDown checks the
  // log for them.
  const struct {
    const char* phone;
    const char* code;
    bool jwt;
    const char* lastStep;
  } cases[] = {
      {"0912345671", "LEAD-01", false, ""},
      {"0912345672", "LEAD-02", false, ""},
      {"0912345679", "LEAD-09", false, ""},
      {"0912345677", "LEAD-00", true, "2"},
      {"0912345678", "LEAD-00", true, "3-3"},
  };
  for (const auto& c : cases) {
    auto r = await<StepOneResponseModel>([&](auto cb) {
      StepOneApi(Services::current()).stepOneSubmit({c.phone, "001092001234", "", "", ""}, cb);
    });
    ASSERT_TRUE(r.ok()) << c.phone;
    EXPECT_EQ(r.value().code, c.code) << c.phone;
    EXPECT_EQ(!r.value().data.jwt.empty(), c.jwt) << c.phone;
    EXPECT_EQ(r.value().data.lastStep, c.lastStep) << c.phone;
    if (c.jwt) secrets_.push_back(r.value().data.jwt);
  }
  auto wrong = await<StepOneConfirmOTPResponseModel>([](auto cb) {
    // The session "otp-unknown" was never issued. So the answer comes at HTTP 200 with status
    // FAIL, and the result is still ok.
    StepOneApi(Services::current()).stepOneConfirmOtp({{"0912345671", "001092001234", "", "", ""}, "otp-unknown", "000000"}, cb);
  });
  ASSERT_TRUE(wrong.ok());
  EXPECT_EQ(wrong.value().status, "FAIL");
  // A FAIL at HTTP 200 shows the answer's own message once.
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(notices()[0].error);
}

TEST_F(ClientTest, PrivatePathsWithoutTheIssuedTokenAreRefused) {
  setToken("jwt.not-issued-by-the-service");
  auto r = await<LeadInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getLeadInfo42(cb); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::HttpStatus);
  EXPECT_EQ(QString::fromStdString(r.errorText()), kRetryLater);
  // The 401 envelope says FAIL: the GET shows its message, then the plain notice.
  ASSERT_EQ(notices().size(), 2u);
  EXPECT_EQ(notices()[1], (Notice{kRetryLater, false}));
}

// Each fault of the service gives the documented notices and result.
TEST_F(ClientTest, FaultsGiveTheDocumentedNoticesAndFailures) {
  enum class Call { Get, Post };
  // Each case sets its own cap and time limit; the defaults are a 32 MB cap and 3000 ms. A GET 500
  // carrying FAIL shows the service's message, then the plain notice. The POST cases show kRetry
  // in place of the service's message. Unreadable or transport faults show no notice at all.
  const QByteArray failBody = R"({"status":"FAIL","code":"E1","message":"Lỗi máy chủ"})";
  const struct {
    const char* name;
    Call call;
    Scenario scenario;
    std::optional<ErrorKind> failure;  // nullopt: the record is returned
    std::vector<Notice> notices;
    qint64 cap = 32LL * 1024 * 1024;
    int limitMs = 3000;
  } cases[] = {
      {"GET 500 with FAIL", Call::Get, {.status = 500, .body = failBody}, ErrorKind::HttpStatus,
       {{"Lỗi máy chủ", true}, {kRetryLater, false}}},
      {"GET 500 without FAIL", Call::Get, {.status = 500, .body = QByteArray(R"({"status":"SUCCESS"})")},
       ErrorKind::HttpStatus, {{kRetryLater, false}}},
      {"GET 200 with FAIL", Call::Get, {.status = 200, .body = failBody}, std::nullopt, {{"Lỗi máy chủ", true}}},
      {"POST 500 with another message", Call::Post, {.status = 500, .body = failBody}, ErrorKind::HttpStatus,
       {{kRetry, true}, {kRetryLater, false}}},
      {"POST 500 without FAIL", Call::Post, {.status = 500, .body = QByteArray(R"({"status":"SUCCESS"})")},
       ErrorKind::HttpStatus, {{kRetry, true}, {kRetryLater, false}}},
      {"GET not JSON", Call::Get, {.status = 200, .body = QByteArray("<html>Bad gateway</html>")},
       ErrorKind::Unreadable, {}},
      {"POST 500 not JSON", Call::Post, {.status = 500, .body = QByteArray("Internal error")},
       ErrorKind::Unreadable, {}},
      {"invalid UTF-8", Call::Get, {.status = 200, .body = QByteArray("{\"status\":\"\xC3\x28\"}")},
       ErrorKind::Unreadable, {}},
      {"record unreadable", Call::Post,
       {.status = 200, .body = QByteArray(R"({"status":"SUCCESS","data":{"id":"7"}})")},
       ErrorKind::Unreadable, {}},
      {"truncated body", Call::Get, {.status = 200, .body = failBody, .truncate = true}, ErrorKind::Network, {}},
      {"dropped connection", Call::Post, {.drop = true}, ErrorKind::Network, {}},
      {"no answer in time", Call::Post, {.delayMs = 10000}, ErrorKind::HttpStatus,
       {{kRetryLater, true}, {kRetryLater, false}}},
      {"trickle one byte at a time", Call::Get,
       {.status = 200, .body = QByteArray(R"({"status":"SUCCESS","code":"","message":""})"), .trickleMs = 200},
       ErrorKind::HttpStatus, {{kRetryLater, true}, {kRetryLater, false}}},
      {"20 MB answer under the cap", Call::Get, {.status = 200, .bodySize = 20LL * 1024 * 1024}, std::nullopt, {},
       32LL * 1024 * 1024, 30000},
      {"20 MB answer over a 1 MB cap", Call::Get, {.status = 200, .bodySize = 20LL * 1024 * 1024},
       ErrorKind::Refused, {}, 1024 * 1024, 30000},
  };
  // One login serves every case, so each call runs with a valid token. The failures then come from
  // the scenario, not from authorisation.
  login();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices_->opened.clear();
    // These settings stay changed after the case. Each case sets both, so no value leaks from one
    // iteration to the next.
    Services::current().settings().maxResponseBytes = c.cap;
    Services::current().settings().requestTimeoutMs = c.limitMs;
    server_->setScenario(c.scenario);
    std::optional<ErrorKind> failure;
    QString message;
    if (c.call == Call::Get) {
      auto r = await<CardInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getListCards(cb); });
      if (!r.ok()) {
        failure = r.error().kind;
        message = QString::fromStdString(r.errorText());
      }
    } else {
      auto r = await<SelectAccountResponseModel>([](auto cb) { StepTwoApi(Services::current()).selectSpecialAccount("0912", false, cb); });
      if (!r.ok()) {
        failure = r.error().kind;
        message = QString::fromStdString(r.errorText());
      }
    }
    // The scenario is cleared as soon as the call returns, so the next case starts from the normal
    // answers.
    server_->clearScenario();
    EXPECT_EQ(failure, c.failure) << message.toStdString();
    // Only HttpStatus failures must carry kRetryLater as their text. Other kinds are checked by
    // kind alone.
    if (failure == ErrorKind::HttpStatus) {
      EXPECT_EQ(message, kRetryLater);
    }
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(ClientTest, TimeOutGivesTheSyntheticAnswerByteForByte) {
  // A 10000 ms delay against the 3000 ms requestTimeoutMs makes the raw get time out. It still
  // yields an ok result, holding a made-up 408 answer with no headers and this exact body.
  server_->setScenario({.delayMs = 10000});
  auto r = await<HttpResponse>([](auto cb) { ApiHelper(Services::current()).get("user-api/static/province/find-all?hasBranch=true", cb); });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().statusCode, 408);
  EXPECT_TRUE(r.value().headers.isEmpty());
  EXPECT_EQ(r.value().body,
            QByteArray("{\"status\": \"FAIL\", \"path\": \"\", \"requestId\": \"\", \"message\": \"Không thể kết nối "
                       "được máy chủ, vui lòng thử lại sau\", \"code\": \"TIMED_OUT\"}"));
  // The raw get shows only the error notice. The typed GET in the fault table adds the plain
  // kRetryLater notice on top.
  EXPECT_EQ(notices(), (std::vector<Notice>{{kRetryLater, true}}));
}

TEST_F(ClientTest, RedirectsElsewhereAreRefusedAndTheTokenStaysHome) {
  const QString token = login();
  const QByteArray port = QByteArray::number(server_->httpsUrl().port());
  // The three targets leave the original origin by scheme, by host name and by port; the last one
  // points at foreign_. Each is checked to be refused with no second request anywhere, so the
  // token never reaches another origin.
  const QByteArray targets[] = {
      server_->httpUrl().toString().toUtf8() + "user-api/lead-auth/private/api/cardInfo",  // plain http
      "https://localhost:" + port + "/user-api/lead-auth/private/api/cardInfo",            // another host name
      foreign_->httpsUrl().toString().toUtf8() + "user-api/lead-auth/private/api/cardInfo",  // another port
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target.toStdString());
    server_->clearRequests();
    foreign_->clearRequests();
    server_->setScenario({.pathContains = "cardInfo", .redirectTo = target});
    auto r = await<CardInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getListCards(cb); });
    server_->clearScenario();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Refused);
    // Only the first request was recorded, and over TLS. A followed redirect would have added a
    // request here or on foreign_.
    ASSERT_EQ(server_->requests().size(), 1);  // only the original request
    EXPECT_TRUE(server_->requests().front().tls);
    EXPECT_TRUE(foreign_->requests().isEmpty());
  }
  // A redirect on the same origin is followed.
  server_->clearRequests();
  // A relative redirect stays on the same origin and is followed. The daoInfo call then reads the
  // cardInfo answer, and status SUCCESS is enough for the DAO record.
  server_->setScenario({.pathContains = "daoInfo",
                        .redirectTo = "/user-api/lead-auth/private/api/cardInfo"});
  auto same = await<DAOResponseModel>([](auto cb) { StepFourApi(Services::current()).getDAO("X", cb); });
  server_->clearScenario();
  ASSERT_TRUE(same.ok()) << same.errorText();
  EXPECT_EQ(same.value().status, "SUCCESS");
  ASSERT_EQ(server_->requests().size(), 2);
  // The followed request still carries the session token.
  EXPECT_EQ(server_->requests()[1].header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(ClientTest, UntrustedCertificateFailsLikeATransportFaultAndSendsNothing) {
  // foreign_'s certificate is not signed by the trusted CA, so the TLS handshake fails. The result
  // has kind Network, and no request is recorded on foreign_. The token set next is therefore
  // never sent.
  Services::current().settings().leadBaseUrlDev = foreign_->httpsUrl().toString();
  setToken("jwt.must-not-leave-the-device");
  auto r = await<StepOneResponseModel>([](auto cb) {
    StepOneApi(Services::current()).stepOneSubmit({"0912345671", "001092001234", "", "", ""}, cb);
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Network);
  EXPECT_TRUE(foreign_->requests().isEmpty());
  EXPECT_TRUE(notices().empty());
}

TEST_F(ClientTest, PlainHttpIsUsedOnlyForLoopbackHostsAndOnlyWhenAllowed) {
  const QString port = QString::number(server_->httpUrl().port());
  const struct {
    QString base;
    bool allowed;
    bool reachable;
  } cases[] = {
      {"http://127.0.0.1:" + port + "/", true, true},
      {"http://localhost:" + port + "/", true, true},
      {"http://example.invalid:" + port + "/", true, false},
      {"ftp://127.0.0.1:" + port + "/", true, false},
      // The shipped default: https only.
      {"http://127.0.0.1:" + port + "/", false, false},
      {"http://localhost:" + port + "/", false, false},
  };
  // This checks the default of a freshly built ModuleSettings, not the fixture's settings, which
  // turn the flag on.
  EXPECT_FALSE(ModuleSettings().allowPlainHttpToLoopback);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base.toStdString() + (c.allowed ? " allowed" : " not allowed"));
    Services::current().settings().leadBaseUrlDev = c.base;
    Services::current().settings().allowPlainHttpToLoopback = c.allowed;
    server_->clearRequests();
    auto r = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceNotHasBranch(cb); });
    EXPECT_EQ(r.ok(), c.reachable);
    if (!c.reachable) {
      EXPECT_EQ(r.error().kind, ErrorKind::Refused);
    }
    EXPECT_EQ(server_->requests().size(), c.reachable ? 1 : 0);
  }
}

TEST_F(ClientTest, UploadsSendOneFilePartWithTheGivenNamesAndTypes) {
  login();
  const QString image = writeFile("card.jpg", kJpeg);
  const QString video = writeFile("face.mp4", kMp4);
  // The file name and part type depend on the platform only for video: ".mov" with
  // "file/video/quicktime" on iOS, ".mp4" elsewhere. "livenss.mov" is the exact name expected on
  // the wire.
  const struct {
    const char* name;
    Platform platform;
    bool isVideo;
    QByteArray target, disposition, partType;
  } cases[] = {
      {"front", Platform::Android, false, "/user-api/lead-auth/private/api/pid/front",
       R"(form-data; name="file"; filename="front.jpeg")", "file/jpeg"},
      {"back", Platform::IOS, false, "/user-api/lead-auth/private/api/pid/back",
       R"(form-data; name="file"; filename="back.jpeg")", "file/jpeg"},
      {"video iOS", Platform::IOS, true, "/user-api/lead-auth/private/api/pid/liveness",
       R"(form-data; name="file"; filename="livenss.mov")", "file/video/quicktime"},
      {"video other", Platform::Other, true, "/user-api/lead-auth/private/api/pid/liveness",
       R"(form-data; name="file"; filename="liveness.mp4")", "file/video/mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // setPlatform changes the platform of the running services, so each case reuses the same
    // services.
    Services::current().setPlatform(c.platform);
    server_->clearRequests();
    Result<HttpResponse> r = c.isVideo
        ? await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(video, cb); })
        : await<HttpResponse>([&](auto cb) {
            // upload takes the path without its leading slash, so the recorded target drops the
            // "/" through mid(1).
            ApiHelper(Services::current()).upload(QString::fromUtf8(c.target.mid(1)), image, QString::fromLatin1(c.name), cb);
          });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().statusCode, 200);
    EXPECT_EQ(readRecord<BaseResponseModel>(r.value().body.toStdString()).status, "SUCCESS");
    ASSERT_EQ(server_->requests().size(), 1);
    const RecordedRequest req = server_->requests().front();
    EXPECT_EQ(req.target, c.target);
    // Only the multipart prefix is checked, because the boundary differs on every upload.
    EXPECT_TRUE(req.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(namesAmong(req, {"Content-Type", "clientId", "Authorization"}),
              (QList<QByteArray>{"Content-Type", "clientId", "Authorization"}));
    EXPECT_TRUE(req.body.contains("content-disposition: " + c.disposition + "\r\n"));
    EXPECT_TRUE(req.body.contains("content-type: " + c.partType + "\r\n"));
    // The file's bytes must sit unchanged between the blank line that closes the part headers and
    // the next boundary.
    EXPECT_TRUE(req.body.contains("\r\n\r\n" + (c.isVideo ? kMp4 : kJpeg) + "\r\n--"));
  }
  EXPECT_TRUE(notices().empty());
}

TEST_F(ClientTest, UploadLimitsAndFailures) {
  login();
  const QString image = writeFile("card2.jpg", kJpeg);
  const QString video = writeFile("face2.mp4", kMp4);
  const QByteArray slowBody = R"({"status":"SUCCESS","code":"","message":""})";
  // Video failures are not reported as failed results. They come back as ok results holding a 408
  // answer with one of these two fixed bodies.
  const QByteArray videoTimeout =
      R"({"status":"TIMED_OUT","code":"408","message":"Time out","path":"","requestId":"","data":{"issueDate":"FAIL","issueLoc":""}})";
  const QByteArray videoFailure = QByteArray(
      "{\"status\":\"SOMETHING_WENT_WRONG\",\"code\":\"408\",\"message\":\"Đã có lỗi xảy ra, vui lòng thử "
      "lại\",\"path\":\"\",\"requestId\":\"\",\"data\":{\"issueDate\":\"FAIL\",\"issueLoc\":\"\"}}");
  const struct {
    const char* name;
    bool isVideo;
    Scenario scenario;
    QString file;
    int status;
    QByteArray body;  // empty: not checked
    std::optional<ErrorKind> failure;
    std::vector<Notice> notices;
  } cases[] = {
      {"image answer read too slowly", false, {.status = 200, .body = slowBody, .trickleMs = 200}, image, 408, {},
       std::nullopt, {{kRetryLater, true}}},
      {"image answer slow to start is waited for", false, {.delayMs = 4000}, image, 200, {}, std::nullopt, {}},
      {"image 500", false, {.status = 500, .body = QByteArray("oops")}, image, 500, "oops", std::nullopt,
       {{kRetryLater, true}}},
      {"image dropped", false, {.drop = true}, image, 0, {}, ErrorKind::Network, {}},
      {"image file missing", false, {}, "/nonexistent/card.jpg", 0, {}, ErrorKind::File, {}},
      {"video not sent in time", true, {.delayMs = 10000}, video, 408, videoTimeout, std::nullopt, {}},
      {"video dropped", true, {.drop = true}, video, 408, videoFailure, std::nullopt, {}},
      {"video file missing", true, {}, "/nonexistent/face.mp4", 408, videoFailure, std::nullopt, {}},
      {"video 500 returned as is", true, {.status = 500, .body = QByteArray("{}")}, video, 500, "{}", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices_->opened.clear();
    server_->setScenario(c.scenario);
    auto r = c.isVideo ? await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(c.file, cb); })
                       : await<HttpResponse>([&](auto cb) {
                           ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", c.file, "front", cb);
                         });
    server_->clearScenario();
    if (c.failure) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().kind, *c.failure);
    } else {
      ASSERT_TRUE(r.ok()) << r.errorText();
      EXPECT_EQ(r.value().statusCode, c.status);
      // An empty body in the table means the body is not checked; the case checks only the status
      // and the notices.
      if (!c.body.isEmpty()) {
        EXPECT_EQ(r.value().body, c.body);
      }
    }
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(ClientTest, DaoCodeIsPercentEncodedSoTheQueryKeepsOneKey) {
  login();
  for (const auto& [code, wire] : std::vector<std::pair<QString, QByteArray>>{
           {"DAO 1&x=2", "DAO%201%26x%3D2"}, {"Mã#1", "M%C3%A3%231"}, {"DAO001", "DAO001"}}) {
    server_->clearRequests();
    auto r = await<DAOResponseModel>([&](auto cb) { StepFourApi(Services::current()).getDAO(code, cb); });
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(server_->requests().size(), 1);
    EXPECT_EQ(server_->requests().front().target, "/user-api/lead-auth/private/api/daoInfo?daoNumber=" + wire);
  }
}

TEST_F(ClientTest, StandinTakesFaultScenariosThroughItsAdminPath) {
  // The admin calls go to server_'s plain http URL through a separate QNetworkAccessManager, not
  // through the client under test.
  QNetworkAccessManager nam;
  auto admin = [&](const QByteArray& path, const QByteArray& body) {
    QNetworkRequest req(QUrl(server_->httpUrl().toString() + QString::fromLatin1(path)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(req, body);
    // qWaitFor runs the event loop while it waits, for at most 30 s, so the reply can finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 30000));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  };
  // An accepted scenario answers 200. It makes every path containing "find-all" answer 500, so the
  // province call fails with HttpStatus.
  EXPECT_EQ(admin("__standin/scenario", R"({"pathContains":"find-all","status":500,"body":"{}"})"), 200);
  auto failed = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceHasBranch(cb); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, ErrorKind::HttpStatus);
  // A body that is not JSON is rejected with 400. The reset that follows clears the active
  // scenario, so the next province call succeeds.
  EXPECT_EQ(admin("__standin/scenario", "not json"), 400);
  EXPECT_EQ(admin("__standin/reset", ""), 200);
  auto ok = await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceHasBranch(cb); });
  EXPECT_TRUE(ok.ok());
}

TEST(StandinAnswers, EveryLiteralAnswerIsAJsonObjectAndPlaceholdersMustBeFilled) {
  // The literal answer names must not be empty. Otherwise the loop checks nothing, and the object
  // check on every parsed text would pass without doing any work.
  const auto names = standin::literalAnswerNames();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    const auto parsed = standin::Json::parse(standin::literalAnswerText(name), nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << name;
  }
  // literalAnswer throws std::logic_error for an unknown name. It also throws when the given
  // values do not fill all of the answer's placeholders, as in the first two calls.
  EXPECT_THROW((void)standin::literalAnswer("lead/register_otp_sent", {{"phone", "0912345671"}}), std::logic_error);
  EXPECT_THROW((void)standin::literalAnswer("lead/pid_back", {{"phone", "0912345671"}}), std::logic_error);
  EXPECT_THROW((void)standin::literalAnswer("lead/no_such_answer"), std::logic_error);
}

TEST_F(ClientTest, StandinChecksThatAnImageOrAVideoArrived) {
  login();
  const QString notImage = writeFile("not-image.jpg", "GIF89a not a jpeg");
  auto up = await<HttpResponse>([&](auto cb) {
    ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/back", notImage, "back", cb);
  });
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(readRecord<CaptureBackResponseModel>(up.value().body.toStdString()).status, "FAIL");
  auto vid = await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(notImage, cb); });
  ASSERT_TRUE(vid.ok());
  EXPECT_EQ(readRecord<CaptureLivenessResponseModel>(vid.value().body.toStdString()).status, "FAIL");
}

// ---- partner document service ----

TEST_F(ClientTest, PartnerUploadsUseTheirFieldsNamesTypesAndPaths) {
  // The partner service gets other field names ("image", "filename", "video"), other part types
  // and query paths. faceIdType "CCCD G&x" is percent-encoded into the query. livenessType
  // OPEN_CARD adds sourceType=CardService. Every upload must send the four partner headers, with
  // ChannelType "Web".
  const QString image = writeFile("partner.jpg", kJpeg);
  const QString video = writeFile("partner.mp4", kMp4);
  const QString base = server_->httpsUrl().toString();
  const struct {
    const char* name;
    Platform platform;
    std::optional<QString> livenessType;
    int kind;  // 0 front, 1 back, 2 face image, 3 video
    QByteArray target, disposition, partType;
  } cases[] = {
      {"front", Platform::Android, std::nullopt, 0,
       "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=CCCD%20G%26x",
       R"(form-data; name="image"; filename="front.jpeg")", "image/jpeg"},
      {"back open card", Platform::Android, QStringLiteral("OPEN_CARD"), 1,
       "/rest/v1/services/parse?parseType=LegalIdBack&faceIdType=CCCD%20G%26x&sourceType=CardService",
       R"(form-data; name="image"; filename="back.jpeg")", "image/jpeg"},
      {"face image", Platform::IOS, QStringLiteral("OPEN_CARD"), 2,
       "/rest/v1/services/liveness?action=verify&sourceType=CardService",
       R"(form-data; name="filename"; filename="liveness_card.jpeg")", "image/jpeg"},
      {"video iOS", Platform::IOS, QStringLiteral("UPDATE_REGISTER_FACE_ID"), 3,
       "/rest/v1/services/parse?parseType=RegisterFaceId&faceIdType=CCCD%20G%26x",
       R"(form-data; name="video"; filename="livenss.mov")", "file/mov"},
      {"video other", Platform::Android, QStringLiteral("UPDATE_REGISTER_FACE_ID"), 3,
       "/rest/v1/services/parse?parseType=RegisterFaceId&faceIdType=CCCD%20G%26x",
       R"(form-data; name="video"; filename="liveness.mp4")", "file/mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Services::current().setPlatform(c.platform);
    configure([&](AppConfigValues& v) {
      v.huxUrl = base;
      v.huxTokenKey = QStringLiteral("demo-partner-token");
      v.huxXCsrfToken = QStringLiteral("csrf-0f3a9c");
      v.faceIdType = QStringLiteral("CCCD G&x");
      v.livenessType = c.livenessType;
    });
    // The secrets are assigned, not appended, because this loop configures the partner inline
    // rather than through configurePartner. Both tokens are still checked in TearDown.
    secrets_ = {"demo-partner-token", "csrf-0f3a9c"};
    server_->clearRequests();
    HttpResponse r = awaitRaw([&](auto cb) {
      ApiHUXHelper h(Services::current());
      // Each branch returns the helper's own return value; kind 3 covers the video case.
      switch (c.kind) {
        case 0: return h.upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb);
        case 1: return h.upload(ApiHUXHelper(Services::current()).backPath(), image, "back", cb);
        case 2: return h.uploadImageLivenessCard(image, cb);
        default: return h.uploadVideo(ApiHUXHelper(Services::current()).registerFaceIdPath(), video, cb);
      }
    });
    EXPECT_EQ(r.statusCode, 200);
    // A statusCode of 0 in the partner answer stands for success here. The body is printed when it
    // differs.
    EXPECT_EQ(parseObject(r.body.toStdString())["statusCode"], 0) << r.body.toStdString();
    ASSERT_EQ(server_->requests().size(), 1);
    const RecordedRequest req = server_->requests().front();
    EXPECT_EQ(req.target, c.target);
    EXPECT_EQ(namesAmong(req, {"Content-Type", "TokenKey", "x-csrf-token", "ChannelType"}),
              (QList<QByteArray>{"Content-Type", "TokenKey", "x-csrf-token", "ChannelType"}));
    EXPECT_EQ(req.header("ChannelType"), "Web");
    EXPECT_TRUE(req.body.contains("content-disposition: " + c.disposition + "\r\n"));
    EXPECT_TRUE(req.body.contains("content-type: " + c.partType + "\r\n"));
  }
  EXPECT_TRUE(notices().empty());
}

TEST_F(ClientTest, PartnerHeadersAreSentEmptyWhenTokensAreMissing) {
  configure([&](AppConfigValues& v) { v.huxUrl = server_->httpsUrl().toString(); });
  const QString image = writeFile("partner3.jpg", kJpeg);
  HttpResponse r = awaitRaw([&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); });
  EXPECT_EQ(r.statusCode, 401);  // the service's own answer, unchanged
  EXPECT_EQ(parseObject(r.body.toStdString())["statusCode"], 401);
  ASSERT_EQ(server_->requests().size(), 1);
  const RecordedRequest req = server_->requests().front();
  EXPECT_EQ(req.target, "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=");
  EXPECT_EQ(namesAmong(req, {"TokenKey", "x-csrf-token"}), (QList<QByteArray>{"TokenKey", "x-csrf-token"}));
  EXPECT_EQ(req.header("TokenKey"), "");
  EXPECT_TRUE(notices().empty());
}

TEST_F(ClientTest, PartnerTimeOutsAndFailuresGiveTheSyntheticAnswers) {
  configurePartner(QStringLiteral("csrf-77aa01"));
  const QString image = writeFile("partner4.jpg", kJpeg);
  const QString video = writeFile("partner4.mp4", kMp4);
  // Partner faults come back as 408 answers with these bodies: -1 for a timeout, -2 for any other
  // failure. Only the image timeouts show statusMessage as an error notice; the video timeout
  // shows none.
  const QByteArray timeout = R"({"statusCode": -1, "statusMessage": "Timed out"})";
  const QByteArray failure = R"({"statusCode": -2, "statusMessage": "Something went wrong"})";
  const struct {
    const char* name;
    int kind;  // 0 image, 1 face image, 2 video
    Scenario scenario;
    QString file;
    QByteArray body;
    std::vector<Notice> notices;
  } cases[] = {
      {"image not sent in time", 0, {.delayMs = 10000}, image, timeout, {{"Timed out", true}}},
      {"face image not sent in time", 1, {.delayMs = 10000}, image, timeout, {{"Timed out", true}}},
      {"video not sent in time", 2, {.delayMs = 10000}, video, timeout, {}},
      {"image dropped", 0, {.drop = true}, image, failure, {}},
      {"video dropped", 2, {.drop = true}, video, failure, {}},
      {"image file missing", 0, {}, "/nonexistent.jpg", failure, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices_->opened.clear();
    server_->setScenario(c.scenario);
    HttpResponse r = awaitRaw([&](auto cb) {
      ApiHUXHelper h(Services::current());
      if (c.kind == 0) {
        h.upload(ApiHUXHelper(Services::current()).frontPath(), c.file, "front", cb);
      } else if (c.kind == 1) {
        h.uploadImageLivenessCard(c.file, cb);
      } else {
        h.uploadVideo(ApiHUXHelper(Services::current()).registerFaceIdPath(), c.file, cb);
      }
    });
    server_->clearScenario();
    EXPECT_EQ(r.statusCode, 408);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(ClientTest, TokensStayOutOfTheLogOnSuccessAndOnEveryFailure) {
  const QString token = login();
  configurePartner(QStringLiteral("csrf-5511bb"));
  // Each of the six scenarios, including the default {}, runs a lead GET, a lead POST and a
  // partner upload. The results are ignored. The test cares only about the log, which TearDown
  // scans for the JWT and both partner tokens.
  const Scenario faults[] = {{},
                             {.status = 500, .body = QByteArray(R"({"status":"FAIL","message":"x"})")},
                             {.delayMs = 10000},
                             {.drop = true},
                             {.truncate = true},
                             {.redirectTo = server_->httpUrl().toString().toUtf8() + "x"}};
  const QString image = writeFile("log.jpg", kJpeg);
  for (const auto& f : faults) {
    server_->setScenario(f);
    (void)await<CardInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getListCards(cb); });
    (void)await<BaseResponseModel>([](auto cb) { StepFourApi(Services::current()).submitFourPointTwo({}, cb); });
    (void)awaitRaw([&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); });
  }
  server_->clearScenario();
  std::lock_guard lock(logMutex_);
  EXPECT_FALSE(logLines_.empty());
  // TearDown checks every line against every secret; make sure the log did see the traffic.
  bool sawCards = false;
  // Finding the cardInfo path in the log shows that the traffic was really logged. Without it, the
  // secret check in TearDown could pass on an empty log.
  for (const auto& l : logLines_) sawCards |= l.find("cardInfo") != std::string::npos;
  EXPECT_TRUE(sawCards);
  EXPECT_FALSE(token.isEmpty());
}

// An answer that came with a status line is an answer, whatever error code
// Qt gives it (400 and 418 come as a protocol error, 407 as a proxy error).
TEST_F(ClientTest, StatusAnswersReachTheCallersWhateverQtCallsThem) {
  const QByteArray leadBody = R"({"status":"FAIL","message":"Lỗi nghiệp vụ"})";
  const QByteArray partnerBody = R"({"statusCode":7,"statusMessage":"Từ chối"})";
  configurePartner(QStringLiteral("csrf-4000aa"));
  const QString image = writeFile("status.jpg", kJpeg);
  const QString video = writeFile("status.mp4", kMp4);
  enum class Call { Get, Post, Upload, Video, Partner };
  // Six statuses times five call kinds gives 30 cases. Each status comes with a status line, so it
  // must reach the caller as an answer.
  for (int status : {400, 403, 407, 409, 418, 429}) {
    for (Call call : {Call::Get, Call::Post, Call::Upload, Call::Video, Call::Partner}) {
      SCOPED_TRACE("HTTP " + std::to_string(status) + " call " + std::to_string(int(call)));
      notices_->opened.clear();
      // The partner call gets a body in the partner service's form, and every other call gets the
      // lead form.
      server_->setScenario({.status = status, .body = call == Call::Partner ? partnerBody : leadBody});
      switch (call) {
        case Call::Get: {
          // The service's message, then the plain notice of the call.
          auto r = await<CardInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getListCards(cb); });
          ASSERT_FALSE(r.ok());
          EXPECT_EQ(r.error().kind, ErrorKind::HttpStatus);
          EXPECT_EQ(notices(), (std::vector<Notice>{{"Lỗi nghiệp vụ", true}, {kRetryLater, false}}));
          break;
        }
        case Call::Post: {
          auto r = await<BaseResponseModel>([](auto cb) { StepFourApi(Services::current()).submitFourPointTwo({}, cb); });
          ASSERT_FALSE(r.ok());
          EXPECT_EQ(r.error().kind, ErrorKind::HttpStatus);
          EXPECT_EQ(notices(), (std::vector<Notice>{{kRetry, true}, {kRetryLater, false}}));
          break;
        }
        case Call::Upload: {
          auto r = await<HttpResponse>([&](auto cb) {
            ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", image, "front", cb);
          });
          ASSERT_TRUE(r.ok()) << r.errorText();
          EXPECT_EQ(r.value().statusCode, status);
          EXPECT_EQ(r.value().body, leadBody);
          // The lead image upload returns the answer unchanged and shows kRetryLater as an error
          // notice. The video and partner uploads return it with no notice.
          EXPECT_EQ(notices(), (std::vector<Notice>{{kRetryLater, true}}));
          break;
        }
        case Call::Video: {
          auto r = await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(video, cb); });
          ASSERT_TRUE(r.ok());
          EXPECT_EQ(r.value().statusCode, status);
          EXPECT_EQ(r.value().body, leadBody);
          EXPECT_TRUE(notices().empty());
          break;
        }
        case Call::Partner: {
          HttpResponse r = awaitRaw([&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); });
          EXPECT_EQ(r.statusCode, status);
          EXPECT_EQ(r.body, partnerBody);
          EXPECT_TRUE(notices().empty());
          break;
        }
      }
    }
  }
  server_->clearScenario();
}

TEST_F(ClientTest, UploadsAreStreamedFromTheFileNotHeldInMemory) {
  login();
  // The plain http URL is allowed for loopback. The deadlines and timeouts are raised to 60 s so a
  // 48 MB upload cannot time out on a slow machine.
  Services::current().settings().leadBaseUrlDev = server_->httpUrl().toString();
  Services::current().settings().uploadDeadlineMs = Services::current().settings().videoDeadlineMs = 60000;
  Services::current().settings().videoSendTimeoutMs = Services::current().settings().uploadReadTimeoutMs = 60000;
  constexpr qint64 kFileBytes = 48LL * 1024 * 1024;
  const QString path = dirs_->path() + "/big.mp4";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each 1 MiB block starts with the MP4 header bytes. 48 blocks of 1,048,576 bytes give exactly
    // kFileBytes, 50,331,648 bytes.
    const QByteArray block = kMp4.left(12) + QByteArray(1024 * 1024 - 12, '\x11');
    for (qint64 written = 0; written < kFileBytes; written += block.size()) f.write(block);
  }
  // With discardBody the server counts the body's size without keeping it, so the growth measured
  // is the client's own.
  server_->setScenario({.discardBody = true});
  PeakMemory peak;
  // The reset comes after the file is written, so writing the file does not count toward the peak.
  // Without /proc support the test is skipped rather than failed.
  if (!peak.reset()) GTEST_SKIP() << "this system does not report peak memory";
  auto r = await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(path, cb); }, 120000);
  const qint64 growth = peak.growth();
  server_->clearScenario();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().statusCode, 200);
  // The login accounts for two requests and the upload for one.
  ASSERT_EQ(server_->requests().size(), 2 + 1);  // register, OTP check, upload
  // The multipart framing adds bytes around the file, so the recorded body is larger than the
  // file.
  EXPECT_GT(server_->requests().back().bodySize, kFileBytes);
  // Holding the file once would already cost 48 MB.
  EXPECT_LT(growth, kFileBytes / 2) << "peak memory grew by " << growth / (1024 * 1024) << " MB";
  QFile::remove(path);
}

TEST_F(ClientTest, ExtraCaFilesAreReadOnce) {
  // Twins of the stand-in (same CA and certificate, other ports), so that
  // each first request makes a full TLS handshake that needs the CA.
  auto twin = [&] {
    auto server = std::make_unique<StandinServer>();
    StandinServer::Options o;
    o.http = false;
    o.certDir = dirs_->path() + "/trusted";
    QString error;
    EXPECT_TRUE(server->start(o, &error)) << error.toStdString();
    return server;
  };
  // provinces points the dev URL at the given twin. The twin made by provinces(twin()) lives until
  // the end of that full expression, which covers the whole await.
  auto provinces = [](const std::unique_ptr<StandinServer>& server) {
    Services::current().settings().leadBaseUrlDev = server->httpsUrl().toString();
    return await<ProvinceResponseModel>([](auto cb) { StepFourApi(Services::current()).getProvinceHasBranch(cb); });
  };
  // Trusted through a copy of the CA file, which then disappears.
  const QString copy = dirs_->path() + "/ca-copy.pem";
  QFile::remove(copy);
  ASSERT_TRUE(QFile::copy(server_->caCertificatePath(), copy));
  Services::current().settings().extraCaCertificateFiles = {copy};
  // The first call can only succeed by reading the copied CA file.
  auto first = provinces(twin());
  ASSERT_TRUE(first.ok()) << first.errorText();
  ASSERT_TRUE(QFile::remove(copy));
  // The copy is gone, yet the second handshake must still succeed. That holds only if the CA read
  // for the same list was kept.
  auto second = provinces(twin());
  EXPECT_TRUE(second.ok()) << "the CA file was read again: " << second.errorText();
  // Another list is read afresh.
  Services::current().settings().extraCaCertificateFiles = {dirs_->path() + "/no-such-ca.pem"};
  // A different list is read afresh. The missing file leaves server_'s CA untrusted, so the third
  // call fails.
  auto third = provinces(twin());
  EXPECT_FALSE(third.ok());
}

// A whole registration at every log level: no personal value of the
// stand-in's demo data reaches a line, masked answers appear only at Debug.
TEST_F(ClientTest, PersonalDataStaysOutOfTheLogAtEveryLevel) {
  // Each of four levels runs a whole registration. The list of personal values grows as session
  // values, JWTs and the session id arrive. Every captured line must contain none of them. A
  // masked answer (a line with "LEAD-01" and "***") must appear at Debug and at no other level.
  const std::string pid = "001092001234";
  const QString phone = QStringLiteral("0912345671");
  configurePartner(QStringLiteral("csrf-1e2d3c"));
  const QString image = writeFile("walk.jpg", kJpeg);
  const QString video = writeFile("walk.mp4", kMp4);
  for (ekyc_sdk::log::Level level : {ekyc_sdk::log::Level::Debug, ekyc_sdk::log::Level::Info, ekyc_sdk::log::Level::Warning, ekyc_sdk::log::Level::Error}) {
    SCOPED_TRACE("level " + std::to_string(int(level)));
    // Clearing the stored token makes each level register from a clean start; otherwise the
    // previous level's JWT would be sent.
    Services::current().data().setValue(QString());
    {
      std::lock_guard lock(logMutex_);
      logLines_.clear();
    }
    ekyc_sdk::log::setMinLevel(level);
    std::vector<std::string> personal = {
        pid, phone.toStdString(), standin::demoName(pid), standin::demoAddress(pid),
        "15/08/1992", "15/08/2032", "0012345678", "970400******1234", "khachhang@example.com", "25 Phố Huế",
        "Trần Thị Bích Ngọc",  // the sales agent
        "079092001234", "Trần Thị Thu Hà", "02/11/1990", "12 Lý Thường Kiệt"};  // the partner's reading

    // Only phone and pid are given; the remaining registration fields are left at their defaults.
    auto reg = await<StepOneResponseModel>([&](auto cb) { StepOneApi(Services::current()).stepOneSubmit({phone, "001092001234"}, cb); });
    ASSERT_TRUE(reg.ok());
    personal.push_back(reg.value().data.sessionToConfirmed);
    auto otp = await<StepOneConfirmOTPResponseModel>([&](auto cb) {
      StepOneApi(Services::current())
          .stepOneConfirmOtp({{phone, "001092001234"}, QString::fromStdString(reg.value().data.sessionToConfirmed), "123456"},
                             cb);
    });
    ASSERT_TRUE(otp.ok());
    personal.push_back(otp.value().data.jwt);
    // The JWT is stored directly and not through setToken, so it is not a TearDown secret. It is
    // checked here through the personal list instead.
    Services::current().data().setValue(QString::fromStdString(otp.value().data.jwt));
    ASSERT_TRUE((await<HttpResponse>([&](auto cb) {
                  ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", image, "front", cb);
                })).ok());
    ASSERT_TRUE((await<HttpResponse>([&](auto cb) { ApiHelper(Services::current()).uploadVideo(video, cb); })).ok());
    ASSERT_TRUE((await<LeadInfoResponseModel41>([](auto cb) { StepFourApi(Services::current()).getLeadInfo41(cb); })).ok());
    ASSERT_TRUE((await<LeadInfoResponseModel>([](auto cb) { StepFourApi(Services::current()).getLeadInfo42(cb); })).ok());
    ASSERT_TRUE((await<DAOResponseModel>([](auto cb) { StepFourApi(Services::current()).getDAO("DAO001", cb); })).ok());
    auto finalOtp = await<StepOneResponseModel>([](auto cb) { StepFourApi(Services::current()).registerOTPFinalStep(cb); });
    ASSERT_TRUE(finalOtp.ok());
    personal.push_back(finalOtp.value().data.sessionToConfirmed);
    auto finish = await<FinishResponseModel>([&](auto cb) {
      StepFourApi(Services::current()).stepFourConfirmOtp(QString::fromStdString(finalOtp.value().data.sessionToConfirmed), "123456", cb);
    });
    ASSERT_TRUE(finish.ok());
    EXPECT_EQ(finish.value().data.cif, "0012345678");
    personal.push_back(finish.value().data.sessionId);
    (void)awaitRaw([&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); });

    std::lock_guard lock(logMutex_);
    bool maskedAnswer = false;
    for (const auto& line : logLines_) {
      for (const auto& value : personal) EXPECT_EQ(line.find(value), std::string::npos) << value << " in: " << line;
      maskedAnswer |= line.find("LEAD-01") != std::string::npos && line.find("***") != std::string::npos;
    }
    EXPECT_EQ(maskedAnswer, level == ekyc_sdk::log::Level::Debug);
  }
}

TEST_F(ClientTest, ATokenAcrossTheCutOfALoggedAnswerLeavesNoFragment) {
  // The token is "jwt.straddle-", 80 'k's and "-end": 97 bytes. It follows 4056 padding bytes
  // inside the answer's message, so in the logged line it spans byte 4096. No line may contain its
  // leading "jwt.str".
  const std::string token = "jwt.straddle-" + std::string(80, 'k') + "-end";
  setToken(QString::fromStdString(token));
  // The token sits in a text that is not personal, across byte 4096 of the line.
  const std::string pad(4096 - 40, 'p');
  server_->setScenario({.status = 200,
                        .body = QByteArray::fromStdString(R"({"status":"SUCCESS","message":")" + pad + token + R"("})")});
  auto r = await<HttpResponse>([](auto cb) { ApiHelper(Services::current()).get("user-api/lead-auth/private/api/cardInfo", cb); });
  server_->clearScenario();
  ASSERT_TRUE(r.ok());
  std::lock_guard lock(logMutex_);
  bool sawAnswer = false;
  for (const auto& line : logLines_) {
    // Seeing the padding proves the answer itself was logged, so a clean result is not just an
    // empty log.
    sawAnswer |= line.find("ppppp") != std::string::npos;
    // On failure only the last 80 bytes of the line are printed, where the token sits, so the
    // message stays readable.
    EXPECT_EQ(line.find("jwt.str"), std::string::npos) << line.substr(line.size() > 80 ? line.size() - 80 : 0);
  }
  EXPECT_TRUE(sawAnswer);
}

TEST_F(ClientTest, HeaderValuesWithControlCharactersNeverReachTheWire) {
  // Set behind the configuration checks, as a last guard of the HTTP layer.
  const QString image = writeFile("inject.jpg", kJpeg);
  // The four values carry a CRLF header line, a CRLF pair followed by a second request, a bare LF
  // and the control byte 0x01. Each goes into both partnerCode and huxTokenKey, so the lead and
  // partner headers are both tested.
  for (const QString& bad : {QStringLiteral("P1\r\nX-Injected: yes"), QStringLiteral("P1\r\n\r\nGET /x HTTP/1.1"),
                             QStringLiteral("P1\nX"), QStringLiteral("P1\x01")}) {
    SCOPED_TRACE(bad.toStdString());
    configure([&](AppConfigValues& v) {
      v.partnerCode = bad;
      v.huxUrl = server_->httpsUrl().toString();
      v.huxTokenKey = bad;
    });
    server_->clearRequests();
    // echoHeaders would reflect any header that did arrive. The final check demands that nothing
    // arrived at all.
    server_->setScenario({.echoHeaders = true});
    auto get = await<HttpResponse>([](auto cb) { ApiHelper(Services::current()).get("user-api/lead-auth/private/api/cardInfo", cb); });
    // The message after << is built only when the assertion fails, that is when get is ok, so
    // value() is valid there.
    ASSERT_FALSE(get.ok()) << get.value().body.toStdString();
    EXPECT_EQ(get.error().kind, ErrorKind::Refused);
    auto up = await<HttpResponse>([&](auto cb) {
      ApiHelper(Services::current()).upload("user-api/lead-auth/private/api/pid/front", image, "front", cb);
    });
    ASSERT_FALSE(up.ok());
    EXPECT_EQ(up.error().kind, ErrorKind::Refused);
    HttpResponse partner = awaitRaw([&](auto cb) { ApiHUXHelper(Services::current()).upload(ApiHUXHelper(Services::current()).frontPath(), image, "front", cb); });
    // The partner helper does not fail its result. It returns its fixed failure answer, which the
    // test compares by body.
    EXPECT_EQ(partner.body, ApiHUXHelper::failureAnswer().body);
    EXPECT_TRUE(server_->requests().isEmpty());
  }
  server_->clearScenario();
}

}  // namespace
}  // namespace ekyc::api

namespace ekyc::api {
namespace {

// A module closed while a call is under way (its state objects first, then
// the rest of its services): when the connection ends later, the call's
// answer goes nowhere and the gone services (the clock of its time limits)
// are not touched.
TEST(ClientLifetime, CallerGoneBeforeTheAnswerTakesTheCallWithIt) {
  QTcpServer silent;  // takes the request and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ModuleSettings s;
  s.leadBaseUrlDev = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
  s.allowPlainHttpToLoopback = true;
  // The default time mode is used here, so the call's time limits register on services->clock and
  // can be counted.
  auto services = std::make_unique<testing::TestServices>(Platform::Other, s);
  AppConfigValues v;
  v.env = QStringLiteral("dev");
  Services::current().config().setConfig(v);
  auto caller = std::make_unique<QObject>();
  bool answered = false;
  const std::size_t timersBefore = services->clock.pendingCount();
  // The call is bound to caller through the second argument, so destroying caller must abandon the
  // call. The callback only records that an answer arrived.
  ApiHelper(Services::current(), caller.get()).get(QStringLiteral("user-api/slow"), [&](auto) { answered = true; });
  ASSERT_GT(services->clock.pendingCount(), timersBefore) << "the call's time limits run on the services' clock";
  ASSERT_TRUE(silent.waitForNewConnection(5000));
  QTcpSocket* peer = silent.nextPendingConnection();
  ASSERT_NE(peer, nullptr);

  // Destroying caller right after the connection is accepted tests the call being abandoned before
  // any answer.
  caller.reset();
  // The call is abandoned at once: its time limits leave the clock (they
  // would otherwise be cancelled on a clock already gone when the connection
  // ends after the services).  Qt's network thread may keep the connection
  // open for reuse, so the test does not wait for it to close; an answer
  // arriving now goes nowhere.
  EXPECT_EQ(services->clock.pendingCount(), timersBefore);
  // This is a complete, valid answer: Content-Length 2 covers the body "{}". It still must not
  // reach the abandoned callback.
  peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
  peer->flush();
  QTest::qWait(300);
  EXPECT_FALSE(answered);
  // The services go before the peer closes, matching the module's closing order. The later close
  // must not touch the destroyed clock or call the callback.
  services.reset();
  peer->close();
  QTest::qWait(100);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace ekyc::api
