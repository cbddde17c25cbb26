import QtQuick
import QtWebEngine

// The system's web engine for EKycWebView.  Nothing is kept on disk (an
// off-the-record profile: cookies, cache and history in memory only, gone with
// the view); scripts run, media wait for a tap; every navigation, and every
// page a link would open in a new window, is asked of policy.allowNavigation
// first.  Console messages of the page are dropped: their source address
// would carry the session token into the log.
WebEngineView {
    id: view
    objectName: "webEngineView"
    property QtObject policy
    property string address
    // Result of the last runScript() (tests, diagnostics).
    property var scriptResult
    signal scriptFinished()

    function runScript(code) {
        view.runJavaScript(code, function(result) {
            view.scriptResult = result
            view.scriptFinished()
        })
    }

    onAddressChanged: if (view.address.length > 0) view.url = view.address

    profile: WebEngineProfile {
        offTheRecord: true
        httpCacheType: WebEngineProfile.MemoryHttpCache
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
    }
    settings.javascriptEnabled: true
    settings.playbackRequiresUserGesture: true
    settings.pluginsEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false

    onNavigationRequested: function(request) {
        if (view.policy && view.policy.allowNavigation(request.url))
            request.accept()
        else
            request.reject()
    }
    onNewWindowRequested: function(request) {
        if (view.policy && view.policy.allowNavigation(request.requestedUrl))
            view.url = request.requestedUrl
    }
    onJavaScriptConsoleMessage: function(level, message, lineNumber, sourceID) {}
}
