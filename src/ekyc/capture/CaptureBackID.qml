import QtQuick
import Ekyc

// The back of the ID card, for the partner bank; opened by an accepted front.
CaptureIDCamera {
    objectName: "captureBackIdPage"
    side: CaptureIDPage.Back
    notifier: CaptureBackIDNotifier
}
