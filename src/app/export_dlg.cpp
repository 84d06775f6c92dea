/*
 * Builds a skinned export dialog with a stretch line, layout, corner and swap choices, burn-in
 * items, speed unit, caption, quality, preset, sound, clip path and an originals option. Prepare
 * loads an ExportSettings into the controls, and Settings, ClipPath and Originals read them back;
 * quality is shown as four choices mapped to CRF values. UpdateEnabled runs after every relevant
 * change to keep the corner, swap, layout and start button in step, and Relayout places all
 * controls on fixed scaled rows. Check buttons report to OnCommand, which toggles them; Start
 * closes with 1 only when a clip path is set, while Cancel, the close button and Escape close with
 * 0.
 */
#include "app/export_dlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "export/export_report.h"
#include "skin/skin_check_button.h"
#include "skin/skin_resources.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

// These are the CRF values for the quality entries, best first. A lower CRF gives higher quality
// and larger files, and the order must match the quality combo's entries.
constexpr int kQualityCrf[] = {17, 20, 23, 26};
// The burn-in check boxes use this order, and their ids run from kItemTime upward in the same
// order.
constexpr UiTextId kItemTexts[] = {UiTextId::kExportItemTime, UiTextId::kExportItemSpeed,
                                   UiTextId::kExportItemG, UiTextId::kExportItemPosition};

}  // namespace

int CExportDlg::CrfOfChoice(int choice) {
    // An out-of-range choice is clamped to the nearest end. For example, -1 from an empty combo
    // gives 17, and 5 gives 26.
    return kQualityCrf[std::clamp(choice, 0, 3)];
}

int CExportDlg::ChoiceOfCrf(int crf) {
    // The nearest CRF wins, and only a strictly smaller distance replaces the current best. For
    // example, crf 25 is 2 from 23 and 1 from 26, so the choice is 3; crf 0 gives choice 0.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (std::abs(kQualityCrf[i] - crf) < std::abs(kQualityCrf[best] - crf)) best = i;
    return best;
}

QLabel* CExportDlg::Label(UiTextId text) {
    // The label is created as a child of the dialog, and Qt deletes it along with the dialog.
    auto* label = new QLabel(Ui(text), this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

CExportDlg::CExportDlg(QWidget* parent) : CSkinDialog(parent) {
    setWindowTitle(Ui(UiTextId::kExportTitle));
    setObjectName(QStringLiteral("export dialog"));
    stretchLabel_ = Label(UiTextId::kExportStretch);
    stretchValue_ = new QLabel(this);
    stretchValue_->setObjectName(QStringLiteral("export stretch"));
    layoutLabel_ = Label(UiTextId::kExportLayout);
    cornerLabel_ = Label(UiTextId::kExportCorner);
    burnLabel_ = Label(UiTextId::kExportBurnIn);
    unitLabel_ = Label(UiTextId::kExportSpeedUnit);
    captionLabel_ = Label(UiTextId::kExportCaption);
    qualityLabel_ = Label(UiTextId::kExportQuality);
    presetLabel_ = Label(UiTextId::kExportPreset);
    clipLabel_ = Label(UiTextId::kExportClipFile);

    // Entry order matters: Settings casts the layout and corner indices straight to ExportLayout
    // and InsetCorner, so these lists must follow those enums.
    const auto combo = [this](std::initializer_list<QString> entries) {
        auto* box = new QComboBox(this);
        for (const QString& e : entries)
            box->addItem(e);
        StyleSkinComboBox(box);
        return box;
    };
    layout_ = combo({Ui(UiTextId::kExportLayoutPip), Ui(UiTextId::kExportLayoutSide),
                     Ui(UiTextId::kExportLayoutMain), Ui(UiTextId::kExportLayoutSub)});
    corner_ =
        combo({Ui(UiTextId::kExportCornerTopLeft), Ui(UiTextId::kExportCornerTopRight),
               Ui(UiTextId::kExportCornerBottomLeft), Ui(UiTextId::kExportCornerBottomRight)});
    // Index 1 is read as mph in Settings and written for mph in Prepare.
    unit_ = combo({QStringLiteral("km/h"), QStringLiteral("mph")});
    quality_ = combo({Ui(UiTextId::kExportQualityBest), Ui(UiTextId::kExportQualityHigh),
                      Ui(UiTextId::kExportQualityBalanced), Ui(UiTextId::kExportQualitySmall)});
    preset_ = combo({});
    // Presets are matched by text in Prepare, so the display text must be the preset name itself.
    for (const char* p : kPresets)
        preset_->addItem(QString::fromLatin1(p));
    // A layout change re-runs UpdateEnabled, which can force the layout back to main-only when
    // there is no sub camera.
    connect(layout_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });

    caption_ = new QLineEdit(this);
    // This caps typed captions. Prepare and Settings also pass the caption through CleanCaption.
    caption_->setMaxLength(static_cast<int>(kMaxCaptionLength));
    StyleSkinLineEdit(caption_);
    clip_ = new QLineEdit(this);
    StyleSkinLineEdit(clip_);
    connect(clip_, &QLineEdit::textChanged, this, [this] { UpdateEnabled(); });
    // Only user typing emits textEdited, so it withdraws an earlier agreement to replace the file.
    // Paths set by Browse or Prepare through setText do not.
    connect(clip_, &QLineEdit::textEdited, this, [this] { replaceAgreed_ = false; });

    const auto check = [this](int id, UiTextId text) {
        auto* button = new CSkinCheckButton(this);
        // The button is created with an empty rectangle because Relayout gives it its geometry.
        button->Create(QRect(), id);
        button->setText(Ui(text));
        button->SetImage(IDB_CHECK_MARK);
        // Clicks return the button's id to OnCommand, which flips the check itself.
        connect(button, &CSkinButton::command, this, [this](int c) { OnCommand(c); });
        return button;
    };
    swap_ = check(kSwap, UiTextId::kExportSwap);
    // The ids run from kItemTime to kItemTime+3, and Check maps them back to items_.
    for (int k = 0; k < 4; ++k)
        items_[k] = check(kItemTime + k, kItemTexts[k]);
    sound_ = check(kSound, UiTextId::kExportSound);
    originals_ = check(kOriginals, UiTextId::kExportOriginals);
    originalsPath_ = new QLabel(this);
    originalsPath_->setObjectName(QStringLiteral("originals folder"));
    QPalette dim = originalsPath_->palette();
    dim.setColor(QPalette::WindowText, SkinColors::kTextDim);
    originalsPath_->setPalette(dim);

    const auto push = [this](UiTextId text) {
        auto* button = new QPushButton(Ui(text), this);
        StyleSkinPushButton(button);
        return button;
    };
    browse_ = push(UiTextId::kExportBrowse);
    ok_ = push(UiTextId::kExportStart);
    cancel_ = push(UiTextId::kExportCancel);
    ok_->setObjectName(QStringLiteral("export start"));
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OnCommand(kOk); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCommand(kCancel); });

    // The caption close button sends kCancel, so it behaves like the Cancel button.
    CreateCloseButton(kCancel);
    const double s = UiScale();
    setFixedSize(Scaled(600, s), Scaled(500, s));
    // Relayout runs after the fixed size is set because every position depends on width and
    // height.
    Relayout();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The dialog is centred on the parent's screen, or on the primary screen without a parent. It
    // is not moved when neither exists.
    if (screen) move(screen->availableGeometry().center() - rect().center());
}

void CExportDlg::Relayout() {
    CSkinDialog::Relayout();
    // Until ok_ exists, a relayout does nothing, which covers calls that come before the
    // constructor has made the controls.
    if (!ok_) return;
    const double s = UiScale();
    const auto S = [s](int v) { return Scaled(v, s); };
    const QFont font = UiFont(kFontF10);
    for (QWidget* w : findChildren<QWidget*>())
        if (w != CloseButton()) w->setFont(font);
    // Labels run from left to just before field, and controls run from field to right. At scale 1
    // and width 600 this gives left 14, field 150 and right 586, with rows 30 apart and 24 high
    // starting at y 34.
    const int left = S(14), field = S(150), right = width() - S(14);
    const int row = S(30), h = S(24);
    int y = S(34);
    // Each call places a label and its control on the current row, then moves y down one row.
    const auto line = [&](QLabel* label, QWidget* control, int controlWidth) {
        label->setGeometry(left, y, field - left - S(6), h);
        if (control) control->setGeometry(field, y, controlWidth, h);
        y += row;
    };
    line(stretchLabel_, stretchValue_, right - field);
    y += S(6);
    line(layoutLabel_, layout_, S(220));
    cornerLabel_->setGeometry(left, y, field - left - S(6), h);
    corner_->setGeometry(field, y, S(140), h);
    swap_->setGeometry(field + S(156), y, right - field - S(156), h);
    y += row + S(6);
    // The date and time on a line of its own, the other three items under it.
    burnLabel_->setGeometry(left, y, field - left - S(6), h);
    items_[0]->setGeometry(field, y, right - field, h);
    // At scale 1 the three lower items share 436 px, about 145 each, with a 6 px gap.
    const int third = (right - field) / 3;
    for (int k = 1; k < 4; ++k)
        items_[k]->setGeometry(field + (k - 1) * third, y + S(26), third - S(6), h);
    // The cursor moves past both item lines, 26 each, plus a 4 px gap.
    y += S(26) * 2 + S(4);
    line(unitLabel_, unit_, S(100));
    line(captionLabel_, caption_, right - field);
    y += S(6);
    line(qualityLabel_, quality_, S(220));
    line(presetLabel_, preset_, S(140));
    // Sound sits in the control column on a row with no label.
    sound_->setGeometry(field, y, right - field, h);
    y += row + S(6);
    clipLabel_->setGeometry(left, y, field - left - S(6), h);
    clip_->setGeometry(field, y, right - field - S(96), h);
    browse_->setGeometry(right - S(88), y, S(88), h);
    y += row;
    originals_->setGeometry(field, y, right - field, h);
    // The originals path is indented 18 under its check box and placed 22 below it.
    originalsPath_->setGeometry(field + S(18), y + S(22), right - field - S(18), h);
    // Both buttons sit 44 from the bottom edge, with Cancel at the right and Start to its left.
    const int buttonsY = height() - S(44);
    cancel_->setGeometry(right - S(110), buttonsY, S(110), S(30));
    ok_->setGeometry(right - S(230), buttonsY, S(110), S(30));
}

void CExportDlg::Prepare(const ExportSettings& s, const QString& stretch,
                         const std::string& clipPath, bool originals, bool haveSub) {
    haveSub_ = haveSub;
    stretchValue_->setText(stretch);
    // Without a sub camera, the saved layout is replaced by main-only.
    layout_->setCurrentIndex(haveSub ? static_cast<int>(s.layout)
                                     : static_cast<int>(ExportLayout::kMainOnly));
    corner_->setCurrentIndex(static_cast<int>(s.corner));
    swap_->SetCheck(s.swap);
    const bool on[4] = {s.overlay.time, s.overlay.speed, s.overlay.g, s.overlay.position};
    for (int k = 0; k < 4; ++k)
        items_[k]->SetCheck(on[k]);
    unit_->setCurrentIndex(s.speedUnit == SpeedUnit::kMph ? 1 : 0);
    caption_->setText(QString::fromStdString(CleanCaption(s.caption)));
    // The stored CRF is shown as the nearest of the four quality choices.
    quality_->setCurrentIndex(ChoiceOfCrf(s.crf));
    const int preset = preset_->findText(QString::fromStdString(s.preset));
    // An unknown saved preset falls back to kDefaultPreset.
    preset_->setCurrentIndex(preset >= 0 ? preset : preset_->findText(kDefaultPreset));
    sound_->SetCheck(s.sound);
    clip_->setText(QString::fromStdString(clipPath));
    originals_->SetCheck(originals);
    // Each Prepare requires a fresh agreement before an existing clip is replaced.
    replaceAgreed_ = false;
    // UpdateEnabled runs after all values are set, so the corner, swap and Start states match
    // them.
    UpdateEnabled();
}

ExportSettings CExportDlg::Settings() const {
    ExportSettings s;
    // The clamp keeps the cast inside the enum's four values, so an empty selection of -1 reads as
    // the first.
    s.layout = static_cast<ExportLayout>(std::clamp(layout_->currentIndex(), 0, 3));
    s.corner = static_cast<InsetCorner>(std::clamp(corner_->currentIndex(), 0, 3));
    s.swap = swap_->GetCheck();
    s.overlay = OverlayItems{items_[0]->GetCheck(), items_[1]->GetCheck(), items_[2]->GetCheck(),
                             items_[3]->GetCheck()};
    s.speedUnit = unit_->currentIndex() == 1 ? SpeedUnit::kMph : SpeedUnit::kKmh;
    s.caption = CleanCaption(caption_->text().toStdString());
    s.crf = CrfOfChoice(quality_->currentIndex());
    s.preset = preset_->currentText().toStdString();
    s.sound = sound_->GetCheck();
    return s;
}

std::string CExportDlg::ClipPath() const {
    // The path is trimmed both here and in UpdateEnabled, so a path made only of blanks counts as
    // empty in both places.
    return clip_->text().trimmed().toStdString();
}

bool CExportDlg::Originals() const {
    return originals_->GetCheck();
}

CSkinCheckButton* CExportDlg::Check(int id) const {
    switch (id) {
        case kSwap:
            return swap_;
        case kSound:
            return sound_;
        case kOriginals:
            return originals_;
        default:
            // Ids from kItemTime to kItemPosition index items_ from 0. Any other id returns null,
            // which sends it on to the base dialog in OnCommand.
            return id >= kItemTime && id <= kItemPosition ? items_[id - kItemTime] : nullptr;
    }
}

void CExportDlg::UpdateEnabled() {
    if (!ok_ || !originalsPath_) return;  // while the controls are made
    // Without sub camera movies only the main camera can be shown.
    const bool pip = layout_->currentIndex() == static_cast<int>(ExportLayout::kPictureInPicture);
    const bool two = pip || layout_->currentIndex() == static_cast<int>(ExportLayout::kSideBySide);
    corner_->setEnabled(pip);
    cornerLabel_->setEnabled(pip);
    swap_->setEnabled(two);
    // Setting the index emits currentIndexChanged and re-enters UpdateEnabled. That second run
    // already finds main-only and goes no further.
    if (!haveSub_ && layout_->currentIndex() != static_cast<int>(ExportLayout::kMainOnly))
        layout_->setCurrentIndex(static_cast<int>(ExportLayout::kMainOnly));
    layout_->setEnabled(haveSub_);
    // Start is only enabled with a non-blank path, which matches the check in OnCommand.
    ok_->setEnabled(!clip_->text().trimmed().isEmpty());
    // Where the originals go: beside the clip.
    const std::string clip = ClipPath();
    // The originals path is shown only when originals is ticked and a path exists. Its text is
    // updated even while it is hidden.
    originalsPath_->setVisible(originals_->GetCheck() && !clip.empty());
    originalsPath_->setText(QStringLiteral("\u2192 ") +
                            QString::fromStdString(DefaultOriginalsPath(clip)));
}

void CExportDlg::Browse() {
    const QString current = clip_->text().trimmed();
    QString chosen;
    if (saveAs_) {
        // A save-as function set on the dialog takes the place of Qt's file dialog and is called
        // with the current path.
        chosen = saveAs_(this, current);
    } else {
        chosen = QFileDialog::getSaveFileName(this, Ui(UiTextId::kExportSaveAs), current,
                                              QStringLiteral("MP4 (*.mp4)"));
    }
    if (chosen.isEmpty()) return;
    // Any case of ".mp4" is accepted, and otherwise the extension is added; for example, "clip"
    // becomes "clip.mp4".
    if (!chosen.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".mp4");
    clip_->setText(chosen);
    // Qt's save dialog asked before an existing file was chosen.
    replaceAgreed_ = true;
    UpdateEnabled();
}

void CExportDlg::OnCommand(int id) {
    switch (id) {
        case kOk:
            // Start without a path does nothing and leaves the dialog open.
            if (!ClipPath().empty()) done(1);
            return;
        case kCancel:
            done(0);
            return;
        default:
            // Check buttons are toggled here rather than by themselves, then the dependent
            // controls are refreshed.
            if (CSkinCheckButton* b = Check(id)) {
                b->SetCheck(!b->GetCheck());
                UpdateEnabled();
                return;
            }
            CSkinDialog::OnCommand(id);
    }
}

bool CExportDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in widgets of this dialog's own window are handled here.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape cancels; the text fields and lists take their own keys.
        if (key->key() == Qt::Key_Escape) {
            OnCommand(kCancel);
            return true;
        }
        QWidget* w = static_cast<QWidget*>(watched);
        // Keys other than Escape in line edits and combo boxes go straight to QDialog's filter,
        // bypassing CSkinDialog's.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            return QDialog::eventFilter(watched, event);
    }
    return CSkinDialog::eventFilter(watched, event);
}

}  // namespace quorva
