/*
 * Builds and runs the settings dialog. The constructor creates the frames, two check buttons, two
 * unit option buttons, a version label and the close button. ApplyScale then places them from
 * SettingsLayoutAt, and Centre puts the dialog on a monitor. Clicks arrive as command ids in
 * OnCommand, which routes item ids to Toggle, unit ids to ChooseUnit, and the rest to the skinned
 * dialog. ticked_ and unit_ hold the state the buttons show; Toggle and ChooseUnit change it,
 * repaint the buttons and post WM_APP_SETTING_CHANGED to target_, or to the parent when target_ is
 * unset or destroyed.
 */
#include "settings/settings_dlg.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "appcore/viewer_version.h"
#include "platform/qt/app_message_event.h"
#include "skin/skin_check_button.h"
#include "skin/skin_resources.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// The UI text table yields a std::string, which fromStdString reads as UTF-8.
QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

// SettingsRect keeps right and bottom edges while QRect wants a size, so width and height are the
// edge differences; for example {10, 30, 444, 190} becomes QRect(10, 30, 434, 160).
QRect ToQRect(const SettingsRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    // The top margin leaves room above the border for the title, which sits in that margin 10
    // pixels from the frame's left edge.
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { color: #ffffff; border: 1px solid #4a5059; border-radius: 3px;"
        " margin-top: 0.7em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 10px; padding: 0 4px; }"));
    return group;
}

}  // namespace

CSettingsDlg::CSettingsDlg(QWidget* parent) : CSkinDialog(parent) {
    setObjectName(QStringLiteral("settings dialog"));
    setModal(false);
    setWindowTitle(Ui(UiTextId::kSettingsTitle));
    // The frames first, so that the controls inside them lie above them.
    detectorGroup_ = MakeGroup(this, Ui(UiTextId::kEventsShown));
    unitGroup_ = MakeGroup(this, Ui(UiTextId::kSpeedUnitGroup));
    versionGroup_ = MakeGroup(this, Ui(UiTextId::kAbout));
    // Each check button gets command id kSettingsItemFirst + k, which OnCommand maps back to item
    // k; it is created with an empty rectangle that ApplyScale replaces, and its first tick comes
    // from ticked_, where both items start ticked.
    for (int k = 0; k < kSettingsItemCount; ++k) {
        auto* button = new CSkinCheckButton(this);
        button->Create(QRect(), kSettingsItemFirst + k);
        button->setText(Ui(SettingsItemText(k)));
        button->SetCheck(ticked_[static_cast<size_t>(k)]);
        connect(button, &CSkinButton::command, this, [this](int id) { OnCommand(id); });
        items_[static_cast<size_t>(k)] = button;
    }
    // Unit buttons take ids from kSettingsUnitFirst; each label is converted with its explicit
    // length because a string_view need not end in a null.
    for (int k = 0; k < kSettingsUnitCount; ++k) {
        auto* button = new CSkinCheckButton(this);
        button->Create(QRect(), kSettingsUnitFirst + k);
        const std::string_view label = SpeedUnitLabel(SettingsUnitOf(k));
        button->setText(QString::fromUtf8(label.data(), static_cast<int>(label.size())));
        connect(button, &CSkinButton::command, this, [this](int id) { OnCommand(id); });
        units_[static_cast<size_t>(k)] = button;
    }
    // ShowUnit dereferences every units_ entry, so it may run only after the loop above has filled
    // them all.
    ShowUnit();
    version_ = new QLabel(this);
    version_->setObjectName(QString::number(kSettingsVersionTextId));
    version_->setTextFormat(Qt::PlainText);
    version_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    version_->setText(QString::fromStdString(SettingsVersionText(kViewerVersion, BuildDate())));
    QPalette pal = version_->palette();
    pal.setColor(QPalette::WindowText, SkinColors::kText);
    version_->setPalette(pal);
    CreateCloseButton(kSettingsCloseCommand);
    // ApplyScale sets the geometry of version_ and relayouts the close button, so it must follow
    // their creation; Centre then sizes and places the finished dialog.
    ApplyScale();
    Centre();
}

// Lays every control out from SettingsLayoutAt at the current UI scale and reloads the check and
// option marks at that scale, so it can run again whenever the scale changes.
void CSettingsDlg::ApplyScale() {
    const double s = UiScale();
    const SettingsLayout layout = SettingsLayoutAt(s);
    const QFont font = UiFont(kFontF10);
    setFont(font);
    setFixedSize(layout.width, layout.height);
    detectorGroup_->setGeometry(ToQRect(layout.detectorGroup));
    versionGroup_->setGeometry(ToQRect(layout.versionGroup));
    for (int k = 0; k < kSettingsItemCount; ++k) {
        CSkinCheckButton* button = items_[static_cast<size_t>(k)];
        button->setGeometry(ToQRect(layout.items[k]));
        button->SetImage(IDB_CHECK_MARK, s);
        button->setFont(font);
        button->update();
    }
    unitGroup_->setGeometry(ToQRect(layout.unitGroup));
    for (int k = 0; k < kSettingsUnitCount; ++k) {
        CSkinCheckButton* button = units_[static_cast<size_t>(k)];
        button->setGeometry(ToQRect(layout.units[k]));
        button->SetImage(IDB_OPTION_MARK, s);
        button->setFont(font);
        button->update();
    }
    version_->setGeometry(ToQRect(layout.versionText));
    for (QWidget* child : {static_cast<QWidget*>(detectorGroup_), static_cast<QWidget*>(unitGroup_),
                           static_cast<QWidget*>(versionGroup_), static_cast<QWidget*>(version_)})
        child->setFont(font);
    Relayout();  // the close button
}

// setFixedSize repeats ApplyScale's so that width() and height() match the layout even when Centre
// runs alone. The monitor is the one under the owner frame's top-left corner, else the owner's own
// screen, else the primary screen; with none the dialog stays put. Example: a 460 by 405 dialog on
// a 1920 by 1080 monitor at the origin, whose centre is (959, 539), moves to (729, 337).
void CSettingsDlg::Centre() {
    const SettingsLayout layout = SettingsLayoutAt(UiScale());
    setFixedSize(layout.width, layout.height);
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? QGuiApplication::screenAt(owner->frameGeometry().topLeft()) : nullptr;
    if (!screen && owner) screen = owner->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect monitor = screen->geometry();
    move(monitor.center() - QPoint(width() / 2, height() / 2));
}

bool CSettingsDlg::Ticked(int item) const {
    // An index outside the items reads as unticked instead of reaching past ticked_.
    return item >= 0 && item < kSettingsItemCount && ticked_[static_cast<size_t>(item)];
}

CSkinCheckButton* CSettingsDlg::ItemButton(int item) const {
    // Out-of-range indexes give nullptr, so callers must check the result.
    return item >= 0 && item < kSettingsItemCount ? items_[static_cast<size_t>(item)] : nullptr;
}

CSkinCheckButton* CSettingsDlg::UnitButton(int k) const {
    return k >= 0 && k < kSettingsUnitCount ? units_[static_cast<size_t>(k)] : nullptr;
}

void CSettingsDlg::SetUnit(SpeedUnit unit) {
    unit_ = unit;
    ShowUnit();
}

// Checks exactly the option button whose unit equals unit_ and clears the other, then repaints
// both.
void CSettingsDlg::ShowUnit() {
    for (int k = 0; k < kSettingsUnitCount; ++k) {
        units_[static_cast<size_t>(k)]->SetCheck(SettingsUnitOf(k) == unit_);
        units_[static_cast<size_t>(k)]->update();
    }
}

void CSettingsDlg::ChooseUnit(int k) {
    const SpeedUnit unit = SettingsUnitOf(k);
    // A click on the unit already chosen keeps it chosen and changes nothing.
    const bool changed = unit != unit_;
    // SetUnit runs before the early return, so every click sets both option buttons from unit_
    // again, even when the unit is unchanged.
    SetUnit(unit);
    if (!changed) return;
    // A QPointer reads as null once its object is destroyed, so a vanished target falls back to
    // the parent; with neither, nothing is posted. Choosing mph posts (kSettingsSpeedUnitItem, 1),
    // that is (2, 1).
    QObject* target = target_ ? target_.data() : parentWidget();
    if (target)
        PostAppMessage(target, WM_APP_SETTING_CHANGED, kSettingsSpeedUnitItem,
                       SettingsUnitButton(unit));
}

void CSettingsDlg::OnCommand(int id) {
    // Item ids run up to kSettingsItemLast, past the two existing items; such an id still reaches
    // Toggle, which ignores it. Unit ids are bounded by the unit count, and any other id, such as
    // the close command, goes to the base class.
    if (id >= kSettingsItemFirst && id <= kSettingsItemLast) {
        Toggle(id - kSettingsItemFirst);
        return;
    }
    if (id >= kSettingsUnitFirst && id < kSettingsUnitFirst + kSettingsUnitCount) {
        ChooseUnit(id - kSettingsUnitFirst);
        return;
    }
    CSkinDialog::OnCommand(id);  // the close button hides the dialog
}

void CSettingsDlg::Toggle(int item) {
    if (item < 0 || item >= kSettingsItemCount) return;  // no such check button
    // Through this reference the stored tick, the button's check and the posted value always
    // agree; unticking item 1, for example, posts (1, 0).
    bool& ticked = ticked_[static_cast<size_t>(item)];
    ticked = !ticked;
    items_[static_cast<size_t>(item)]->SetCheck(ticked);
    items_[static_cast<size_t>(item)]->update();
    QObject* target = target_ ? target_.data() : parentWidget();
    if (target)
        PostAppMessage(target, WM_APP_SETTING_CHANGED, static_cast<uintptr_t>(item),
                       ticked ? 1 : 0);
}

}  // namespace quorva
