/*
 * Keeps the panel's values in an InfoPanelState and repaints only when something shown changes:
 * each setter compares the old and new value, or the texts made from them, and calls Invalidate,
 * which marks the panel dirty and schedules an update. paintEvent clears the dirty flag and paints
 * through the shared or own off-screen surface, using the cached backdrop. PaintNow forces an
 * immediate repaint, and only while the panel is visible and dirty. The three toggle buttons are
 * created in the constructor and placed from InfoPanelBoxes; a click flips the toggle's state and
 * then posts WM_APP_EVENT_FILTER to the receiver.
 */
#include "panels/info_dlg.h"

#include <QPainter>

#include "appcore/app_messages.h"
#include "panels/core/info_panel_texts.h"
#include "panels/panel_surface.h"
#include "platform/qt/app_message_event.h"
#include "skin/skin_button.h"
#include "skin/skin_resources.h"

namespace quorva {

CInfoDlg::CInfoDlg(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The boxes come from the default look and stretch; PlaceButtons then places the buttons again
    // and gives them their images.
    const InfoPanelBoxes boxes(look_.s, state_.stretch);
    for (int k = 0; k < 3; ++k) {
        auto* button = new CSkinButton(this);
        button->Create(boxes.toggle(k), kFirstToggleId + k);
        button->setFont(look_.f10);
        // All three start checked, in step with toggleStates_, which starts all true.
        button->SetCheck(true);
        // The button's id argument is ignored; the captured k says which toggle was clicked.
        connect(button, &CSkinButton::command, this, [this, k](int) { OnToggle(k); });
        toggles_[k] = button;
        button->show();
    }
    PlaceButtons();
}

void CInfoDlg::SetLook(const PanelLook& look) {
    look_ = look;
    for (CSkinButton* button : toggles_)
        button->setFont(look_.f10);
    PlaceButtons();
    Invalidate();
}

void CInfoDlg::SetStretch(double stretch) {
    // A stretch of zero or less falls back to 1.0; with a stretch of 0, every toggle's left would
    // be 30*s*0 + k*140*s*0 = 0, and the three would pile up.
    state_.stretch = stretch > 0.0 ? stretch : 1.0;
    PlaceButtons();
    Invalidate();
}

void CInfoDlg::PlaceButtons() {
    const InfoPanelBoxes boxes(look_.s, state_.stretch);
    for (int k = 0; k < 3; ++k) {
        const QRect box = boxes.toggle(k);
        toggles_[k]->setGeometry(box);
        // The check mark is rendered again at the box size, so it follows both the scale and the
        // stretch.
        toggles_[k]->SetImage(IDB_CHECK_MARK, box.size(), look_.s);
    }
}

void CInfoDlg::SetStartTime(const SystemTime& start) {
    state_.startTime = start;
    Invalidate();
}

void CInfoDlg::SetTimeLapse(bool on) {
    if (state_.timeLapse == on) return;
    state_.timeLapse = on;
    Invalidate();
}

void CInfoDlg::SetFrameMs(float ms) {
    // An exact float comparison: only an identical value skips the repaint.
    if (state_.frameMs == ms) return;
    state_.frameMs = ms;
    Invalidate();
}

void CInfoDlg::SetResolutionCode(int code) {
    if (state_.resolutionCode == code) return;
    state_.resolutionCode = code;
    Invalidate();
}

void CInfoDlg::SetParkingTrace(bool on) {
    if (state_.parkingTrace == on) return;
    state_.parkingTrace = on;
    Invalidate();
}

// The position, the G values and the speed change with every frame while playing; the panel
// is painted again only when the texts it shows change (the time once a second).
void CInfoDlg::SetPosition(int position) {
    if (position == state_.position) return;
    // The date text is compared before and after the move; at about thirty frames a second most
    // neighbouring positions give the same text, so most calls only store the position.
    const auto before =
        PanelDateTimeText(state_.startTime, state_.position, state_.frameMs, state_.timeLapse);
    state_.position = position;
    if (PanelDateTimeText(state_.startTime, position, state_.frameMs, state_.timeLapse) != before)
        Invalidate();
}

void CInfoDlg::SetGValues(double x, double y, double z) {
    const std::array<double, 3> g = {x, y, z};
    bool shownChanges = false;
    // Texts are compared, not numbers: 0.121 and 0.129 both show "0.12G", so moving from one to
    // the other does not repaint.
    for (size_t k = 0; k < g.size(); ++k)
        shownChanges = shownChanges || GValueText(g[k]) != GValueText(state_.g[k]);
    // Stored even when nothing shown changes, so the next comparison starts from the latest
    // values.
    state_.g = g;
    if (shownChanges) Invalidate();
}

void CInfoDlg::SetFix(bool valid, double speed) {
    // A change of the valid flag always repaints, even with the same speed text, because the GPS
    // picture is drawn only while the fix is valid.
    const bool shownChanges = valid != state_.fixValid ||
                              SpeedNumberText(valid, speed, state_.speedUnit) !=
                                  SpeedNumberText(state_.fixValid, state_.speed, state_.speedUnit);
    state_.fixValid = valid;
    state_.speed = speed;
    if (shownChanges) Invalidate();
}

void CInfoDlg::SetSpeedUnit(SpeedUnit unit) {
    if (unit == state_.speedUnit) return;
    state_.speedUnit = unit;
    Invalidate();
}

void CInfoDlg::SetVoltage(int tenths) {
    if (state_.voltage == tenths) return;
    state_.voltage = tenths;
    Invalidate();
}

void CInfoDlg::SetStatusLetter(int letter) {
    if (state_.statusLetter == letter) return;
    state_.statusLetter = letter;
    Invalidate();
}

void CInfoDlg::SetRateText(const std::string& text) {
    if (state_.rateText == text) return;
    state_.rateText = text;
    Invalidate();
}

void CInfoDlg::SetClockOffset(const std::string& text) {
    if (state_.clockOffset == text) return;
    state_.clockOffset = text;
    Invalidate();
}

void CInfoDlg::Reset() {
    state_.Reset();
    Invalidate();
}

void CInfoDlg::Invalidate() {
    // dirty_ lets PaintNow skip work when nothing changed; update() merges several invalidations
    // into one paint event.
    dirty_ = true;
    update();
}

// repaint() paints synchronously, and paintEvent clears dirty_, so a second PaintNow call right
// after the first does nothing.
void CInfoDlg::PaintNow() {
    // Paints what is waiting to be painted, at once; nothing when nothing changed.
    if (isVisible() && dirty_) repaint();
}

bool CInfoDlg::ToggleState(int k) const {
    // Any k outside 0..2 gives false.
    return k >= 0 && k < 3 && toggleStates_[k];
}

void CInfoDlg::SetToggleState(int k, bool on) {
    if (k < 0 || k >= 3) return;
    toggleStates_[k] = on;
    // The button's check is set directly, so no message is posted; only OnToggle posts.
    toggles_[k]->SetCheck(on);
}

CSkinButton* CInfoDlg::ToggleButton(int k) const {
    return k >= 0 && k < 3 ? toggles_[k] : nullptr;
}

QObject* CInfoDlg::Receiver() const {
    if (receiver_) return receiver_.data();
    return parentWidget();
}

void CInfoDlg::OnToggle(int k) {
    // The state is flipped before posting, so lParam carries the new state: 1 for on, 0 for off.
    SetToggleState(k, !toggleStates_[k]);
    if (QObject* receiver = Receiver()) {
        PostAppMessage(receiver, WM_APP_EVENT_FILTER, static_cast<uintptr_t>(k),
                       toggleStates_[k] ? 1 : 0);
    }
}

QImage CInfoDlg::Render() const {
    // A fresh RGB32 image filled black; the toggle buttons are child widgets and do not appear in
    // it.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintInfoPanel(painter, image.size(), state_, look_, &backdrop_);
    return image;
}

void CInfoDlg::paintEvent(QPaintEvent*) {
    // The flag is cleared as painting starts, so the panel counts as clean until the next
    // Invalidate.
    dirty_ = false;
    PaintThroughSurface(*this, sharedSurface_, ownSurface_, [this](QPainter& off) {
        PaintInfoPanel(off, size(), state_, look_, &backdrop_);
        // PaintInfoPanel returns nothing, so the lambda always reports that it painted.
        return true;
    });
}

}  // namespace quorva
