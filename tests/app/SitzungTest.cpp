// A long session of a person at the window: thousands of random clicks on the buttons, texts
// typed into the radius field, Enter and Escape, every message box answered with OK. A small
// model of the window follows along, and after every action the window must agree with it:
// radius, corners, the evaluation panels, the field, the message shown, the focus, the picture
// and what "Kopieren" put on the clipboard. At the end "Beenden", and more clicks and keys that
// must do nothing.
//
// This test checks the wiring: that each action reaches the right handler, and that the
// handler's result reaches the panels, the field, the message and the picture. The numbers
// themselves are pinned elsewhere: the figure's drawing and evaluation in FigurTest and the
// reference pictures, the reading of the radius and its messages in NumbersTest. The model
// takes its expectations from the same functions the window calls.
//
//   SitzungModell.h    what the window should show after each action
//   SitzungFahrer.h    the random actions and the clicks and keys that carry them out
//   SitzungPruefung.h  the window compared with the model
//
// The actions come from a fixed seed, printed at the start. To repeat a run:
//   ZARN_SITZUNG_SEED=<seed> ZARN_SITZUNG_SCHRITTE=<actions> zarn_sitzung_tests
// The first N actions of a seed are the same whatever the count, so a failure at action N
// comes back with any count of at least N.

#include "FensterHilfen.h"
#include "SitzungFahrer.h"
#include "SitzungModell.h"
#include "SitzungPruefung.h"
#include "fenster/Zarn_U.h"
#include "kern/Trennzeichen.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

using namespace fenster_test;

namespace {

constexpr std::uint64_t standard_seed = 1861;
constexpr int standard_schritte = 10000;

// The offscreen platform says this for every message box; thousands of times it would bury
// everything else.
QtMessageHandler vorheriger_handler = nullptr;

void ohne_groessenhinweise(QtMsgType typ, QMessageLogContext const& kontext, QString const& text)
{
    if (typ == QtWarningMsg && text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (vorheriger_handler)
        vorheriger_handler(typ, kontext, text);
}

}

class SitzungTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QList<fenster_test::Meldung> meldungen;

    // Answers every message box as soon as it shows: notes what it says, then clicks OK from
    // within its own event loop.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box)
            return false;
        meldungen.append(fenster_test::lies(box));
        qsizetype const nummer = meldungen.size() - 1;
        QTimer::singleShot(0, box, [this, box, nummer] {
            fenster_test::Meldung antwort;
            fenster_test::bestaetige(box, antwort);
            if (antwort.blieb_offen && nummer < meldungen.size())
                meldungen[nummer].blieb_offen = true;
        });
        return false;
    }

private slots:
    void initTestCase()
    {
        fenster_test::pruefe_umgebung();
        if (QTest::currentTestFailed())
            return;
        qApp->installEventFilter(this);
        vorheriger_handler = qInstallMessageHandler(ohne_groessenhinweise);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(vorheriger_handler);
        qApp->removeEventFilter(this);
    }

    void init()
    {
        form = fenster_test::neues_fenster();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void a_random_session_behaves_like_the_model()
    {
        bool gelesen = true;
        std::uint64_t seed = standard_seed;
        if (qEnvironmentVariableIsSet("ZARN_SITZUNG_SEED"))
            seed = qEnvironmentVariable("ZARN_SITZUNG_SEED").toULongLong(&gelesen, 0);
        QVERIFY2(gelesen, "ZARN_SITZUNG_SEED is not a number");
        int schritte = standard_schritte;
        if (qEnvironmentVariableIsSet("ZARN_SITZUNG_SCHRITTE"))
            schritte = qEnvironmentVariable("ZARN_SITZUNG_SCHRITTE").toInt(&gelesen);
        QVERIFY2(gelesen && schritte >= 0, "ZARN_SITZUNG_SCHRITTE is not a count");
        qInfo("ZARN_SITZUNG_SEED=%llu ZARN_SITZUNG_SCHRITTE=%d", static_cast<unsigned long long>(seed), schritte);

        char const trenner = zarn::dezimaltrenner();
        Zufall zufall(seed);
        SitzungModell m(trenner);
        SitzungFahrer fahrer(*form, zufall, trenner);
        SitzungVorlage vorlage;

        QStringList verlauf;
        int meldungen_gesamt = 0;
        int hoechste_ecken = 2;
        std::array<int, 7> anzahl {};

        for (int nummer = 1; nummer <= schritte; ++nummer) {
            SitzungSchritt schritt { nummer, fahrer.naechste() };
            ++anzahl[std::size_t(schritt.aktion)];
            QString beschreibung;
            meldungen.clear();
            fahrer.neuer_schritt();
            switch (schritt.aktion) {
            case Aktion::Annaehern:
                beschreibung = QStringLiteral("Annähern");
                schritt.code = m.annaehern();
                fahrer.klick(1);
                break;
            case Aktion::Kopieren:
                beschreibung = QStringLiteral("Kopieren");
                schritt.kopiert = true;
                QGuiApplication::clipboard()->clear();
                fahrer.klick(2);
                break;
            case Aktion::Loeschen:
                beschreibung = QStringLiteral("Löschen");
                schritt.code = m.loeschen();
                fahrer.klick(3);
                break;
            case Aktion::Tippen: {
                QString const text = fahrer.neuer_text();
                beschreibung = QStringLiteral("Tippen \"%1\"").arg(text);
                fahrer.tippen(text);
                m.tippen(text);
                break;
            }
            case Aktion::Ergaenzen:
                // At the end of the field: a few more characters, or one taken away.
                if (zufall.chance(30)) {
                    beschreibung = QStringLiteral("Rücktaste");
                    fahrer.ruecktaste();
                    m.ruecktaste();
                } else {
                    QString const text = fahrer.zeichen(zufall.zwischen(1, 3));
                    beschreibung = QStringLiteral("Anhängen \"%1\"").arg(text);
                    fahrer.anhaengen(text);
                    m.anhaengen(text);
                }
                break;
            case Aktion::Enter: {
                // The main Enter key, or the one on the keypad.
                bool const ziffernblock = zufall.chance(20);
                beschreibung = ziffernblock ? QStringLiteral("Enter (keypad)") : QStringLiteral("Enter");
                schritt.code = m.enter();
                fahrer.enter(ziffernblock);
                break;
            }
            case Aktion::Escape:
                beschreibung = QStringLiteral("Escape");
                m.escape();
                fahrer.escape();
                break;
            }
            if (!meldungen.isEmpty())
                fenster_test::wieder_aktiv(form.get());
            meldungen_gesamt += int(meldungen.size());
            hoechste_ecken = std::max(hoechste_ecken, form->ecken());
            verlauf.append(QStringLiteral("%1: %2").arg(nummer).arg(beschreibung));
            if (verlauf.size() > 8)
                verlauf.removeFirst();

            QString const fehler = pruefe_schritt(*form, fahrer, m, meldungen, schritt, vorlage.fuer(m.bild_radius, m.bild_ecken));
            if (!fehler.isEmpty())
                QFAIL(qPrintable(QStringLiteral("step %1 (%2), ZARN_SITZUNG_SEED=%3: %4\nlast actions:\n  %5")
                                     .arg(nummer)
                                     .arg(beschreibung)
                                     .arg(seed)
                                     .arg(fehler, verlauf.join(QStringLiteral("\n  ")))));
        }
        qInfo("%d actions: %d Annähern, %d Kopieren, %d Löschen, %d typed, %d added to, %d Enter, %d Escape; "
              "%d messages, at most %d corners",
            schritte, anzahl[0], anzahl[1], anzahl[2], anzahl[3], anzahl[4], anzahl[5], anzahl[6], meldungen_gesamt, hoechste_ecken);

        // Then "Beenden", and the person goes on clicking and typing: none of it may do anything.
        meldungen.clear();
        QString const feld = fahrer.edit->text();
        QImage const gezeigt = fahrer.bild->image().copy();
        fahrer.klick(4);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->turtle());
        for (int nachher = 1; nachher <= 300; ++nachher) {
            QString beschreibung;
            switch (zufall.bis(6)) {
            case 0:
            case 1:
            case 2: {
                int const k = zufall.bis(3);
                beschreibung = fahrer.knopf[std::size_t(k)]->text();
                fahrer.klick(k + 1);
                break;
            }
            case 3: {
                QString const text = fahrer.eingabe();
                beschreibung = QStringLiteral("Tippen \"%1\"").arg(text);
                SitzungFahrer::tippe(fahrer.edit, text);
                break;
            }
            case 4:
                beschreibung = QStringLiteral("Enter");
                if (zufall.chance(50))
                    QTest::keyClick(fahrer.edit, Qt::Key_Enter, Qt::KeypadModifier);
                else
                    QTest::keyClick(fahrer.edit, Qt::Key_Return);
                break;
            default:
                beschreibung = QStringLiteral("Escape");
                QTest::keyClick(fahrer.edit, Qt::Key_Escape);
                break;
            }
            QCoreApplication::processEvents();
            QString const fehler = pruefe_nach_beenden(*form, fahrer, m, meldungen, feld, gezeigt);
            if (!fehler.isEmpty())
                QFAIL(qPrintable(QStringLiteral("after Beenden, action %1 (%2), ZARN_SITZUNG_SEED=%3: %4")
                                     .arg(nachher)
                                     .arg(beschreibung)
                                     .arg(seed)
                                     .arg(fehler)));
        }
    }
};

QTEST_MAIN(SitzungTest)
#include "SitzungTest.moc"
