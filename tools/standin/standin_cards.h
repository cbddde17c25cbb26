#pragma once
// The stand-in's answers to the ID-card uploads (front and back).  The part
// must be the field "file" named "front.jpeg" / "back.jpeg" of type
// "file/jpeg" holding a whole JPEG; otherwise the upload is refused with a
// message naming the fault.  What the service "reads" from an accepted card
// is picked by the lead's ID number (see cardScenarioTable()).
#include <QByteArray>
#include <QString>
#include <string>

#include "standin_answers.h"

namespace ekyc::standin {

struct UploadedFile {
  bool present = false;
  QByteArray fieldName, fileName, contentType, content;
};

struct CardAnswer {
  int status = 200;
  std::string file;  // literal answer name, e.g. "lead/pid_front"
  Values values;
};

CardAnswer cardUploadAnswer(bool front, const std::string& pid, const UploadedFile& upload);

// Human-readable list of the card scenarios (for --help and docs).
QString cardScenarioTable();

}  // namespace ekyc::standin
