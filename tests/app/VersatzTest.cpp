// The window on a primary screen that does not start at (0, 0): ctest gives the offscreen
// platform a screen of 1000 x 700 pixels at (300, 150) without window frames, and the window
// opens in the middle of that screen, not of a screen at the origin.

#include "FensterHilfen.h"

#include <QGuiApplication>
#include <QScreen>

class Versatz : public QObject {
    Q_OBJECT

private slots:
    void window_opens_in_the_middle_of_a_screen_away_from_the_origin()
    {
        QScreen const* const screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->geometry(), QRect(300, 150, 1000, 700));
        auto const form = fenster_test::neues_fenster();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->frameGeometry().topLeft(), fenster_test::mitte(screen->geometry(), form->frameGeometry().size()));
        QCOMPARE(form->frameGeometry().topLeft(), QPoint(300 + (1000 - 465) / 2, 150 + (700 - 338) / 2));
    }
};

QTEST_MAIN(Versatz)
#include "VersatzTest.moc"
