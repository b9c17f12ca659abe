#include "Steuerelemente.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

TBild::TBild(QWidget* parent)
    : QWidget(parent)
{
}

void TBild::setMassstab(double faktor)
{
    m_massstab = faktor;
    update();
}

void TBild::setImage(QImage const& image)
{
    m_image = image;
    update();
}

void TBild::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    // No smooth transform: each pixel is drawn as a sharp block of k x k device pixels, k the
    // screen's scale times the window's own or the whole number below it, in the middle of
    // the control.
    qreal const skala = devicePixelRatioF();
    int const k = std::max(1, int(std::floor(skala * m_massstab + 1e-6)));
    QSize const geraet(m_image.width() * k, m_image.height() * k);
    QPoint const rand(
        (int(std::floor(width() * skala + 1e-6)) - geraet.width()) / 2, (int(std::floor(height() * skala + 1e-6)) - geraet.height()) / 2);
    QPainter painter(this);
    painter.drawImage(QRectF(QPointF(rand) / skala, QSizeF(geraet) / skala), m_image);
}

TPanel::TPanel(QWidget* parent)
    : QLabel(parent)
{
}

TAnsage::TAnsage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
}

void TAnsage::sage(QString const& text)
{
    m_text = text;
    ++m_anzahl;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent ereignis(this, text);
    QAccessible::updateAccessibility(&ereignis);
#else
    // Shown anew, the notification appears to screen readers, which speak it then.
    if (isVisible())
        hide();
    show();
#endif
}
