// The logo panel shown in the map's place: the logo picture stretched over the panel, framed,
// either alone or with the notice that the map needs an Internet connection (the picture
// holds the notice's box; its text comes from the UI text table in the chosen language).
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace quorva {

class CResourceImage;

class CLogoDlg : public QWidget {
    Q_OBJECT

  public:
    explicit CLogoDlg(QWidget* parent = nullptr, const CResourceImage* images = nullptr);

    void SetImageSet(const CResourceImage* images);
    // 1: the logo alone; 0: the logo with the no-connection notice.
    void SetLogoOnly(int flag);
    int LogoOnly() const { return logoOnly_; }
    int PictureId() const;
    // The notice's text as it is painted ("" while the logo is shown alone).
    QString NoticeText() const;
    // Where the notice's text goes in a picture of the design size (452 x 392).
    static QRectF NoticeDesignRect() { return QRectF(96, 302, 314, 58); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The notice's text over the picture drawn at picture, factor times its design size.
    void PaintNotice(QPainter& painter, const QRectF& picture, double factor) const;

    const CResourceImage* images_;
    int logoOnly_ = 1;
};

}  // namespace quorva
