// ekyc-standin: the stand-in lead and partner services on loopback.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "standin_server.h"
#include "standin_service.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ekyc-standin"));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Stand-in lead service and partner document service, HTTP and HTTPS on 127.0.0.1.\n"
                     "Point the module's \"dev\" base URL at the printed HTTPS URL and trust the printed CA.\n\n") +
      ekyc::standin::StandinService::scenarioTable() +
      QStringLiteral("\nFault scenarios: POST /__standin/scenario with a JSON object\n"
                     "  {\"pathContains\",\"delayMs\",\"status\",\"body\",\"bodySize\",\"drop\",\"truncate\",\"trickleMs\",\"redirectTo\",\n"
                     "   \"echoHeaders\",\"endlessChunked\",\"silent\",\"endlessContinue\",\"discardBody\"};\n"
                     "POST /__standin/reset clears it; GET /__standin/requests lists what arrived,\n"
                     "POST /__standin/clear-requests forgets it."));
  parser.addHelpOption();
  // Port 0 lets the system choose a free port; the URLs printed after start show which ports were
  // taken.
  QCommandLineOption httpPort("http-port", "Plain HTTP port (0: any free port).", "P", "0");
  QCommandLineOption httpsPort("https-port", "HTTPS port (0: any free port).", "Q", "0");
  // The generated CA and server certificate go under the system temp folder unless another folder
  // is given.
  QCommandLineOption certDir("cert-dir", "Folder for the generated CA and server certificate.", "DIR",
                             QDir::tempPath() + "/ekyc-standin-certs");
  QCommandLineOption otp("otp", "Demo OTP code accepted by both OTP checks.", "CODE", "123456");
  QCommandLineOption partnerToken("partner-token", "Partner token expected in \"TokenKey\".", "TOKEN",
                                  "demo-partner-token");
  parser.addOptions({httpPort, httpsPort, certDir, otp, partnerToken});
  parser.process(app);

  ekyc::standin::StandinServer::Options options;
  bool ok1 = true, ok2 = true;
  // A value that is not an unsigned number clears ok1 or ok2, and the program exits with status 2
  // before any server starts.
  options.httpPort = quint16(parser.value(httpPort).toUInt(&ok1));
  options.httpsPort = quint16(parser.value(httpsPort).toUInt(&ok2));
  if (!ok1 || !ok2) {
    std::fprintf(stderr, "invalid port\n");
    return 2;
  }
  options.certDir = parser.value(certDir);
  options.otpCode = parser.value(otp);
  options.partnerToken = parser.value(partnerToken);

  ekyc::standin::StandinServer server;
  QString error;
  // start reports its reason through `error`. Exit status 1 keeps a start failure apart from a bad
  // port, which exits with 2.
  if (!server.start(options, &error)) {
    std::fprintf(stderr, "ekyc-standin: %s\n", qPrintable(error));
    return 1;
  }
  // Prints the HTTP and HTTPS URLs, the CA certificate path and the OTP code, one per line, for
  // the client to be pointed at.
  std::printf("http  %s\nhttps %s\nca    %s\notp   %s\n", qPrintable(server.httpUrl().toString()),
              qPrintable(server.httpsUrl().toString()), qPrintable(server.caCertificatePath()),
              qPrintable(options.otpCode));
  // When stdout is a pipe it is fully buffered, so the lines are flushed before exec blocks;
  // otherwise a reader waiting for the URLs would see nothing.
  std::fflush(stdout);
  // The event loop serves requests until the process is stopped.
  return app.exec();
}
