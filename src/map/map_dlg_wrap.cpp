/*
 * Implements the map window controller. Page calls arrive through the IHostWebViewFuncs methods,
 * and main-window calls drive the CMapDlg held in the QPointer window_. pageReady_ is set when the
 * page reports its map exists and cleared when the connection test finds the service offline.
 * LoadGrid and AddEventPin send scripts only while it is set. Clicks and readiness go back to the
 * main window as posted app messages.
 */
#include "map/map_dlg_wrap.h"

#include <QWidget>

#include "appcore/app_messages.h"
#include "map/core/map_scripts.h"
#include "map/core/map_track_source.h"
#include "map/map_dlg.h"
#include "map/map_scheme.h"
#include "map/map_tile_source.h"
#include "map/mbtiles_reader.h"
#include "online/core/fetch_rules.h"

namespace quorva {

MapServiceProbe ProbeFor(const MapTileSettings& tiles) {
    MapServiceProbe probe;
    if (!tiles.mbtilesPath.empty()) {
        const std::string path = tiles.mbtilesPath;
        // The path is captured by value, so the probe stays usable after the settings are moved
        // into the tile source.
        probe.local = [path] { return CMbTilesReader::Usable(path); };
    } else {
        // A tile address that TileProbeUrl cannot turn into a probe address leaves the url empty.
        probe.url = TileProbeUrl(tiles.tileUrl).value_or("");
    }
    return probe;
}

// checker_ is declared before tiles_, so ProbeFor reads tiles before the move below takes its
// contents.
CMapDlgWrap::CMapDlgWrap(MapTrackSource* tracks, MapTileSettings tiles)
    : tracks_(tracks),
      checker_(ProbeFor(tiles)),
      tiles_(std::make_unique<CMapTileSource>(std::move(tiles))) {}

CMapDlgWrap::~CMapDlgWrap() {
    // data() is null once Qt has already destroyed the window, and deleting null does nothing.
    delete window_.data();
    checker_.Stop();
}

bool CMapDlgWrap::SetMapSwitch(bool on) {
    if (on && !MapEngineAllowed()) on = false;
    checker_.SetMapSwitch(on);
    return on;
}

CMapDlg* CMapDlgWrap::CreateMapWindow(QWidget* parent, AppMessageTarget* mainWindow) {
    // The window is made only once; a later call only replaces mainWindow_.
    if (!window_) {
        window_ = new CMapDlg(this, tiles_.get(), parent);
        window_->hide();
    }
    mainWindow_ = mainWindow;
    return window_;
}

CMapDlg* CMapDlgWrap::Window() const {
    return window_.data();
}

void CMapDlgWrap::SetLatLng(double latitude, double longitude) {
    if (window_) window_->SetPosition(latitude, longitude);
}

void CMapDlgWrap::ExecScript(const std::string& script) {
    if (window_) window_->ExecScript(script);
}

void CMapDlgWrap::LoadGrid(int recording, bool drawGroup) {
    if (!pageReady_) return;
    for (const std::string& script : LoadGridScripts(recording, drawGroup))
        ExecScript(script);
}

bool CMapDlgWrap::AddEventPin(int kind, const GSensorSample* sample, int recording) {
    const auto pin = EventPinFor(kind, sample, recording);
    if (!pin) return false;
    // This returns true even when the page is not ready: the event has a pin, but the pin is not
    // sent.
    if (pageReady_) ExecScript(AddCrashPosScript(*pin));
    return true;
}

void CMapDlgWrap::SetPlayState(int state) {
    if (!window_) return;
    static const char* const kStatus[] = {"", "pause", "stop"};
    // The state is range-checked before it indexes kStatus; other values are ignored.
    if (state < kMapPlaying || state > kMapStopped) return;
    window_->SetStatus(kStatus[state]);
    if (state == kMapStopped) ExecScript(kMoveMarkerScript);
    // The status travels with the next update message the page asks for.
}

int CMapDlgWrap::ShowMap(bool show) {
    if (show) {
        // Returns 0 when this controller already showed the window or it is visible by other
        // means; shown_ becomes true even without a window.
        if (shown_ || (window_ && window_->isVisible())) return 0;
        if (window_) window_->show();
        shown_ = true;
        return 1;
    }
    if (!shown_ || !window_ || !window_->isVisible()) return 0;
    window_->hide();
    shown_ = false;
    return 1;
}

QWidget* CMapDlgWrap::SetMapParent(QWidget* parent) {
    if (!window_) return nullptr;
    QWidget* previous = window_->parentWidget();
    if (parent != previous) {
        const bool visible = window_->isVisible();
        // Qt hides a widget whose parent changes, so a visible window is shown again.
        window_->setParent(parent);
        if (visible) window_->show();
    }
    return previous;
}

// ---- Page calls ----------------------------------------------------------------------------

int CMapDlgWrap::JS2C_ConnectTest() {
    if (!checker_.MapSwitch()) return 0;
    const bool online = checker_.Online();
    // Going offline clears pageReady_, so scripts stop until the page calls JS2C_OnInitHtml again.
    if (!online) pageReady_ = false;
    return online ? 1 : 0;
}

void CMapDlgWrap::JS2C_OnInitHtml() {
    pageReady_ = true;
    if (mainWindow_) mainWindow_->PostAppMessage(WM_APP_MAP_READY, 0, 0);
}

TrackArray CMapDlgWrap::JS2C_GetGPSData() {
    return tracks_ ? tracks_->GroupTrack() : TrackArray{0.0};
}

std::optional<TrackArray> CMapDlgWrap::JS2C_GetGridData(const std::string&) {
    return tracks_ ? tracks_->RecordingTrack() : std::nullopt;
}

std::string CMapDlgWrap::JS2C_GetRelJpgNum() {
    return std::to_string(position_);
}

void CMapDlgWrap::JS2C_OnClickCrashPoint(int, int, int ipos, int, double, double, double, double) {
    // Only the position number is forwarded, as the message's last argument.
    if (mainWindow_) mainWindow_->PostAppMessage(WM_APP_MAP_SEEK, 0, ipos);
}

std::string CMapDlgWrap::JS2C_GetMapURL() {
    return MapLoaderUrl().toStdString();
}

void CMapDlgWrap::JS2C_SetSend() {
    if (window_) window_->SendUpdate();
}

}  // namespace quorva
