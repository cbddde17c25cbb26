#pragma once
// How the module hands control back to the host: on iOS the "close" message
// (the host answers the text "true" to agree) and then the request to dismiss
// the view; elsewhere the dismiss request at once.  Then the capture directory
// is emptied and the module returns to its splash, so the next opening starts
// with a fresh configuration and no picture of the last one.
#include <functional>

namespace ekyc {

class Services;

class ClosingSequence {
public:
  enum class Return {
    PushSplash,         // step one: notify the splash state, push "/"
    ReplaceWithSplash,  // partner capture screens: replace the page by "/"
  };

  // The caller has done its own clean-up.  done (optional) runs after the
  // return to the splash, or when the sequence stops because "close" failed.
  static void run(Services& services, Return how, std::function<void()> done = {});
};

}  // namespace ekyc
