// The window under a real X server with a window manager (started by unter_x.sh): it opens in
// the middle of the whole primary screen, its title bar and borders counted. The window manager
// keeps a strip at the bottom free, so the work area is not the screen.
//
// Where the window is comes from the X server itself (xwininfo, xprop), not from Qt.

#include "FensterHilfen.h"
#include "fenster/Zarn_U.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// What an X tool prints, or nothing when it fails.
QString ausgabe(QString const& programm, QStringList const& argumente)
{
    QProcess prozess;
    prozess.start(programm, argumente);
    if (!prozess.waitForFinished(10000) || prozess.exitStatus() != QProcess::NormalExit || prozess.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(prozess.readAllStandardOutput());
}

std::optional<int> zahl(QString const& text, QString const& name)
{
    QRegularExpressionMatch const treffer
        = QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    if (!treffer.hasMatch())
        return std::nullopt;
    return treffer.captured(1).toInt();
}

// The window's geometry as the X server has it: absolute position and size.
std::optional<QRect> x_geometrie(QStringList const& fenster)
{
    QString const info = ausgabe(QStringLiteral("xwininfo"), fenster);
    auto const x = zahl(info, QStringLiteral("Absolute upper-left X"));
    auto const y = zahl(info, QStringLiteral("Absolute upper-left Y"));
    auto const breite = zahl(info, QStringLiteral("Width"));
    auto const hoehe = zahl(info, QStringLiteral("Height"));
    if (!x || !y || !breite || !hoehe)
        return std::nullopt;
    return QRect(*x, *y, *breite, *hoehe);
}

// Left, right, top and bottom of the frame, once the window manager has said them.
std::optional<QMargins> rahmen(WId fenster)
{
    QString const text
        = ausgabe(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(fenster), QStringLiteral("_NET_FRAME_EXTENTS") });
    QRegularExpressionMatch const treffer = QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(text);
    if (!treffer.hasMatch())
        return std::nullopt;
    return QMargins(treffer.captured(1).toInt(), treffer.captured(3).toInt(), treffer.captured(2).toInt(), treffer.captured(4).toInt());
}

}

class MitteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The window manager is running once it names its check window on the root window.
        QVERIFY2(QTest::qWaitFor(
                     [] {
                         return ausgabe(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                             .contains(QStringLiteral("window id"));
                     },
                     60000),
            "no window manager on this display");
    }

    void the_frame_is_centred_on_the_screen()
    {
        auto const bildschirm = x_geometrie({ QStringLiteral("-root") });
        QVERIFY(bildschirm);
        QScreen const* const primaer = QGuiApplication::primaryScreen();
        QVERIFY(primaer);
        QCOMPARE(primaer->geometry(), *bildschirm);
        // The strip the window manager keeps free must show, or the test could not tell the
        // screen from the work area.
        QVERIFY2(QTest::qWaitFor([primaer] { return primaer->availableGeometry() != primaer->geometry(); }, 20000),
            "the work area is the whole screen");

        auto const form = fenster_test::neues_fenster();
        WId const fenster = form->winId();
        std::optional<QMargins> rand;
        QVERIFY2(QTest::qWaitFor([&] { return bool(rand = rahmen(fenster)); }, 30000), "the window manager gave the window no frame");
        QVERIFY(!rand->isNull());

        // The frame is known; the window must now settle in the middle of the screen.
        QStringList const id { QStringLiteral("-id"), QString::number(fenster) };
        QRect aussen;
        QRect soll;
        bool const mittig = QTest::qWaitFor(
            [&] {
                auto const innen = x_geometrie(id);
                rand = rahmen(fenster);
                if (!innen || !rand)
                    return false;
                aussen = innen->marginsAdded(*rand);
                soll = QRect(fenster_test::mitte(*bildschirm, aussen.size()), aussen.size());
                return aussen == soll;
            },
            10000);
        QVERIFY2(mittig,
            qPrintable(QStringLiteral("frame at %1,%2 %3x%4, expected at %5,%6 on a screen of %7x%8")
                           .arg(aussen.x())
                           .arg(aussen.y())
                           .arg(aussen.width())
                           .arg(aussen.height())
                           .arg(soll.x())
                           .arg(soll.y())
                           .arg(bildschirm->width())
                           .arg(bildschirm->height())));
        // Qt sees the same.
        QCOMPARE(form->frameGeometry(), aussen);
        QCOMPARE(form->size(), fenster_test::fenster_groesse);
    }
};

QTEST_MAIN(MitteTest)
#include "MitteTest.moc"
