/*
 * A two-column tree view that shows a vector of RecordingEntry as flat top-level items and paints
 * each row itself: background by impact and current state, a frame, and the elided name. rows_ is
 * the source of truth: SetRows and SortByColumn rebuild the items from it, so an item's index
 * equals its index in rows_. The quiet_ flag stops rowSelected while the control changes the
 * selection itself. Selection, header clicks and context menus leave through signals. Hovering can
 * move a preview popup beside a row and post that row's number to previewTarget_.
 */
#include "browser/file_list_ctrl.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "browser/file_list_header_ctrl.h"
#include "browser/file_list_rules.h"
#include "browser/row_height_delegate.h"
#include "platform/qt/app_message_event.h"
#include "recordings/recording_name.h"
#include "skin/ui_fonts.h"

namespace quorva {

namespace {
QColor ToQColor(RgbColour c) {
    return QColor(c.red, c.green, c.blue);
}
}  // namespace

// The header sections are fixed and sized only by FitColumns: the trigger column gets what its
// title needs, and the first column takes the rest of the viewport.
CFileListCtrl::CFileListCtrl(QWidget* parent) : QTreeWidget(parent) {
    header_ = new CFileListHeaderCtrl(this);
    setHeader(header_);
    setColumnCount(2);
    setHeaderLabels({QString::fromStdString(UiText(UiTextId::kFileNumber)),
                     QString::fromStdString(UiText(UiTextId::kTrigger))});
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Fixed);
    setSortingEnabled(false);             // the rows are sorted here, not by the view
    header_->setSectionsClickable(true);  // which the line above turned off
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, ToQColor(kRowText));
    setPalette(pal);
    // The delegate gives every row the one height that ApplyScale passes it from RowHeight.
    // setUniformRowHeights lets the view rely on that height.
    setItemDelegate(new RowHeightDelegate(this));
    ApplyScale();
    // Changes arriving here are reported unless quiet_ is set; see OnSelectionChanged.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    connect(header_, &QHeaderView::sectionClicked, this,
            [this](int column) { emit headerClicked(column); });
}

// The cast relies on the delegate installed in the constructor still being the item delegate.
// scheduleDelayedItemsLayout makes the view take up the new row height before FitColumns and the
// repaint.
void CFileListCtrl::ApplyScale() {
    scale_ = UiScale();
    setFont(UiFont(kFontF10));
    header_->ApplyScale();
    static_cast<RowHeightDelegate*>(itemDelegate())->SetHeight(RowHeight());
    scheduleDelayedItemsLayout();
    FitColumns();
    viewport()->update();
}

int CFileListCtrl::RowHeight() const {
    return Scaled(20, scale_);
}

// The width is the header title's width plus a scaled 10-pixel margin, but never below a scaled 50
// pixels. For example, a 70-pixel title with a 10-pixel margin gives 80.
int CFileListCtrl::TriggerColumnWidth() const {
    const QString title = QString::fromStdString(UiText(UiTextId::kTrigger));
    const int needed = header_->fontMetrics().horizontalAdvance(title) + Scaled(10, scale_);
    return std::max(Scaled(50, scale_), needed);
}

// std::max keeps the first column at least one pixel wide when the viewport is narrower than the
// trigger column.
void CFileListCtrl::FitColumns() {
    const int second = TriggerColumnWidth();
    header_->resizeSection(1, second);
    header_->resizeSection(0, std::max(1, viewport()->width() - second - 1));
}

void CFileListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // The event is the viewport's: its position is in viewport coordinates.
    const QModelIndex index = indexAt(event->pos());
    // A click below the last row reports -1, so the receiver can offer a menu that has no row.
    emit contextMenuRequested(index.isValid() ? index.row() : -1, event->globalPos());
    event->accept();
}

void CFileListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    FitColumns();
}

// Every event still goes on to QTreeWidget afterwards, so the default selection, scrolling and
// painting are kept.
bool CFileListCtrl::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            // The viewport narrows when the scroll bar comes: the first column follows.
            FitColumns();
            break;
        case QEvent::MouseMove:
            // Move events without a pressed button only come while SetPreviewEnabled has turned on
            // mouse tracking.
            if (previewEnabled_) OnHover(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::Leave:
        // A press, a double click, a wheel turn or leaving the list hides the popup, since any of
        // these can change or move the row under the mouse.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            EndPreview();
            break;
        default:
            break;
    }
    return QTreeWidget::viewportEvent(event);
}

void CFileListCtrl::SetPreviewEnabled(bool on) {
    previewEnabled_ = on;
    viewport()->setMouseTracking(on);
    if (!on) EndPreview();
}

// Resetting previewRow_ to -1 makes the next hover, even over the same row, place and show the
// popup again.
void CFileListCtrl::EndPreview() {
    previewRow_ = -1;
    if (previewPopup_) previewPopup_->hide();
}

// Only a valid top-level row inside the viewport is previewed. Further moves within the same row
// return early, so the popup is placed and the row posted once per row entered. Without a popup,
// previewRow_ still tracks the row.
void CFileListCtrl::OnHover(const QPoint& point) {
    const QModelIndex index = indexAt(point);
    const int row = index.isValid() && !index.parent().isValid() ? index.row() : -1;
    if (row < 0 || row >= RowCount() || !viewport()->rect().contains(point)) {
        EndPreview();
        return;
    }
    if (row == previewRow_) return;
    previewRow_ = row;
    if (!previewPopup_) return;
    const QRect itemRect = visualRect(index);
    // Both rects go to screen coordinates because PreviewPopupRect works in screen pixels. The row
    // rect is given the viewport's full width.
    const QPoint listTopLeft = viewport()->mapToGlobal(QPoint(0, 0));
    const QPoint rowTopLeft = viewport()->mapToGlobal(itemRect.topLeft());
    const BoxRect place = PreviewPopupRect(
        BoxRect{listTopLeft.x(), listTopLeft.y(), viewport()->width(), viewport()->height()},
        BoxRect{rowTopLeft.x(), rowTopLeft.y(), viewport()->width(), itemRect.height()},
        previewPopup_->width(), previewPopup_->height());
    previewPopup_->move(place.x, place.y);
    previewPopup_->raise();
    // The target is told the row index through WM_APP_PREVIEW_ITEM before the popup is shown.
    if (previewTarget_)
        PostAppMessage(previewTarget_, WM_APP_PREVIEW_ITEM, static_cast<uintptr_t>(row));
    previewPopup_->show();
}

// clear() and the insertion run with quiet_ set, so the selection changes they cause emit no
// rowSelected.
void CFileListCtrl::InsertRows() {
    quiet_ = true;
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows_.size()));
    for (const RecordingEntry& e : rows_) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, QString::fromStdString(ListDisplayName(e.path)));
        items.push_back(item);
    }
    addTopLevelItems(items);
    quiet_ = false;
    FitColumns();
    viewport()->update();
}

void CFileListCtrl::SetRows(std::vector<RecordingEntry> rows) {
    EndPreview();  // the row under the mouse may hold another recording now
    rows_ = std::move(rows);
    // Indices into the old rows mean nothing for the new ones, so the highlight is dropped.
    currentRow_ = -1;
    InsertRows();
}

void CFileListCtrl::ClearRows() {
    SetRows({});
}

// Any row out of range, negative ones included, clears the highlight to -1.
void CFileListCtrl::SetCurrentRow(int row) {
    currentRow_ = row >= 0 && row < RowCount() ? row : -1;
    viewport()->update();
}

// Selects with quiet_ set and then emits rowSelected once itself, so a selection made here is
// reported exactly once. Returns false when no item exists, as for -1 or RowCount().
bool CFileListCtrl::SelectRow(int row) {
    QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (!item) return false;
    quiet_ = true;
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
    quiet_ = false;
    scrollToItem(item);
    emit rowSelected(row);
    return true;
}

// Clears with quiet_ set, so no rowSelected is emitted.
void CFileListCtrl::ClearRowSelection() {
    quiet_ = true;
    clearSelection();
    quiet_ = false;
}

// With SingleSelection, at most one item is selected; -1 when none is.
int CFileListCtrl::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void CFileListCtrl::OnSelectionChanged() {
    if (quiet_) return;
    const int row = SelectedRow();
    if (row >= 0) emit rowSelected(row);
}

// The highlight is restored by position, not by recording; InsertRows has also dropped the view's
// selection.
void CFileListCtrl::SortByColumn(int column) {
    sortColumn_ = column;
    EndPreview();
    const int current = currentRow_;
    SortRowsByColumn(rows_, column);
    InsertRows();
    currentRow_ = current < RowCount() ? current : -1;
}

// The whole row is painted here rather than per column: the rect spans the full viewport width, so
// a row shows as one cell. Child items and rows outside rows_ paint nothing.
void CFileListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int row = index.row();
    if (index.parent().isValid() || row < 0 || row >= RowCount()) return;
    const RecordingEntry& entry = rows_[static_cast<size_t>(row)];
    const QRect rect(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool impact = IsImpactEntry(entry);
    painter->save();
    painter->fillRect(rect, ToQColor(RowBackground(impact, row == currentRow_)));
    painter->setPen(ToQColor(kRowFrame));
    painter->setBrush(Qt::NoBrush);
    // Enlarged by one pixel to the right and bottom: neighbouring rows share a frame line.
    painter->drawRect(QRect(rect.left(), rect.top(), rect.width(), rect.height()));
    // The name gets a scaled 4-pixel margin on each side and is cut with an ellipsis at the right
    // when it is too wide.
    const int margin = Scaled(4, scale_);
    const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
    painter->setFont(font());
    painter->setPen(ToQColor(kRowText));
    const QString text = painter->fontMetrics().elidedText(
        QString::fromStdString(ListDisplayName(entry.path)), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace quorva
