// The stand-in's ID-card uploads: the part the module must send, and the
// answer picked by the lead's ID number.
#include <gtest/gtest.h>

#include "standin_cards.h"

namespace ekyc::standin {
namespace {

// The body is 70 bytes: 4 leading marker bytes, 64 filler bytes and 2 trailing bytes. The cases
// use it as the acceptable picture, and cutting it to its first 20 bytes drops the trailing two.
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, 'x') + QByteArray("\xFF\xD9", 2);

// Each refused case changes one thing from the accepted form (field "file", the side's own file
// name, type "file/jpeg", the whole body), and each such change gets 400.
TEST(StandinCardUploads, RefusesAPartThatIsNotTheExpectedJpeg) {
  struct Case {
    const char* name;
    bool front;
    UploadedFile file;
    int status;
  };
  // "back's name on the front" shows that the file name must match the side asked for, and "plain
  // image type" shows that "image/jpeg" is refused where "file/jpeg" passes.
  const Case cases[] = {
      {"front as sent", true, {true, "file", "front.jpeg", "file/jpeg", kJpeg}, 200},
      {"back as sent", false, {true, "file", "back.jpeg", "file/jpeg", kJpeg}, 200},
      {"no part", true, {}, 400},
      {"other field", true, {true, "image", "front.jpeg", "file/jpeg", kJpeg}, 400},
      {"back's name on the front", true, {true, "file", "back.jpeg", "file/jpeg", kJpeg}, 400},
      {"plain image type", false, {true, "file", "back.jpeg", "image/jpeg", kJpeg}, 400},
      {"PNG bytes", true, {true, "file", "front.jpeg", "file/jpeg", QByteArray("\x89PNG\r\n\x1a\n....", 12)}, 400},
      {"cut JPEG", true, {true, "file", "front.jpeg", "file/jpeg", kJpeg.left(20)}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ID number stays the same in every case, so the status depends only on the uploaded part.
    const CardAnswer a = cardUploadAnswer(c.front, "001099012395", c.file);
    EXPECT_EQ(a.status, c.status);
    if (c.status == 400) {
      // Every refusal points to the same answer file, whichever field is wrong.
      EXPECT_EQ(a.file, "lead/pid_bad_upload");
    }
  }
}

// The ID number picks each side's answer separately: "001099000193" refuses only the front,
// "001099000194" only the back, and the shorter "013456789" picks the "_old" pair.
TEST(StandinCardUploads, TheIdNumberPicksTheReading) {
  const UploadedFile front{true, "file", "front.jpeg", "file/jpeg", kJpeg};
  const UploadedFile back{true, "file", "back.jpeg", "file/jpeg", kJpeg};
  struct Case {
    const char* pid;
    const char* frontAnswer;
    const char* backAnswer;
  };
  const Case cases[] = {
      {"001099012395", "lead/pid_front", "lead/pid_back_lowercase_fail"},
      {"001099012341", "lead/pid_front", "lead/pid_back"},
      {"013456789", "lead/pid_front_old", "lead/pid_back_old"},
      {"001099000193", "lead/pid_front_refused", "lead/pid_back"},
      {"001099000194", "lead/pid_front", "lead/pid_back_refused"},
      {"001099000196", "lead/pid_front_no_dob", "lead/pid_back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    EXPECT_EQ(cardUploadAnswer(true, c.pid, front).file, c.frontAnswer);
    EXPECT_EQ(cardUploadAnswer(false, c.pid, back).file, c.backAnswer);
    // Every answer is a literal file whose placeholders the values fill.
    for (CardAnswer a : {cardUploadAnswer(true, c.pid, front), cardUploadAnswer(false, c.pid, back)}) {
      // path and requestId are added as a request would supply them; the check is that each picked
      // file renders with these values without throwing.
      a.values.emplace_back("path", "/x");
      a.values.emplace_back("requestId", "r");
      EXPECT_NO_THROW(literalAnswer(a.file, a.values)) << a.file;
    }
  }
}

}  // namespace
}  // namespace ekyc::standin
