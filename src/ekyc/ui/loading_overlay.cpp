/*
 * Holds one process-wide overlay pointer, returned by current as setCurrent last stored it.
 */
#include "ui/loading_overlay.h"

namespace ekyc::ui {

namespace {
LoadingOverlay* g_overlay = nullptr;
}

LoadingOverlay* LoadingOverlay::current() { return g_overlay; }
void LoadingOverlay::setCurrent(LoadingOverlay* overlay) { g_overlay = overlay; }

}  // namespace ekyc::ui
