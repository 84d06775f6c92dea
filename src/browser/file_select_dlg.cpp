/*
 * Shows a FileSelection's rows as a check-box list and keeps the widgets in step with it. Each
 * user action goes to the selection first; ShowTicks then copies its ticks into the list, and
 * ShowTotal refreshes the total and whether OK is enabled. A switch click rebuilds the whole list
 * through FillList, because the selection refills its rows. Prepare must run before the dialog is
 * shown, since it loads the selection, sets the captions for the mode and clears the last result.
 * OK asks the selection to confirm: an accepted answer closes the dialog with kOk, and a too-big
 * or too-many answer shows a message and keeps the dialog open.
 */
#include "browser/file_select_dlg.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "recordings/recording_name.h"
#include "skin/msg_dlg.h"
#include "skin/skin_check_button.h"
#include "skin/skin_list_ctrl.h"
#include "skin/skin_resources.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {

// Turns the std::string that UiText gives into the QString the widgets take.
QString Ui(UiTextId id) {
    return QString::fromStdString(UiText(id));
}

}  // namespace

CFileSelectDlg::CFileSelectDlg(QWidget* parent) : CSkinDialog(parent) {
    const QFont font = UiFont(kFontF10);
    list_ = new CSkinListCtrl(this);
    list_->setObjectName(QStringLiteral("file selection list"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({Ui(UiTextId::kFileName), Ui(UiTextId::kFileSize)});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    list_->SetStateImages(IDB_CHECK_MARK);
    // Dark like the dialog, so that the skin's check boxes read as they do on its switches.
    list_->setStyleSheet(QStringLiteral(
        "QTreeView { background: #121417; color: #ffffff; border: 1px solid #3a3f46;"
        " selection-background-color: #2463c7; selection-color: #ffffff; outline: 0; }"
        "QHeaderView { background: #2b2f35; }"
        "QHeaderView::section { background: #2b2f35; color: #ffffff; border: none;"
        " border-right: 1px solid #3a3f46; border-bottom: 1px solid #3a3f46; padding: 0 4px; }"));
    // Takes the same steps as ClickRow. Under the join block rule one click can tick or untick
    // other rows, so every row is brought back in line with the selection, not just the clicked
    // one.
    connect(list_, &CSkinListCtrl::checkChanged, this, [this](int row, bool) {
        // The list flipped the box itself; the rules decide what else changes.
        selection_.Click(row);
        ShowTicks();
        ShowTotal();
    });

    showAll_ = new CSkinCheckButton(this);
    showAll_->Create(QRect(), kShowAll);
    showAll_->setText(Ui(UiTextId::kShowAllFiles));
    selectAll_ = new CSkinCheckButton(this);
    selectAll_->Create(QRect(), kSelectAllShown);
    selectAll_->setText(Ui(UiTextId::kSelectAllShown));
    // Both switches report their control id through the command signal, and OnCommand tells them
    // apart by kShowAll and kSelectAllShown.
    for (CSkinCheckButton* button : {showAll_, selectAll_}) {
        button->setFont(font);
        button->SetImage(IDB_CHECK_MARK);
        connect(button, &CSkinButton::command, this, [this](int id) { OnCommand(id); });
    }

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("total size"));
    total_->setFont(font);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ok_ = new QPushButton(this);
    ok_->setFont(font);
    StyleSkinPushButton(ok_);
    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });

    CreateCloseButton(kCancel);
    const double s = UiScale();
    // The size is fixed at 520 x 500 scaled, so at scale 1.5 it is 780 x 750; Relayout then places
    // the children for that size.
    setFixedSize(Scaled(520, s), Scaled(500, s));
    Relayout();
    // Centred on the monitor that holds the owner (or the primary one).
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Moving by the difference of the two centres puts the dialog's centre on the centre of the
    // screen's available area; with no screen the dialog keeps its position.
    if (screen) move(screen->availableGeometry().center() - rect().center());
}

void CFileSelectDlg::Relayout() {
    CSkinDialog::Relayout();
    // Until list_ exists, only the base class's layout is done.
    if (!list_) return;
    const double s = UiScale();
    const int w = width();
    const int h = height();
    // The list is inset 10 on each side and leaves 140 free below it for the switches, the total
    // and OK; at scale 1 it runs from y 30 to 390.
    list_->setGeometry(Scaled(10, s), Scaled(30, s), w - Scaled(20, s), h - Scaled(140, s));
    list_->setColumnWidth(0, Scaled(270, s));
    list_->setColumnWidth(1, Scaled(120, s));
    // The switches under the list, the total and OK at the bottom right.
    showAll_->setGeometry(Scaled(10, s), h - Scaled(100, s), Scaled(300, s), Scaled(20, s));
    selectAll_->setGeometry(Scaled(10, s), h - Scaled(75, s), Scaled(300, s), Scaled(20, s));
    total_->setGeometry(w - Scaled(160, s), h - Scaled(70, s), Scaled(140, s), Scaled(20, s));
    ok_->setGeometry(w - Scaled(130, s), h - Scaled(40, s), Scaled(120, s), Scaled(30, s));
}

bool CFileSelectDlg::Prepare(FileSelectMode mode, const std::vector<RecordingEntry>& group,
                             const std::vector<RecordingEntry>& all) {
    // The result is returned only after the captions and the list are set, so the dialog is filled
    // even when a list was cut at the limit.
    const bool complete = selection_.Prepare(mode, group, all);
    const bool join = mode == FileSelectMode::kJoin;
    setWindowTitle(Ui(join ? UiTextId::kJoinDialogTitle : UiTextId::kDeleteDialogTitle));
    ok_->setText(Ui(join ? UiTextId::kJoinDialogNext : UiTextId::kDeleteDialogTitle));
    showAll_->setVisible(!join);
    // Clears the last OK's entries, so Result() never holds a choice from an earlier run.
    result_.clear();
    FillList();
    return complete;
}

void CFileSelectDlg::FillList() {
    list_->clear();
    const bool join = selection_.Mode() == FileSelectMode::kJoin;
    for (const RecordingEntry& e : selection_.Rows()) {
        const int row =
            list_->AddRow({QString::fromStdString(std::string(FileNameOf(e.path))),
                           QString::fromStdString(FileSelection::SizeText(e.movieSize))});
        // A nonzero joinedMark picks out the recordings of the last successful join; they are
        // coloured only in join mode, in both columns.
        if (join && e.joinedMark != 0) {
            QTreeWidgetItem* item = list_->topLevelItem(row);
            for (int c = 0; c < 2; ++c) {
                item->setForeground(c, JoinedText());
                item->setBackground(c, JoinedBackground());
            }
        }
    }
    // The switch buttons are set from the selection after each refill, so they match it whatever
    // flipped it.
    showAll_->SetCheck(selection_.ShowAll());
    selectAll_->SetCheck(selection_.SelectAllShown());
    ShowTicks();
    ShowTotal();
}

void CFileSelectDlg::ShowTicks() {
    for (int r = 0; r < list_->RowCount(); ++r) {
        const bool ticked = selection_.Ticked(r);
        // Only boxes that differ from the selection are set.
        if (ticked != list_->IsChecked(r)) list_->SetChecked(r, ticked);
    }
    list_->viewport()->update();
}

void CFileSelectDlg::ShowTotal() {
    total_->setText(QString::fromStdString(selection_.TotalText()));
    // OK is enabled only while at least one row is ticked.
    ok_->setEnabled(selection_.OkEnabled());
}

void CFileSelectDlg::ClickRow(int row) {
    selection_.Click(row);
    ShowTicks();
    ShowTotal();
}

void CFileSelectDlg::ClickShowAll() {
    // The selection drops earlier ticks when a switch flips, so the list is rebuilt instead of
    // only re-ticked.
    selection_.SetShowAll(!selection_.ShowAll());
    FillList();
}

void CFileSelectDlg::ClickSelectAllShown() {
    selection_.SetSelectAllShown(!selection_.SelectAllShown());
    FillList();
}

void CFileSelectDlg::Confirm() {
    const FileSelectAnswer answer = selection_.Confirm(&result_);
    if (answer == FileSelectAnswer::kAccept) {
        done(kOk);
        return;
    }
    // Any answer other than kAccept clears result_, so a refused OK leaves no partial result.
    result_.clear();
    // kNothing returns without a message.
    if (answer != FileSelectAnswer::kTooBig && answer != FileSelectAnswer::kTooMany) return;
    const UiTextId text = answer == FileSelectAnswer::kTooBig ? UiTextId::kMovieTooLarge
                                                              : UiTextId::kChooseFewerFiles;
    // A function given to SetMessageFunction takes the place of the skinned message box.
    if (message_)
        message_(this, UiText(text));
    else
        ShowMessage(this, UiText(text), "ERROR", 0);
}

void CFileSelectDlg::OnEnter() {
    // Deleting is never the default action.
    if (selection_.Mode() == FileSelectMode::kJoin) Confirm();
}

// kOk ends in Confirm as the button's clicked signal does; other ids, such as kCancel from the
// close button, go to CSkinDialog.
void CFileSelectDlg::OnCommand(int id) {
    switch (id) {
        case kShowAll:
            ClickShowAll();
            return;
        case kSelectAllShown:
            ClickSelectAllShown();
            return;
        case kOk:
            Confirm();
            return;
        default:
            CSkinDialog::OnCommand(id);
    }
}

}  // namespace quorva
