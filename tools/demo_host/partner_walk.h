#pragma once
// The host simulator's partner capture walk, played through the module's C
// API alone: the host opens the module on "/capture_front_id", the simulated
// back camera shows the front of a demo card and the host presses the capture
// control until the capture result message comes, then the back; when the
// module returns to its splash the host opens it again on "/capture_liveness"
// with a portrait in front of the simulated front camera and presses the
// capture control once the page enables it.  The host answers every capture
// result message from its script of replies and ends the flow after the last
// one.
#include <deque>
#include <functional>
#include <string>

#include "bridge/ekyc_c_api.h"

namespace ekyc::demo_host {

struct PartnerWalk {
  ekyc_module* module = nullptr;
  // Prints one numbered line of the message flow.
  std::function<void(const std::string&)> print;
  // Sends "set_config" with this JSON text on the channel "config".
  std::function<void(const std::string&)> sendConfig;
  // The host's configuration, as a JSON object text.
  std::string config;
  // The partner settings the host answers on "init_channel" (a JSON object
  // text); the face capture, opened directly, gets them in its configuration.
  std::string partnerSettings;
  // "language" of the partner openings ("" keeps the configuration's).
  std::string language;
  // Scene pictures written here ("" when they could not be made, said why).
  std::string frontCardScene, backCardScene, faceScene, faceSkipped;
  // Folder of the PNG of each page; "" when the module has a window.
  std::string pngFolder;
  int timeoutSeconds = 120;
};

// Scene files of the walk in folder: the card scenes (always) and the
// portrait (needs the shared photos and face model; otherwise faceSkipped
// says why).
void makeScenes(PartnerWalk& walk, const std::string& folder);

// Host side of the capture result messages: counts them, and hands out the
// replies of the script in order.  After the last reply the flow has ended.
struct CaptureReplies {
  std::deque<std::string> script;
  int messages = 0;
  bool ended = false;
  // The reply to the next message ("true" once the script is used up).
  std::string next();
};

// The summary line printed for a capture result message: its keys in the
// order received, its "screen_id" and the statusCode of each answer in "data".
std::string describeCaptureResult(int number, const std::string& json);

// Plays the walk; false (said why) when the module did not get where the
// script leads in time.
bool playPartnerWalk(const PartnerWalk& walk, CaptureReplies& replies);

}  // namespace ekyc::demo_host
