#include "shell/loading_overlay.h"

namespace ekyc {

LoadingOverlay& LoadingOverlay::shared() {
  static LoadingOverlay* overlay = new LoadingOverlay();  // lives for the whole process
  return *overlay;
}

}  // namespace ekyc
