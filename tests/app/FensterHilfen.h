#pragma once

// What the window tests share: the window opened and its controls found by name, message boxes
// answered with OK, the picture on the screen compared with a bitmap, and the checks that a run
// really has the locale and scale ctest gave it.

#include "fenster/Zarn_U.h"
#include "platform/Bitmap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace fenster_test {

// The window's outer size as designed, without its frame.
inline QSize const fenster_groesse(465, 338);

// Where a window of the given outer size stands in the middle of the screen.
inline QPoint mitte(QRect const& bildschirm, QSize const& aussen)
{
    return bildschirm.topLeft() + QPoint((bildschirm.width() - aussen.width()) / 2, (bildschirm.height() - aussen.height()) / 2);
}

// A new window, shown; the caller waits for it to become active.
inline std::unique_ptr<TForm1> neues_fenster()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    return form;
}

// The control of that name and type; a test cannot go on without it.
template <class T>
T* kind(QWidget const* form, char const* name)
{
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// A run given a decimal separator or a screen scale by ctest must really have it. Check
// QTest::currentTestFailed() afterwards.
inline void pruefe_umgebung()
{
    if (qEnvironmentVariableIsSet("ZARN_TEST_TRENNZEICHEN"))
        QCOMPARE(QLocale::system().decimalPoint(), qEnvironmentVariable("ZARN_TEST_TRENNZEICHEN"));
    if (qEnvironmentVariableIsSet("ZARN_TEST_SKALIERUNG"))
        QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("ZARN_TEST_SKALIERUNG").toDouble());
}

// A message box as it was shown, before the test pressed its OK button.
struct Meldung {
    bool gezeigt = false;
    QString titel;
    QString text;
    QString zusatz;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons knoepfe;
    QWidget* eltern = nullptr;
    bool blieb_offen = false;
};

inline Meldung lies(QMessageBox const* box)
{
    return { true, box->windowTitle(), box->text(), box->informativeText(), box->icon(), box->standardButtons(), box->parentWidget() };
}

// Clicks OK; a box that is still open afterwards is closed, and that is noted.
inline void bestaetige(QMessageBox* box, Meldung& meldung)
{
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        QTest::mouseClick(ok, Qt::LeftButton);
    if (box->isVisible()) {
        meldung.blieb_offen = true;
        box->done(0);
    }
}

// As a window manager would have it: after a message the window is active again.
inline void wieder_aktiv(QWidget* fenster)
{
    if (fenster->isActiveWindow())
        return;
    fenster->activateWindow();
    QCoreApplication::processEvents();
    if (!fenster->isActiveWindow() && !QTest::qWaitForWindowActive(fenster))
        qWarning("the window did not become active again");
}

// Runs the action and answers every modal message box it opens with OK; returns the last one.
inline Meldung beantworte(QWidget* fenster, std::function<void()> const& aktion)
{
    Meldung meldung;
    QTimer wache;
    wache.setInterval(5);
    QObject::connect(&wache, &QTimer::timeout, [&meldung] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        meldung = lies(box);
        bestaetige(box, meldung);
    });
    wache.start();
    aktion();
    wache.stop();
    if (meldung.gezeigt)
        wieder_aktiv(fenster);
    return meldung;
}

// A view of the bitmap as an image, without copying.
inline QImage als_bild(platform::Bitmap const& bitmap)
{
    return QImage(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(), qsizetype(bitmap.width()) * 4,
        QImage::Format_RGB32);
}

// Empty when the image shows exactly the bitmap's pixels (both rows of 0xFFRRGGBB words).
inline QString vergleiche(QImage const& bild, platform::Bitmap const& bitmap)
{
    if (bild.isNull())
        return QStringLiteral("no image");
    if (bild.width() != bitmap.width() || bild.height() != bitmap.height())
        return QStringLiteral("image %1x%2, bitmap %3x%4").arg(bild.width()).arg(bild.height()).arg(bitmap.width()).arg(bitmap.height());
    QImage const rgb = bild.format() == QImage::Format_RGB32 ? bild : bild.convertToFormat(QImage::Format_RGB32);
    std::size_t const zeile = std::size_t(bitmap.width()) * 4;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto const* links = reinterpret_cast<std::uint32_t const*>(rgb.constScanLine(y));
        std::uint32_t const* rechts = bitmap.scanline(y);
        if (std::memcmp(links, rechts, zeile) == 0)
            continue;
        for (int x = 0; x < bitmap.width(); ++x)
            if ((links[x] | 0xFF000000u) != rechts[x])
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(links[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                    .arg(rechts[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    }
    return {};
}

// The bitmap behind a picture shown at an integer scale: each of its pixels must be a block of
// scale x scale equal screen pixels.
inline std::unique_ptr<platform::Bitmap> als_bitmap(QImage const& bild, int breite, int hoehe, QString& fehler)
{
    int const k = qRound(bild.devicePixelRatio());
    if (k < 1 || bild.devicePixelRatio() != k || bild.width() != breite * k || bild.height() != hoehe * k) {
        fehler = QStringLiteral("picture %1x%2 at ratio %3").arg(bild.width()).arg(bild.height()).arg(bild.devicePixelRatio());
        return nullptr;
    }
    QImage const rgb = bild.convertToFormat(QImage::Format_RGB32);
    auto bitmap = std::make_unique<platform::Bitmap>();
    bitmap->set_size(breite, hoehe);
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            QRgb const farbe = rgb.pixel(x * k, y * k);
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    if (rgb.pixel(x * k + dx, y * k + dy) != farbe) {
                        fehler = QStringLiteral("pixel (%1, %2) is not a sharp %3x%3 block").arg(x).arg(y).arg(k);
                        return nullptr;
                    }
            bitmap->scanline(y)[x] = farbe | 0xFF000000u;
        }
    }
    return bitmap;
}

}
