/*
 * Adapts the playback controller's PlaybackPanels calls to the two panels of the main window: each
 * call is passed on, unchanged, to the G-sensor graph or to the info panel. Both panels are held
 * by reference, so they must outlive this object. Apart from the renamed graph calls, each method
 * forwards to the panel method of the same name.
 */
#include "app/cquorva_playback_panels.h"

#include "panels/gsensor_dlg.h"
#include "panels/info_dlg.h"

namespace quorva {

void CquorvaPlaybackPanels::GraphSetCursor(int frame) {
    graph_.SetCursorFrame(frame);
}

void CquorvaPlaybackPanels::GraphSetFrameCount(int frames) {
    // Passes the graph's current scale index and curve switch back in, so the frame count is the
    // only setting this call changes.
    graph_.ShowRecording(frames, graph_.ScaleIndex(), graph_.CurvesOn());
}

void CquorvaPlaybackPanels::GraphSetRangeStep(int scaleIndex) {
    graph_.SetScaleIndex(scaleIndex);
}

void CquorvaPlaybackPanels::GraphSetDrawData(bool on) {
    graph_.SetCurvesOn(on);
}

void CquorvaPlaybackPanels::GraphRedraw() {
    // update() only schedules a repaint; InfoPaintNow is the call that paints at once.
    graph_.update();
}

void CquorvaPlaybackPanels::InfoReset() {
    info_.Reset();
}

void CquorvaPlaybackPanels::InfoSetStartTime(const SystemTime& start) {
    info_.SetStartTime(start);
}

void CquorvaPlaybackPanels::InfoSetTimeLapse(bool on) {
    info_.SetTimeLapse(on);
}

void CquorvaPlaybackPanels::InfoSetFrameMs(float ms) {
    info_.SetFrameMs(ms);
}

void CquorvaPlaybackPanels::InfoSetResolutionCode(int code) {
    info_.SetResolutionCode(code);
}

void CquorvaPlaybackPanels::InfoSetParkingTrace(bool on) {
    info_.SetParkingTrace(on);
}

void CquorvaPlaybackPanels::InfoSetPosition(int position) {
    info_.SetPosition(position);
}

void CquorvaPlaybackPanels::InfoSetGValues(double x, double y, double z) {
    info_.SetGValues(x, y, z);
}

void CquorvaPlaybackPanels::InfoSetFix(bool valid, double speed) {
    info_.SetFix(valid, speed);
}

void CquorvaPlaybackPanels::InfoSetVoltage(int tenths) {
    info_.SetVoltage(tenths);
}

void CquorvaPlaybackPanels::InfoSetStatusLetter(int letter) {
    info_.SetStatusLetter(letter);
}

void CquorvaPlaybackPanels::InfoSetRateText(const std::string& text) {
    info_.SetRateText(text);
}

void CquorvaPlaybackPanels::InfoSetClockOffset(const std::string& text) {
    info_.SetClockOffset(text);
}

void CquorvaPlaybackPanels::InfoPaintNow() {
    info_.PaintNow();
}

}  // namespace quorva
