#ifndef EKYC_C_API_H
#define EKYC_C_API_H
/*
 * The boundary between a native host app and the module.  Every message is
 * encoded with the standard method codec (bridge/standard_codec.h):
 *   host -> module   a method call delivered on a named channel; the module
 *                    answers it once with an envelope (success or error), or
 *                    with no bytes when it has no handler for the channel;
 *   module -> host   the module calls the host callback with a call id, the
 *                    channel and an encoded method call; the host answers
 *                    every call once with ekyc_module_answer() (an envelope,
 *                    or no bytes when it has no handler).
 * All functions must be called on the thread that created the module, which
 * runs its event loop (ekyc_module_process_events, or the host's own Qt loop).
 * Only one module exists per process.
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ekyc_module ekyc_module;

/* Module -> host call.  The pointers are valid during the call only. */
typedef void (*ekyc_host_call_fn)(void* user_data, uint64_t call_id, const char* channel,
                                  const uint8_t* message, size_t size);
/* Answer to a host -> module call: an envelope, or (NULL, 0) when the channel
 * has no handler.  The pointer is valid during the call only. */
typedef void (*ekyc_reply_fn)(void* user_data, const uint8_t* envelope, size_t size);

enum { EKYC_PLATFORM_IOS = 0, EKYC_PLATFORM_ANDROID = 1, EKYC_PLATFORM_OTHER = 2 };
enum { EKYC_OK = 0, EKYC_ERROR = -1, EKYC_UNKNOWN_CALL = -2 };

/* Creates the module.  settings_json (may be NULL) overrides build settings
 * (service URLs, time limits; see ModuleSettings).  NULL when a module exists
 * already, the settings are not valid or the process runs a Qt application
 * without a GUI; error_out (may be NULL) then gets a static text.  A host
 * without a Qt application gets one for the life of the process. */
ekyc_module* ekyc_module_create(const char* settings_json, const char** error_out);
void ekyc_module_destroy(ekyc_module* module);

/* Which platform rules apply (iOS closes with a "close" message first). */
int ekyc_module_set_platform(ekyc_module* module, int platform);

/* Draws the screens inside the host's native window (an NSView / UIView /
 * X11 window handle / HWND, as Qt's QWindow::fromWinId takes it) instead of a
 * window of their own.  Before ekyc_module_start only; EKYC_ERROR after. */
int ekyc_module_set_parent_window(ekyc_module* module, uintptr_t native_window);

/* The phone's text size setting as a factor (1.0 normal, 1.3 for 130 %), from
 * Android's Configuration.fontScale or iOS's preferred content size.  Any
 * time, also after the start (the screens follow at once); values are kept
 * within [0.5, 3].  EKYC_ERROR for a value that is not positive. */
int ekyc_module_set_font_scale(ekyc_module* module, double scale);

/* Registers the module -> host callback.  Calls made before it is set are
 * answered as "no handler". */
void ekyc_module_set_host_callback(ekyc_module* module, ekyc_host_call_fn callback, void* user_data);

/* Builds the screens (a window of their own, or inside the parent window),
 * runs the start-up sequence and opens the splash, which waits for
 * "set_config" on the channel "config".  EKYC_OK or EKYC_ERROR.  Messages
 * delivered before the start are answered "no handler". */
int ekyc_module_start(ekyc_module* module);

/* Delivers a host -> module call.  reply is called once, possibly later. */
void ekyc_module_deliver(ekyc_module* module, const char* channel, const uint8_t* message, size_t size,
                         ekyc_reply_fn reply, void* user_data);

/* Answers a pending module -> host call (envelope, or NULL/0 for no handler).
 * EKYC_UNKNOWN_CALL for an id that is not pending. */
int ekyc_module_answer(ekyc_module* module, uint64_t call_id, const uint8_t* envelope, size_t size);

/* Processes pending events and due timers for up to max_ms milliseconds. */
void ekyc_module_process_events(ekyc_module* module, int max_ms);

/* The route name of the page on top ("" for pages built by the generator),
 * copied with a terminating zero; returns the full length. */
size_t ekyc_module_current_route(ekyc_module* module, char* buffer, size_t capacity);

/* Renders the screens as they are now into a PNG file (diagnostics, hosts
 * without a display).  EKYC_OK or EKYC_ERROR. */
int ekyc_module_save_png(ekyc_module* module, const char* path);

/* Test automation of a host (UI tests, the host simulator).  Neither is
 * needed to embed the module.
 *
 * ekyc_module_press presses a control the way a screen reader's press action
 * does: the control is found by the object name of its item, or of an item
 * holding it, in the open popups and dialogs first, then on the page on top
 * (docs/architecture.md lists the names of the capture controls).  EKYC_OK
 * when a visible, enabled control was pressed; EKYC_ERROR when there is none
 * (not shown, disabled, or no such name).  What the press does is the page's
 * business: a capture control pressed before the camera is ready does nothing.
 *
 * ekyc_module_read_text copies, with a terminating zero, what a screen reader
 * reads for the shown item of that object name (its accessible name, else
 * its text) and returns the full length; "" and 0 when it is not shown.
 *
 * ekyc_module_show_camera_source makes a simulated camera ("0" the back one,
 * "1" the front one) show a source: a picture file, a folder of pictures (one
 * a second, in name order, looping) or an MP4 video; "" shows nothing.  Only
 * when the settings chose simulated cameras ("camera": "simulated");
 * EKYC_ERROR otherwise, or when the source cannot be shown (the camera then
 * shows nothing). */
int ekyc_module_press(ekyc_module* module, const char* object_name);
size_t ekyc_module_read_text(ekyc_module* module, const char* object_name, char* buffer, size_t capacity);
int ekyc_module_show_camera_source(ekyc_module* module, const char* camera_name, const char* source);

#ifdef __cplusplus
}
#endif

#endif /* EKYC_C_API_H */
