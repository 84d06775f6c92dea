/*
 * Builds the update notice dialog: a word-wrapped rich-text label that shows the notice and a
 * close button, laid out at the UI scale on a fixed 640 x 480 design size. SetNoticeText keeps the
 * raw notice and gives the label the markup from NoticeMarkup. A link click goes through OpenLink,
 * which opens only http or https addresses. Relayout places both controls from the current size,
 * and PaintBackground whitens everything above the bottom 50 design pixels, where the close button
 * sits.
 */
#include "online/update_dialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "online/core/update_rules.h"
#include "skin/skin_style.h"
#include "skin/ui_fonts.h"

namespace quorva {

CUpdateDialog::CUpdateDialog(QWidget* parent) : CSkinDialog(parent) {
    setWindowTitle(QString::fromStdString(UiText(UiTextId::kUpdates)));
    const QFont font = UiFont(kFontF9);
    setFont(font);

    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("notice"));
    link_->setFont(font);
    link_->setTextFormat(Qt::RichText);
    link_->setWordWrap(true);
    link_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label does not open links itself, so every click goes through the lambda below and the
    // scheme check in OpenLink.
    link_->setOpenExternalLinks(false);
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    link_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = link_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Link, QColor(0x00, 0x55, 0xcc));
    link_->setPalette(pal);
    connect(link_, &QLabel::linkActivated, this, [](const QString& address) { OpenLink(address); });

    close_ = new QPushButton(QString::fromStdString(UiText(UiTextId::kClose)), this);
    close_->setObjectName(QStringLiteral("close"));
    StyleSkinPushButton(close_);
    close_->setFont(font);
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    const double s = UiScale();
    // The size is fixed before centring, because CentreOn uses width and height to place the
    // top-left corner.
    setFixedSize(Scaled(640, s), Scaled(480, s));
    CentreOn(nullptr);
    Relayout();
}

void CUpdateDialog::SetNoticeText(const std::string& notice) {
    notice_ = notice;
    link_->setText(NoticeMarkup(notice));
}

QString CUpdateDialog::NoticeMarkup(const std::string& notice) {
    // The notice's own line breaks and runs of spaces are kept; its links stay links.
    QString text = QString::fromStdString(notice);
    // CR LF becomes LF so that the pre-wrap block sees a single break for each line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QStringLiteral("<div style=\"white-space:pre-wrap\">%1</div>").arg(text);
}

void CUpdateDialog::CentreOn(QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Example: an available area of 1920 x 1040 at the origin has centre (959, 519), so a 640 x
    // 480 dialog gets its corner at (639, 279).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

bool CUpdateDialog::OpenLink(const QString& address) {
    const std::string text = address.toStdString();
    // The shared IsWebLink rule runs first; the strict parse then refuses a malformed address and
    // any scheme other than http or https, compared case-insensitively.
    if (!IsWebLink(text)) return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    QDesktopServices::openUrl(url);
    return true;
}

void CUpdateDialog::Relayout() {
    CSkinDialog::Relayout();
    // The controls are null until the constructor creates them, so an earlier call only lays out
    // the base dialog.
    if (!link_ || !close_) return;
    const double s = UiScale();
    const int w = width();
    const int h = height();
    // At scale 1 and 640 x 480, the label sits at (10, 30) with size 620 x 400, and the button
    // sits at (530, 440) with size 100 x 30.
    link_->setGeometry(Scaled(10, s), Scaled(30, s), w - Scaled(20, s), h - Scaled(80, s));
    close_->setGeometry(w - Scaled(110, s), h - Scaled(40, s), Scaled(100, s), Scaled(30, s));
}

void CUpdateDialog::PaintBackground(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width(), height() - Scaled(50, UiScale())), Qt::white);
}

}  // namespace quorva
