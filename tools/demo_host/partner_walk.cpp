/*
 * Drives the partner capture walk through the module's C API and prepares the pictures it shows.
 * makeScenes writes the card and portrait scenes into a folder and records their paths, or why the
 * face was skipped, in the PartnerWalk that playPartnerWalk then reads. playPartnerWalk sends the
 * configuration, then polls the module's route, showing a camera scene and pressing the capture
 * control on each page. CaptureReplies is shared with whatever answers the capture result
 * messages: next() counts each message and sets ended after the last scripted reply, and that flag
 * is what ends the polling loop.
 */
#include "partner_walk.h"

#include <QImage>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "demo_cards.h"
#include "face_pictures.h"
#include "shared_folder.h"

namespace ekyc::demo_host {

namespace {

using Clock = std::chrono::steady_clock;

// The module's window is 390 x 844 points; on it the partner card pages hold
// their capture frame at (16, 210, width - 32, 228).
demo::SceneGeometry partnerCardGeometry() {
  // Card scenes are 720 x 1280 pictures; the window width 358 is 390 - 32.
  demo::SceneGeometry g;
  g.picture = QSize(720, 1280);
  g.screen = QSizeF(390, 844);
  g.window = QRectF(16, 210, 390 - 32, 228);
  return g;
}

// An empty route is a page without a route name, which the walk takes to be the back-of-card page.
std::string route(ekyc_module* m) {
  char buf[256];
  ekyc_module_current_route(m, buf, sizeof buf);
  return buf;
}

// The walk compares this text with the last one printed, so each change is printed once.
std::string text(ekyc_module* m, const char* objectName) {
  char buf[512];
  ekyc_module_read_text(m, objectName, buf, sizeof buf);
  return buf;
}

}  // namespace

void makeScenes(PartnerWalk& walk, const std::string& folder) {
  // A path is stored only when the picture is not null and saving succeeds, so an empty path means
  // that scene could not be made.
  const auto save = [&](const QImage& picture, const char* name, std::string& out) {
    const std::string path = folder + "/" + name;
    if (!picture.isNull() && picture.save(QString::fromStdString(path))) out = path;
  };
  save(demo::cardScene(ekyc_sdk::CardValidationClass::valid_front_chip, partnerCardGeometry()), "front_card.png",
       walk.frontCardScene);
  save(demo::cardScene(ekyc_sdk::CardValidationClass::valid_back_chip, partnerCardGeometry()), "back_card.png",
       walk.backCardScene);
  std::string error;
  // When the portrait sources fail to load, the loader's message becomes faceSkipped; the card
  // scenes already written stay.
  const auto pictures = demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (!pictures) {
    walk.faceSkipped = error;
    return;
  }
  save(pictures->make(demo_pictures::FaceScene::Frontal), "face.png", walk.faceScene);
  // This covers a portrait that was made but could not be saved; playPartnerWalk prints
  // faceSkipped when faceScene is empty.
  if (walk.faceScene.empty()) walk.faceSkipped = "the portrait scene could not be written into " + folder;
}

std::string CaptureReplies::next() {
  // Every call counts one message, even after the script is used up.
  ++messages;
  if (script.empty()) return "true";
  std::string reply = script.front();
  script.pop_front();
  // ended turns true with the last scripted reply; a script of two replies sets it on the second
  // call. An empty script gives "true" and leaves ended unchanged.
  ended = script.empty();
  return reply;
}

std::string describeCaptureResult(int number, const std::string& json) {
  // Parsed with exceptions off: invalid text gives a discarded value instead of throwing.
  const auto j = nlohmann::ordered_json::parse(json, nullptr, false);
  std::string line = "capture result " + std::to_string(number) + ": ";
  if (j.is_discarded() || !j.is_object()) return line + "not a JSON object";
  line += "keys";
  const char* sep = " ";
  // Keys keep the order received; {"screen_id":"/x","data":{}} gives "capture result 1: keys
  // screen_id, data; screen_id /x; statusCode".
  for (const auto& [key, value] : j.items()) {
    line += sep + key;
    sep = ", ";
  }
  if (j.contains("screen_id") && j["screen_id"].is_string()) line += "; screen_id " + j["screen_id"].get<std::string>();
  if (j.contains("data") && j["data"].is_object()) {
    line += "; statusCode";
    // Each answer prints null, its statusCode as JSON text (a string keeps its quotes), or (none)
    // when it is not an object with a statusCode.
    for (const auto& [key, answer] : j["data"].items()) {
      line += " " + key + "=";
      if (answer.is_null())
        line += "null";
      else if (answer.is_object() && answer.contains("statusCode"))
        line += answer["statusCode"].dump();
      else
        line += "(none)";
    }
  }
  return line;
}

bool playPartnerWalk(const PartnerWalk& walk, CaptureReplies& replies) {
  ekyc_module* m = walk.module;
  auto config = nlohmann::ordered_json::parse(walk.config, nullptr, false);
  // A configuration that is not an object skips the walk but returns true; false is kept for the
  // time limit.
  if (!config.is_object()) {
    walk.print("partner walk skipped: the configuration is not a JSON object");
    return true;
  }
  // The front page asks the host for the partner settings on "init_channel".
  for (const char* key : {"hux_url", "hux_token_key", "hux_xcsrf_token"}) config.erase(key);
  if (!walk.language.empty()) config["language"] = walk.language;
  config["faceIdType"] = "CCCD";

  // shot numbers the PNG files in the order drawn: 01_capture_front_id.png, 02_...
  int shot = 0;
  const auto snap = [&](const std::string& name) {
    if (walk.pngFolder.empty()) return;
    ekyc_module_process_events(m, 800);  // camera frames and verdict texts
    char file[64];
    // %02d pads the number to two digits so the files sort in order; names too long for the
    // 64-byte buffer are cut.
    std::snprintf(file, sizeof file, "%02d_%s.png", ++shot, name.c_str());
    const std::string path = walk.pngFolder + "/" + file;
    walk.print(ekyc_module_save_png(m, path.c_str()) == EKYC_OK ? "page drawn into " + path
                                                                 : "the page could not be written to " + path);
  };
  const auto show = [&](const char* camera, const std::string& scene, const char* what) {
    if (ekyc_module_show_camera_source(m, camera, scene.c_str()) == EKYC_OK)
      walk.print(std::string("camera ") + camera + " shows " + what);
    else
      walk.print(std::string("camera ") + camera + " could not show " + what);
  };

  walk.print("the host opens the module on the partner ID-card capture");
  show("0", walk.frontCardScene, "the front of the chip card");
  config["screen_id"] = "/capture_front_id";
  config["liveness_type"] = "OPEN_CARD";
  walk.sendConfig(config.dump());

  // One time limit covers both openings together, measured on the steady clock.
  const auto deadline = Clock::now() + std::chrono::seconds(walk.timeoutSeconds);
  std::string page = "?";
  std::string shownText;
  bool faceOpened = false;
  while (!replies.ended) {
    if (Clock::now() > deadline) {
      walk.print("the partner flow stopped at \"" + route(m) + "\" (time limit)");
      return false;
    }
    const std::string now = route(m);
    // Scenes and pictures are set only when the route changes, so each page gets them once per
    // arrival.
    if (now != page) {
      page = now;
      walk.print("module shows    " + (page.empty() ? std::string("(page without a route name)") : page));
      if (page == "/capture_front_id") {
        snap("capture_front_id");
      } else if (page.empty()) {
        show("0", walk.backCardScene, "the back of the chip card");
        snap("capture_back_id");
      } else if (page == "/capture_liveness") {
        show("1", walk.faceScene, "the customer's face");
        snap("capture_liveness");
      }
    }
    // What the customer reads: the title of a card page, the face page's guidance.
    const std::string read = page == "/capture_liveness" ? text(m, "livenessMessage") : text(m, "pageTitle");
    if (!read.empty() && read != shownText) {
      shownText = read;
      walk.print("module says     \"" + read + "\"");
    }
    // The splash "/" is reached twice: after the card pages, when the face capture is opened, and
    // after the face page, when the walk is complete.
    if (page == "/") {
      if (faceOpened) {
        walk.print("the partner flow is complete");
        return true;
      }
      // Without a portrait the walk ends with success after the card pages.
      if (walk.faceScene.empty()) {
        walk.print("partner face capture skipped: " + walk.faceSkipped);
        return true;
      }
      faceOpened = true;
      walk.print("the host opens the module again, on the partner face capture");
      config["screen_id"] = "/capture_liveness";
      config["liveness_type"] = "UPDATE_REGISTER_FACE_ID";
      // Settings that parse as an object are merged key by key, overriding keys already set; other
      // text is ignored.
      const auto settings = nlohmann::ordered_json::parse(walk.partnerSettings, nullptr, false);
      if (settings.is_object())
        for (const auto& [key, value] : settings.items()) config[key] = value;
      walk.sendConfig(config.dump());
      // Skips the press so the new opening is polled first.
      continue;
    }
    // The customer presses the capture control; a card page acts once its
    // camera is ready, the face page enables it only while the face is valid.
    const int before = replies.messages;
    // The control is pressed each round on every page; only an accepted press on the face page is
    // printed and drawn.
    if (ekyc_module_press(m, "captureButton") == EKYC_OK && page == "/capture_liveness") {
      walk.print("user taps the capture control");
      snap("capture_liveness_recording");
    }
    // Waits up to 10 rounds of 50 ms, ending early on a new message or a route change.
    for (int i = 0; i < 10 && replies.messages == before && route(m) == page; ++i) ekyc_module_process_events(m, 50);
  }
  walk.print("host ends the partner flow after its last reply (" + std::to_string(replies.messages) +
             " capture result messages)");
  // After the last reply, allows up to 20 rounds of 50 ms for the module to leave the page it was
  // on.
  for (int i = 0; i < 20 && route(m) == page; ++i) ekyc_module_process_events(m, 50);
  walk.print("module shows    " + (route(m).empty() ? std::string("(page without a route name)") : route(m)));
  snap("after_partner_flow");
  return true;
}

}  // namespace ekyc::demo_host
