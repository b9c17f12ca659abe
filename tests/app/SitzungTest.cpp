// A long session of a person at the window: thousands of random clicks on the buttons, texts
// typed into the radius field, Enter and Escape, every message box answered with OK. A small
// model of the window follows along, and after every action the window must agree with it:
// radius, corners, the evaluation panels, the field, the message shown, the focus, the picture
// and what "Kopieren" put on the clipboard. At the end "Beenden", and more clicks and keys that
// must do nothing.
//
// The actions come from a fixed seed, printed at the start. To repeat a run:
//   ZARN_SITZUNG_SEED=<seed> ZARN_SITZUNG_SCHRITTE=<actions> zarn_sitzung_tests
// The first N actions of a seed are the same whatever the count, so a failure at action N
// comes back with any count of at least N.

#include "app/Figur.h"
#include "app/Radius.h"
#include "app/Zarn_U.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::uint64_t standard_seed = 1861;
constexpr int standard_schritte = 10000;

int const bild_breite = 305;
int const bild_hoehe = 297;

// The separator the window uses.
char trennzeichen()
{
    QString const zeichen = QLocale::system().decimalPoint();
    if (zeichen.size() == 1 && zeichen.at(0).unicode() < 0x80)
        return char(zeichen.at(0).unicode());
    return '.';
}

QString qtext(std::string const& text)
{
    return QString::fromStdString(text);
}

// Empty when the image shows exactly the bitmap's pixels (both rows of 0xFFRRGGBB words).
QString vergleiche(QImage const& bild, platform::Bitmap const& bitmap)
{
    if (bild.isNull())
        return QStringLiteral("no image");
    if (bild.width() != bitmap.width() || bild.height() != bitmap.height())
        return QStringLiteral("image %1x%2, bitmap %3x%4")
            .arg(bild.width()).arg(bild.height()).arg(bitmap.width()).arg(bitmap.height());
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
                    .arg(x).arg(y)
                    .arg(links[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                    .arg(rechts[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    }
    return {};
}

// Random numbers from a seed, the same on every platform.
class Zufall {
public:
    explicit Zufall(std::uint64_t seed)
        : m_gen(seed)
    {
    }
    // 0 <= result < n
    int bis(int n) { return int(m_gen() % std::uint64_t(n)); }
    // lower <= result <= upper
    int zwischen(int lower, int upper) { return lower + bis(upper - lower + 1); }
    bool chance(int prozent) { return bis(100) < prozent; }
    template <class T, std::size_t N>
    T const& eines(std::array<T, N> const& liste) { return liste[std::size_t(bis(int(N)))]; }

private:
    std::mt19937_64 m_gen;
};

enum class Aktion { Annaehern, Kopieren, Loeschen, Tippen, Ergaenzen, Enter, Escape };

// What the window should show. The picture is the drawing of the last command that drew.
struct Modell {
    double radius = 120;
    int ecken = 2;
    int fehler = 0;
    double bild_radius = 120;
    int bild_ecken = 2;
    QString feld = QStringLiteral("120");
    QStringList panels { QString(), QString(), QString() };
};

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

// A message box as it was shown, before the test pressed its OK button.
struct Meldung {
    QString titel;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons knoepfe;
    QWidget* eltern = nullptr;
    bool blieb_offen = false;
};

}

class SitzungTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QList<Meldung> meldungen;

    template <class T>
    T* kind(char const* name) const
    {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    // Answers every message box as soon as it shows: notes what it says, then clicks OK from
    // within its own event loop.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box)
            return false;
        meldungen.append({ box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget() });
        qsizetype const nummer = meldungen.size() - 1;
        QTimer::singleShot(0, box, [this, box, nummer] {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            if (box->isVisible()) {
                meldungen[nummer].blieb_offen = true;
                box->done(0);
            }
        });
        return false;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("ZARN_TEST_TRENNZEICHEN"))
            QCOMPARE(QLocale::system().decimalPoint(), qEnvironmentVariable("ZARN_TEST_TRENNZEICHEN"));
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
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void zufaellige_sitzung()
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

        char const sep = trennzeichen();
        char const anderes = sep == ',' ? '.' : ',';
        Zufall zufall(seed);
        Modell m;
        auto* const edit = kind<QLineEdit>("Edit1");
        auto* const bild = kind<TBild>("Image1");
        std::array<QLabel*, 3> const panel { kind<QLabel>("Panel1"), kind<QLabel>("Panel2"), kind<QLabel>("Panel3") };
        std::array<QPushButton*, 3> const knopf { kind<QPushButton>("Button1"), kind<QPushButton>("Button2"),
            kind<QPushButton>("Button3") };

        // The expected picture, drawn afresh whenever the model's drawing changes.
        std::unique_ptr<igel::tigel> vorlage;
        double vorlage_radius = -1;
        int vorlage_ecken = -1;

        QStringList verlauf;
        int phase_rest = 0;
        bool serie = false;
        int meldungen_gesamt = 0;
        int hoechste_ecken = 2;
        std::array<int, 7> anzahl {};

        for (int schritt = 1; schritt <= schritte; ++schritt) {
            // Phases: mostly a mixed session, sometimes a long series of approximation steps
            // in which the corners climb into the hundreds.
            if (phase_rest == 0) {
                serie = zufall.chance(15);
                phase_rest = serie ? zufall.zwischen(50, 400) : zufall.zwischen(50, 300);
            }
            --phase_rest;
            Aktion aktion;
            {
                int const w = zufall.bis(100);
                if (serie)
                    aktion = w < 80 ? Aktion::Annaehern
                        : w < 85    ? Aktion::Enter
                        : w < 90    ? Aktion::Tippen
                        : w < 95    ? Aktion::Kopieren
                                    : Aktion::Escape;
                else
                    aktion = w < 30 ? Aktion::Annaehern
                        : w < 34    ? Aktion::Kopieren
                        : w < 38    ? Aktion::Loeschen
                        : w < 64    ? Aktion::Tippen
                        : w < 70    ? Aktion::Ergaenzen
                        : w < 88    ? Aktion::Enter
                                    : Aktion::Escape;
            }
            ++anzahl[std::size_t(aktion)];

            QString beschreibung;
            int erwarteter_code = 0;
            bool kopiert = false;
            auto pruefung = [&] {
                zarn::CheckResult const r = zarn::check_real(m.feld.toStdString(), sep, m.radius, 10, 150);
                m.fehler = r.code;
                erwarteter_code = r.code;
                if (r.code == 0)
                    m.radius = r.value;
                return r.code == 0;
            };
            auto auswertung = [&] {
                zarn::Anzeige const a = zarn::auswertung(m.radius, m.ecken, sep);
                m.panels = QStringList { qtext(a.ecken), qtext(a.umfang), qtext(a.naeherung) };
            };
            QString vorab;
            auto ins_feld = [&] {
                if (QApplication::focusWidget() != edit)
                    QTest::mouseClick(edit, Qt::LeftButton);
                if (QApplication::focusWidget() != edit)
                    vorab = QStringLiteral("a click into the field did not give it the focus");
            };

            meldungen.clear();
            switch (aktion) {
            case Aktion::Annaehern:
                beschreibung = QStringLiteral("Annähern");
                if (pruefung()) {
                    ++m.ecken;
                    auswertung();
                    m.bild_radius = m.radius;
                    m.bild_ecken = m.ecken;
                }
                QTest::mouseClick(knopf[0], Qt::LeftButton);
                break;
            case Aktion::Kopieren:
                beschreibung = QStringLiteral("Kopieren");
                kopiert = true;
                QGuiApplication::clipboard()->clear();
                QTest::mouseClick(knopf[1], Qt::LeftButton);
                break;
            case Aktion::Loeschen:
                beschreibung = QStringLiteral("Löschen");
                m.ecken = 2;
                m.panels = QStringList { QString(), QString(), QString() };
                if (pruefung()) {
                    m.bild_radius = m.radius;
                    m.bild_ecken = 2;
                }
                QTest::mouseClick(knopf[2], Qt::LeftButton);
                break;
            case Aktion::Tippen: {
                QString const text = serie ? gueltiger_radius(zufall, sep) : eingabe(zufall, sep, anderes);
                beschreibung = QStringLiteral("Tippen \"%1\"").arg(text);
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                if (text.isEmpty())
                    QTest::keyClick(edit, Qt::Key_Delete);
                else
                    tippe(edit, text);
                m.feld = text;
                break;
            }
            case Aktion::Ergaenzen:
                // At the end of the field: a few more characters, or one taken away.
                ins_feld();
                QTest::keyClick(edit, Qt::Key_End);
                if (zufall.chance(30)) {
                    beschreibung = QStringLiteral("Rücktaste");
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    m.feld.chop(1);
                } else {
                    QString const text = zeichen(zufall, sep, anderes, zufall.zwischen(1, 3));
                    beschreibung = QStringLiteral("Anhängen \"%1\"").arg(text);
                    tippe(edit, text);
                    m.feld += text;
                }
                break;
            case Aktion::Enter: {
                // The main Enter key, or the one on the keypad.
                bool const ziffernblock = zufall.chance(20);
                beschreibung = ziffernblock ? QStringLiteral("Enter (keypad)") : QStringLiteral("Enter");
                if (pruefung()) {
                    if (m.ecken > 2)
                        auswertung();
                    m.bild_radius = m.radius;
                    m.bild_ecken = m.ecken;
                }
                ins_feld();
                if (ziffernblock)
                    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
                else
                    QTest::keyClick(edit, Qt::Key_Return);
                break;
            }
            case Aktion::Escape:
                beschreibung = QStringLiteral("Escape");
                m.feld = qtext(platform::real_to_text_general(m.radius, sep));
                ins_feld();
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            }
            // As a window manager would have it: after a message the window is active again.
            if (!meldungen.isEmpty() && !form->isActiveWindow()) {
                form->activateWindow();
                QCoreApplication::processEvents();
                if (!form->isActiveWindow() && !QTest::qWaitForWindowActive(form.get()))
                    qWarning("the window did not become active again");
            }
            meldungen_gesamt += int(meldungen.size());
            hoechste_ecken = std::max(hoechste_ecken, form->ecken());
            verlauf.append(QStringLiteral("%1: %2").arg(schritt).arg(beschreibung));
            if (verlauf.size() > 8)
                verlauf.removeFirst();

            if (vorlage_radius != m.bild_radius || vorlage_ecken != m.bild_ecken) {
                vorlage = std::make_unique<igel::tigel>();
                vorlage->set_size(bild_breite, bild_hoehe);
                zarn::zeichne_bild(*vorlage, m.bild_radius, m.bild_ecken);
                vorlage_radius = m.bild_radius;
                vorlage_ecken = m.bild_ecken;
            }

            QString const fehler = [&]() -> QString {
                if (!vorab.isEmpty())
                    return vorab;
                // The message.
                if (erwarteter_code == 0 && !meldungen.isEmpty())
                    return QStringLiteral("a message appeared: \"%1\" \"%2\"").arg(meldungen[0].titel, meldungen[0].text);
                if (erwarteter_code > 0) {
                    if (meldungen.size() != 1)
                        return QStringLiteral("%1 messages instead of one").arg(meldungen.size());
                    Meldung const& meldung = meldungen[0];
                    if (meldung.titel != QStringLiteral("Fehlermeldung"))
                        return QStringLiteral("message titled \"%1\"").arg(meldung.titel);
                    QString const text = qtext(std::string(zarn::check_message(erwarteter_code)));
                    if (meldung.text != text)
                        return QStringLiteral("message \"%1\", expected \"%2\"").arg(meldung.text, text);
                    if (meldung.icon != QMessageBox::NoIcon || meldung.knoepfe != QMessageBox::Ok)
                        return QStringLiteral("message with an icon or other buttons than OK");
                    if (meldung.eltern != form.get())
                        return QStringLiteral("message box not owned by the window");
                    if (meldung.blieb_offen)
                        return QStringLiteral("OK did not close the message");
                }
                if (QWidget* offen = QApplication::activeModalWidget())
                    return QStringLiteral("a modal window is still open: %1").arg(offen->windowTitle());
                if (!form->isVisible())
                    return QStringLiteral("the window closed");

                // The values.
                if (form->fehler() != m.fehler)
                    return QStringLiteral("Fehler %1, expected %2").arg(form->fehler()).arg(m.fehler);
                if (!(form->radius() >= 10 && form->radius() <= 150))
                    return QStringLiteral("radius %1 outside 10 to 150").arg(form->radius(), 0, 'g', 17);
                if (form->radius() != m.radius)
                    return QStringLiteral("radius %1, expected %2").arg(form->radius(), 0, 'g', 17).arg(m.radius, 0, 'g', 17);
                if (form->ecken() < 2)
                    return QStringLiteral("Ecken %1 below 2").arg(form->ecken());
                if (form->ecken() != m.ecken)
                    return QStringLiteral("Ecken %1, expected %2").arg(form->ecken()).arg(m.ecken);

                // The evaluation: empty exactly with the circle alone.
                QStringList const texte { panel[0]->text(), panel[1]->text(), panel[2]->text() };
                bool const leer = texte[0].isEmpty() && texte[1].isEmpty() && texte[2].isEmpty();
                bool const voll = !texte[0].isEmpty() && !texte[1].isEmpty() && !texte[2].isEmpty();
                if ((form->ecken() == 2 && !leer) || (form->ecken() > 2 && !voll))
                    return QStringLiteral("panels \"%1\" with Ecken %2").arg(texte.join(QStringLiteral("\", \""))).arg(form->ecken());
                if (texte != m.panels)
                    return QStringLiteral("panels \"%1\", expected \"%2\"")
                        .arg(texte.join(QStringLiteral("\", \"")), m.panels.join(QStringLiteral("\", \"")));

                // The field, and the focus after a refused radius.
                if (edit->text() != m.feld)
                    return QStringLiteral("field \"%1\", expected \"%2\"").arg(edit->text(), m.feld);
                if (aktion == Aktion::Escape && edit->cursorPosition() != m.feld.size())
                    return QStringLiteral("caret at %1 after Escape, not at the end").arg(edit->cursorPosition());
                if (erwarteter_code > 0 && (form->focusWidget() != edit || QApplication::focusWidget() != edit))
                    return QStringLiteral("the field lost the focus to %1")
                        .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"));

                // The picture: the turtle's bitmap and the image on the form.
                if (!form->igel())
                    return QStringLiteral("no turtle");
                QString const igel_fehler = vergleiche(als_bild(*form->igel()), *vorlage);
                if (!igel_fehler.isEmpty())
                    return QStringLiteral("turtle bitmap is not the drawing for r = %1, N = %2: %3")
                        .arg(m.bild_radius, 0, 'g', 17).arg(m.bild_ecken).arg(igel_fehler);
                QString const bild_fehler = vergleiche(bild->image(), *vorlage);
                if (!bild_fehler.isEmpty())
                    return QStringLiteral("picture is not the drawing for r = %1, N = %2: %3")
                        .arg(m.bild_radius, 0, 'g', 17).arg(m.bild_ecken).arg(bild_fehler);
                // Now and then also what the picture really paints.
                if (schritt % 50 == 0 && qFuzzyCompare(bild->devicePixelRatioF(), 1.0)) {
                    QString const gemalt = vergleiche(bild->grab().toImage(), *vorlage);
                    if (!gemalt.isEmpty())
                        return QStringLiteral("the picture paints something else: %1").arg(gemalt);
                }

                // The clipboard holds the bitmap itself.
                if (kopiert) {
                    QString const ablage = vergleiche(QGuiApplication::clipboard()->image(), *form->igel());
                    if (!ablage.isEmpty())
                        return QStringLiteral("clipboard: %1").arg(ablage);
                }
                return {};
            }();
            if (!fehler.isEmpty())
                QFAIL(qPrintable(QStringLiteral("step %1 (%2), ZARN_SITZUNG_SEED=%3: %4\nlast actions:\n  %5")
                                     .arg(schritt).arg(beschreibung).arg(seed).arg(fehler, verlauf.join(QStringLiteral("\n  ")))));
        }
        qInfo("%d actions: %d Annähern, %d Kopieren, %d Löschen, %d typed, %d added to, %d Enter, %d Escape; "
              "%d messages, at most %d corners",
            schritte, anzahl[0], anzahl[1], anzahl[2], anzahl[3], anzahl[4], anzahl[5], anzahl[6], meldungen_gesamt,
            hoechste_ecken);

        // Then "Beenden", and the person goes on clicking and typing: none of it may do anything.
        meldungen.clear();
        QString const feld = edit->text();
        QImage const gezeigt = bild->image().copy();
        QTest::mouseClick(kind<QPushButton>("Button4"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->igel());
        for (int nachher = 1; nachher <= 300; ++nachher) {
            QString beschreibung;
            switch (zufall.bis(6)) {
            case 0:
            case 1:
            case 2: {
                int const k = zufall.bis(3);
                beschreibung = knopf[std::size_t(k)]->text();
                QTest::mouseClick(knopf[std::size_t(k)], Qt::LeftButton);
                break;
            }
            case 3: {
                QString const text = eingabe(zufall, sep, anderes);
                beschreibung = QStringLiteral("Tippen \"%1\"").arg(text);
                tippe(edit, text);
                break;
            }
            case 4:
                beschreibung = QStringLiteral("Enter");
                if (zufall.chance(50))
                    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
                else
                    QTest::keyClick(edit, Qt::Key_Return);
                break;
            default:
                beschreibung = QStringLiteral("Escape");
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            }
            QCoreApplication::processEvents();
            QString const fehler = [&]() -> QString {
                if (!meldungen.isEmpty())
                    return QStringLiteral("a message appeared: \"%1\"").arg(meldungen[0].text);
                if (form->isVisible())
                    return QStringLiteral("the window is open again");
                if (form->igel())
                    return QStringLiteral("a turtle again");
                if (form->radius() != m.radius || form->ecken() != m.ecken || form->fehler() != m.fehler)
                    return QStringLiteral("radius %1, Ecken %2, Fehler %3 changed")
                        .arg(form->radius(), 0, 'g', 17).arg(form->ecken()).arg(form->fehler());
                QStringList const texte { panel[0]->text(), panel[1]->text(), panel[2]->text() };
                if (texte != m.panels)
                    return QStringLiteral("panels \"%1\"").arg(texte.join(QStringLiteral("\", \"")));
                if (edit->text() != feld)
                    return QStringLiteral("field \"%1\", was \"%2\"").arg(edit->text(), feld);
                if (bild->image() != gezeigt)
                    return QStringLiteral("the picture changed");
                return {};
            }();
            if (!fehler.isEmpty())
                QFAIL(qPrintable(QStringLiteral("after Beenden, action %1 (%2), ZARN_SITZUNG_SEED=%3: %4")
                                     .arg(nachher).arg(beschreibung).arg(seed).arg(fehler)));
        }
    }

private:
    // Types the text key by key; a letter beyond ASCII comes with its Latin-1 key.
    static void tippe(QWidget* widget, QString const& text)
    {
        for (QChar const c : text) {
            char16_t const u = c.unicode();
            if (u < 0x80) {
                QTest::keyClick(widget, char(u));
                continue;
            }
            Q_ASSERT(u <= 0xFF);
            char16_t const taste = u >= 0xE0 && u != 0xF7 && u != 0xFF ? char16_t(u - 0x20) : u;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(taste), QString(c), Qt::NoModifier);
        }
    }

    // A view of the bitmap as an image, without copying.
    static QImage als_bild(platform::Bitmap const& bitmap)
    {
        return QImage(reinterpret_cast<uchar const*>(bitmap.bits()), bitmap.width(), bitmap.height(),
            qsizetype(bitmap.width()) * 4, QImage::Format_RGB32);
    }

    static QString mit_trenner(char const* text, char sep)
    {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(sep));
    }

    static QString gueltiger_radius(Zufall& zufall, char sep)
    {
        static constexpr std::array<char const*, 12> feste {
            "10", "150", "12.5", "120", "1.5E2", " 120 ", "+50", "1E1", "0150", "150.000000000000001", "10.0", "99.99",
        };
        switch (zufall.bis(3)) {
        case 0:
            return mit_trenner(zufall.eines(feste), sep);
        case 1:
            return QString::number(zufall.zwischen(10, 150));
        default:
            return QStringLiteral("%1%2%3").arg(zufall.zwischen(10, 149)).arg(QLatin1Char(sep)).arg(zufall.zwischen(0, 999));
        }
    }

    // Characters a person might type into a number field, mostly digits.
    static QString zeichen(Zufall& zufall, char sep, char anderes, int laenge)
    {
        static QString const vorrat = QStringLiteral("0123456789012345678901234567890123456789Ee+-  ");
        QString text;
        for (int i = 0; i < laenge; ++i) {
            int const w = zufall.bis(100);
            if (w < 10)
                text += QLatin1Char(sep);
            else if (w < 13)
                text += QLatin1Char(anderes);
            else
                text += vorrat.at(zufall.bis(int(vorrat.size())));
        }
        return text;
    }

    // Something typed into the field: a good radius, a number outside 10 to 150, or no number.
    static QString eingabe(Zufall& zufall, char sep, char anderes)
    {
        static constexpr std::array<char const*, 16> ausserhalb {
            "9.99", "200", "-50", "1E-400", ".", "0", "150.01", "-0", "9", "151", "1E3", "-120", "-.", "12E-1",
            "150.0000000001", "9.999999999999999",
        };
        static constexpr std::array<char const*, 19> unlesbar {
            "", "abc", "1E400", "12a", " ", "E5", "- 5", "1.2.3", "1E5000", "--5", "+", "-", "0x10", "inf", "nan",
            "1 2", "12..5", "1E4999", "e",
        };
        int const w = zufall.bis(100);
        if (w < 35)
            return gueltiger_radius(zufall, sep);
        if (w < 55)
            return mit_trenner(zufall.eines(ausserhalb), sep);
        if (w < 75) {
            // The other separator is no number here.
            if (zufall.chance(20))
                return QStringLiteral("1%1%2").arg(QLatin1Char(anderes)).arg(zufall.zwischen(0, 99));
            return mit_trenner(zufall.eines(unlesbar), sep);
        }
        if (w < 92)
            return zeichen(zufall, sep, anderes, zufall.zwischen(0, 10));
        // Anything printable, a few letters beyond ASCII among it.
        static QString const fremd = QStringLiteral("äöüßÄµ²°§");
        QString text;
        for (int i = zufall.zwischen(0, 10); i > 0; --i)
            text += zufall.chance(5) ? fremd.at(zufall.bis(int(fremd.size()))) : QChar(char16_t(zufall.zwischen(0x20, 0x7E)));
        return text;
    }
};

QTEST_MAIN(SitzungTest)
#include "SitzungTest.moc"
