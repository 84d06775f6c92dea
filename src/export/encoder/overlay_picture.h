// The clip's overlay: the info panel's texts of a frame (date and time with the UTC offset,
// speed, G values, position, caption) drawn with the viewer's own fonts by Qt's painter into
// a picture that is redrawn only when a text changes, and that picture laid over each 4:2:0
// frame (converted to the frame's colours once per redraw).
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_layout.h"
#include "export/overlay_data.h"

struct AVFrame;

namespace quorva {

class OverlayPicture {
  public:
    // The boxes are laid out once for the clip's size and the items shown; the caption is
    // the settings' (cleaned).
    OverlayPicture(const ClipGeometry& geometry, const OverlayItems& items,
                   const std::string& caption);

    // Draws the fields whose texts differ from the ones drawn last (all of them the first
    // time); answers the part of the picture that changed (empty when nothing did).
    QRect Draw(const OverlayTexts& texts);
    bool Empty() const { return image_.isNull(); }
    const QImage& Image() const { return image_; }
    QPoint Origin() const { return origin_; }  // in the clip
    int Redraws() const { return redraws_; }
    // Where the speed and time texts stand in the clip (empty when not shown).
    QRect SpeedBox() const { return speedBox_.translated(origin_); }
    QRect TimeBox() const { return timeBox_.translated(origin_); }

  private:
    OverlayItems items_;
    std::string caption_;
    QFont font_;
    QImage image_;
    QPoint origin_;
    int pad_ = 0;
    QRect timeBox_, speedBox_, positionBox_, captionBox_;
    QRect gLabel_[3], gValue_[3];
    QRect panel_;
    OverlayTexts drawn_;
    bool everDrawn_ = false;
    int redraws_ = 0;
};

// The overlay picture as premultiplied Y, U, V and alpha planes, laid over 4:2:0 frames.
class OverlayBlend {
  public:
    // Converts the picture (at origin, both even) for frames of this colour matrix (BT.709
    // or else BT.601) and range; with a changed part after the first time, only its rows.
    void Prepare(const QImage& picture, QPoint origin, bool bt709, bool fullRange,
                 QRect changed = QRect());
    void Over(AVFrame& frame) const;

  private:
    void ConvertRows(const QImage& image, int first, int end);
    struct Span {
        int first = 0;
        int end = 0;  // no alpha outside [first, end)
    };
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    std::vector<uint8_t> y_p_, inverse_, u_p_, v_p_, inverseC_;
    // Premultiplied colour to premultiplied Y'CbCr in 1/65536.
    int32_t coefficients_[3][3] = {};
    int32_t yOffset_ = 0;
    std::vector<Span> lumaSpans_, chromaSpans_;
};

}  // namespace quorva
