// CExportDlg: the clip export's dialog, skinned like the other dialogs. It shows the marked
// stretch and asks for the layout (picture-in-picture with its inset corner, side by side,
// one camera alone; the cameras swapped), what is burned in (date and time, speed in km/h or
// mph, G values, position, a caption), the quality (a size/quality choice of x264's CRF and
// its preset), the main camera's sound, and the two outputs: the composed clip and the
// originals copied beside it. Modal: Export (result 1) or Cancel, the caption's close button
// or Escape (result 0).
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "appcore/ui_text.h"
#include "export/export_settings.h"
#include "skin/skin_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorva {

class CSkinCheckButton;

class CExportDlg : public CSkinDialog {
    Q_OBJECT

  public:
    enum ControlId : int {
        kOk = 1,
        kCancel = 2,
        kSwap = 1101,
        kItemTime = 1102,
        kItemSpeed = 1103,
        kItemG = 1104,
        kItemPosition = 1105,
        kSound = 1106,
        kOriginals = 1107,
    };

    explicit CExportDlg(QWidget* parent = nullptr);

    // Fills the controls. stretch: the marked stretch as the dialog shows it; haveSub: the
    // stretch has sub camera movies (else only the main camera's layout can be chosen).
    void Prepare(const ExportSettings& settings, const QString& stretch,
                 const std::string& clipPath, bool originals, bool haveSub);
    ExportSettings Settings() const;
    std::string ClipPath() const;
    bool Originals() const;
    // The user agreed to replace an existing clip (in the save dialog).
    bool ReplaceAgreed() const { return replaceAgreed_; }

    // The save dialog behind Browse (Qt's own unless set): the chosen path, "" when cancelled.
    using SaveAsFunction = std::function<QString(QWidget* owner, const QString& current)>;
    void SetSaveAs(SaveAsFunction saveAs) { saveAs_ = std::move(saveAs); }

    // The CRF of a quality choice (0..3: best, high, balanced, small), and the choice nearest a
    // CRF.
    static int CrfOfChoice(int choice);
    static int ChoiceOfCrf(int crf);

    // Controls, for the tests and the screenshot tour.
    QComboBox* LayoutBox() const { return layout_; }
    QComboBox* CornerBox() const { return corner_; }
    QComboBox* UnitBox() const { return unit_; }
    QComboBox* QualityBox() const { return quality_; }
    QComboBox* PresetBox() const { return preset_; }
    QLineEdit* CaptionEdit() const { return caption_; }
    QLineEdit* ClipEdit() const { return clip_; }
    CSkinCheckButton* Check(int id) const;
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* BrowseButton() const { return browse_; }
    QLabel* StretchText() const { return stretchValue_; }
    QLabel* OriginalsFolderText() const { return originalsPath_; }

    void OnCommand(int id) override;
    void Browse();

  protected:
    void Relayout() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateEnabled();
    QLabel* Label(UiTextId text);

    QLabel* stretchLabel_ = nullptr;
    QLabel* stretchValue_ = nullptr;
    QLabel* layoutLabel_ = nullptr;
    QLabel* cornerLabel_ = nullptr;
    QLabel* burnLabel_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLabel* presetLabel_ = nullptr;
    QLabel* clipLabel_ = nullptr;
    QComboBox* layout_ = nullptr;
    QComboBox* corner_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* quality_ = nullptr;
    QComboBox* preset_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QLineEdit* clip_ = nullptr;
    CSkinCheckButton* swap_ = nullptr;
    CSkinCheckButton* items_[4] = {};
    CSkinCheckButton* sound_ = nullptr;
    CSkinCheckButton* originals_ = nullptr;
    QLabel* originalsPath_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SaveAsFunction saveAs_;
    bool haveSub_ = true;
    bool replaceAgreed_ = false;
};

}  // namespace quorva
