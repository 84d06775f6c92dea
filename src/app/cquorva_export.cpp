// The main window's part of the clip export: the in and out marks at the frame on screen
// (keys I and O, the movie menu), the marked stretch on the position slider, and the export
// button's state.
#include "app/cquorva_dlg.h"
#include "app/export_dlg.h"
#include "app/movie_static.h"
#include "browser/filer_container_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_slider.h"

namespace quorva {

std::vector<std::string> CquorvaDlg::RowPaths() {
    std::vector<std::string> rows;
    if (!browser_) return rows;
    const auto lock = LockCatalogue();
    for (const RecordingEntry& e : browser_->Catalogue().Catalogue())
        rows.push_back(e.path);
    return rows;
}

std::string CquorvaDlg::CurrentRecordingPath() {
    if (!road_) return "";
    const int index = road_->CurrentIndex();
    const std::vector<std::string> rows = RowPaths();
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index)]
                                                               : "";
}

void CquorvaDlg::SetMark(bool in) {
    // Only a recording that has started shows a frame that can be marked.
    if (!road_ || !road_->Started() || !controlsEnabled_) return;
    const std::string path = CurrentRecordingPath();
    if (path.empty()) return;
    // The frame on screen: the last picture the main movie view showed.
    int64_t frame = road_->ShownPosition();
    if (movie_[0]) {
        if (const FramePtr shown = movie_[0]->LastPicture()) frame = shown->position;
    }
    const std::vector<std::string> rows = RowPaths();
    if (in)
        marks_.SetIn(rows, path, frame);
    else
        marks_.SetOut(rows, path, frame);
    UpdateMarkedSpan();
    UpdateButtons();
}

void CquorvaDlg::ClearMarks() {
    marks_.Clear();
    UpdateMarkedSpan();
}

void CquorvaDlg::UpdateMarkedSpan() {
    if (!seek_) return;
    const std::string path = CurrentRecordingPath();
    const std::optional<MarkedSpan> span =
        path.empty() ? std::nullopt
                     : marks_.SpanIn(RowPaths(), path, static_cast<int64_t>(seek_->RangeMax()));
    if (!span) {
        seek_->SetMarkedSpan(0, -1, false, false);
        return;
    }
    seek_->SetMarkedSpan(static_cast<int>(span->first), static_cast<int>(span->last), span->inMark,
                         span->outMark);
}

bool CquorvaDlg::ExportClipAllowed() {
    return marks_.Ready(RowPaths()) && tasks_.HasTaskFor(ID_EXPORT_CLIP);
}

int CquorvaDlg::RunExportDialog(CExportDlg& dialog) {
    if (options_.runExportDialog) return options_.runExportDialog(dialog);
    return dialog.exec();
}

}  // namespace quorva
