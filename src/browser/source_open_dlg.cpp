/*
 * Builds and runs the source dialog. It has three check-style rows (card, folder, file), the
 * control beside each row, and OK. Each widget event is handed to the SourceSelection member,
 * which holds the state and the rules. Refresh then copies that state back into the edits, the row
 * checks and OK's enabled state. Build hands the drive list to the selection before Load restores
 * the stored paths and row. Confirm writes the choice to the settings and ends the dialog with the
 * OK id.
 */
#include "browser/source_open_dlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "browser/browser_ids.h"
#include "skin/msg_dlg.h"
#include "skin/shell_files.h"
#include "skin/skin_check_button.h"
#include "skin/skin_resources.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// kRowIds and kRowTexts run in parallel: index i is the i-th button in rows_, from top to bottom,
// and RowButton and Refresh map ids to buttons through this order.
constexpr int kRowIds[3] = {kSourceRowDrive, kSourceRowFolder, kSourceRowFile};
constexpr UiTextId kRowTexts[3] = {UiTextId::kSourceSdCard, UiTextId::kSourceFolder,
                                   UiTextId::kSourceFile};

QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

// Used when SetFileDialog set no replacement. A cancelled dialog returns an empty string, which
// ChooseFile treats as no change.
QString RunFileDialog(QWidget* owner, const QString& start, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, QString(), start, filter);
}

}  // namespace

// The machine may have no removable drive; the list is then empty, DriveIndex stays -1 and OK
// stays disabled on the card row.
CSourceOpenDlg::CSourceOpenDlg(QWidget* parent) : CSkinDialog(parent) {
    Build(RemovableDrives().roots);
}

CSourceOpenDlg::CSourceOpenDlg(QWidget* parent, std::vector<std::string> drives)
    : CSkinDialog(parent) {
    Build(std::move(drives));
}

// Uses Qt filter syntax: entries are separated by ";;", each entry is a label followed by its
// patterns in parentheses, and the first entry is the default.
QString CSourceOpenDlg::MovieFileFilter() {
    return QStringLiteral("%1(*.mov);;%2(*.*)")
        .arg(Ui(UiTextId::kMovieFiles), Ui(UiTextId::kAllFiles));
}

void CSourceOpenDlg::Build(std::vector<std::string> drives) {
    setWindowTitle(Ui(UiTextId::kSourceTitle));
    const QFont font = UiFont(kFontF10);
    for (int i = 0; i < 3; ++i) {
        auto* row = new CSkinCheckButton(this);
        row->Create(QRect(), kRowIds[i]);
        row->setText(Ui(kRowTexts[i]));
        row->setFont(font);
        row->SetImage(IDB_OPTION_MARK);
        // Each row reports the id it was created with, so one handler serves all three rows.
        connect(row, &CSkinButton::command, this, [this](int id) { SelectRow(id); });
        rows_[i] = row;
    }
    driveList_ = new QComboBox(this);
    driveList_->setObjectName(QStringLiteral("driveList"));
    StyleSkinComboBox(driveList_);
    folderEdit_ = new QLineEdit(this);
    fileEdit_ = new QLineEdit(this);
    // The paths change only through the "..." buttons, so the edits are read-only and take no
    // focus.
    for (QLineEdit* edit : {folderEdit_, fileEdit_}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        StyleSkinLineEdit(edit);
    }
    folderButton_ = new QPushButton(QStringLiteral("..."), this);
    fileButton_ = new QPushButton(QStringLiteral("..."), this);
    ok_ = new QPushButton(Ui(UiTextId::kOk), this);
    for (QPushButton* button : {folderButton_, fileButton_, ok_})
        StyleSkinPushButton(button);
    for (QWidget* child : std::initializer_list<QWidget*>{driveList_, folderEdit_, fileEdit_,
                                                          folderButton_, fileButton_, ok_})
        child->setFont(font);
    connect(folderButton_, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(fileButton_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
    // activated is emitted only for a choice the user makes, so filling the list in code never
    // switches to the card row.
    connect(driveList_, &QComboBox::activated, this, [this](int index) { ChooseDrive(index); });

    // SetDrives selects the last drive (index size - 1, or -1 when there is none). The combo box
    // is set to that index with its signals blocked, so no handler runs during setup.
    selection_.SetDrives(drives);
    driveList_->blockSignals(true);
    for (const std::string& drive : drives)
        driveList_->addItem(QString::fromStdString(drive));
    driveList_->setCurrentIndex(selection_.DriveIndex());
    driveList_->blockSignals(false);
    // Restores the stored folder, file, drive text and row; Refresh at the end of Build shows
    // them.
    selection_.Load();

    LayOutControls();
    // The caption's close button reports kSourceCancel, which OnCommand passes to the base dialog.
    CreateCloseButton(browser_ids::kSourceCancel);
    Refresh();
}

void CSourceOpenDlg::LayOutControls() {
    const double s = UiScale();
    // R converts a rectangle given in design units at scale 1 into the current UI scale, so every
    // control keeps its proportions.
    auto R = [s](int x, int y, int w, int h) {
        return QRect(Scaled(x, s), Scaled(y, s), Scaled(w, s), Scaled(h, s));
    };
    setFixedSize(Scaled(540, s), Scaled(250, s));
    // The row buttons draw their label from their top and their mark 4 s below it: 3 s lower
    // than the edits, label and mark sit on the middle line of the edit beside them.
    const QPoint down(0, Scaled(3, s));
    rows_[0]->setGeometry(R(30, 50, 120, 26).translated(down));
    driveList_->setGeometry(R(150, 50, 300, 26));
    rows_[1]->setGeometry(R(30, 100, 120, 26).translated(down));
    folderEdit_->setGeometry(R(150, 100, 300, 26));
    folderButton_->setGeometry(R(470, 100, 40, 26));
    rows_[2]->setGeometry(R(30, 150, 120, 26).translated(down));
    fileEdit_->setGeometry(R(150, 150, 300, 26));
    fileButton_->setGeometry(R(470, 150, 40, 26));
    ok_->setGeometry(R(410, 200, 100, 26));
    // Centred on the monitor that holds the owner (or the primary one).
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // move sets the top-left corner, so half of the fixed size is subtracted from the centre
        // of the available area.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void CSourceOpenDlg::Refresh() {
    // A long path shows its end (the folder's or the movie's name); the tooltip holds it all.
    folderEdit_->setText(QString::fromStdString(selection_.FolderPath()));
    folderEdit_->setToolTip(folderEdit_->text());
    fileEdit_->setText(QString::fromStdString(selection_.FilePath()));
    fileEdit_->setToolTip(fileEdit_->text());
    for (int i = 0; i < 3; ++i)
        rows_[i]->SetCheck(kRowIds[i] == selection_.Row());
    ok_->setEnabled(selection_.OkEnabled());
    for (CSkinCheckButton* row : rows_)
        row->update();
}

// Maps a row id (39000 to 39002) to its button; any other id gives nullptr.
CSkinCheckButton* CSourceOpenDlg::RowButton(int row) const {
    for (int i = 0; i < 3; ++i)
        if (kRowIds[i] == row) return rows_[i];
    return nullptr;
}

void CSourceOpenDlg::SelectRow(int row) {
    selection_.SelectRow(row);
    Refresh();
}

void CSourceOpenDlg::ChooseDrive(int index) {
    selection_.ChooseDrive(index);
    Refresh();
}

void CSourceOpenDlg::ChooseFolder() {
    const std::string title = UiText(UiTextId::kChooseMovieFolder);
    // The replacement chooser, when one is set, takes the place of PickFolder; both receive the
    // "SOURCE"/"FOLDER" keys. An empty result is ignored by the selection.
    const std::string folder = folderDialog_
                                   ? PickFolderWith(folderDialog_, this, "SOURCE", "FOLDER", title)
                                   : PickFolder(this, "SOURCE", "FOLDER", title);
    selection_.ChooseFolder(folder);
    Refresh();
}

QString CSourceOpenDlg::FileDialogStart() const {
    const QFileInfo stored(QString::fromStdString(selection_.FilePath()));
    if (!selection_.FilePath().empty() && stored.absoluteDir().exists())
        return stored.absolutePath();
    return QCoreApplication::applicationDirPath();
}

void CSourceOpenDlg::ChooseFile() {
    // Both branches of the conditional yield a temporary std::function, which the const reference
    // keeps alive for the rest of the call.
    const FileDialog& dialog = fileDialog_ ? fileDialog_ : FileDialog(RunFileDialog);
    const QString chosen = dialog(this, FileDialogStart(), MovieFileFilter());
    // Cancel (an empty name) changes nothing. A name the selection refuses is reported and the
    // previous file is kept; Refresh runs in either case.
    if (!chosen.isEmpty() && !selection_.ChooseFile(chosen.toStdString()))
        ShowMessage(this, UiText(UiTextId::kMovieOpenFailed), "ERROR", 0);
    Refresh();
}

void CSourceOpenDlg::Confirm() {
    // Guards against Enter or an OK command arriving while OK is disabled.
    if (!selection_.OkEnabled()) return;
    selection_.Commit();
    // Ends the modal dialog with kSourceOk as its result; the caller then reads Kind() and Path().
    done(browser_ids::kSourceOk);
}

void CSourceOpenDlg::OnEnter() {
    Confirm();
}

void CSourceOpenDlg::OnCommand(int id) {
    // The OK id is handled here; any other id, such as the close button's cancel id, goes to the
    // base dialog.
    if (id == browser_ids::kSourceOk) {
        Confirm();
        return;
    }
    CSkinDialog::OnCommand(id);
}

}  // namespace quorva
