import QtQuick
import Ekyc

// "/capture_front_id": the front of the ID card, for the partner bank.
CaptureIDCamera {
    objectName: "captureFrontIdPage"
    side: CaptureIDPage.Front
    notifier: CaptureFrontIDNotifier
}
