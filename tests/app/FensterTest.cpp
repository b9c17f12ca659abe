// The window, driven through its controls: buttons clicked, the radius typed, message boxes
// answered. Runs under the offscreen platform; ctest runs it once more with a German locale and
// once with the screen scaled by 2.

#include "FensterHilfen.h"
#include "fenster/Uebersetzung.h"
#include "fenster/Zarn_U.h"
#include "kern/Trennzeichen.h"
#include "support/RefPictures.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>

using namespace fenster_test;
using namespace referenzbilder;

namespace {

// Numbers in the window use the separator that zarn::dezimaltrenner() reports, so the expected
// texts ask the same function instead of assuming a point or a comma.
QChar trennzeichen()
{
    return QChar::fromLatin1(zarn::dezimaltrenner());
}

// An expected text with '.' standing for the decimal separator of the system locale.
QString z(char const* text)
{
    // Replaces each point in the text, so "623.5" becomes "623,5" where the separator is a comma.
    // Commas that are already there stay, which suits lists such as "Ecken: 3, Umfang: 623.5". A
    // text that ends in a full stop must not pass through here, because its last character would
    // change too.
    return QString::fromUtf8(text).replace(QLatin1Char('.'), trennzeichen());
}

// The two refusals: the first for text that is not a number, the second for a number outside the
// range. The third text accompanies both of them as the additional line of the message box.
QString const nicht_lesbar = QStringLiteral("Allgemeiner Eingabefehler!");
QString const ausserhalb = QStringLiteral("Die Eingabe liegt außerhalb des zulässigen Definitionsbereichs!");
QString const erlaubt = QStringLiteral("Erlaubt ist ein Radius von 10 bis 150 Pixel.");

// What assistive technology gets from a control.
QAccessibleInterface* zugang(QWidget* widget)
{
    QAccessibleInterface* const iface = QAccessible::queryAccessibleInterface(widget);
    // qFatal ends the whole run, so callers use the returned pointer without a check of their own.
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return iface;
}

// A control's children as a screen reader reads them: by name.
QStringList vorgelesen(QWidget* widget)
{
    QStringList zeilen;
    QAccessibleInterface* const iface = zugang(widget);
    // Keeps the order of the interface's children and adds a line for a child with an empty name
    // too. That way an empty panel still shows up as "" between two captions.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* const kind = iface->child(i);
        zeilen << kind->text(QAccessible::Name);
    }
    return zeilen;
}

// The visible text of a control, whichever property holds it: title for a group box, text for the
// others. Any other widget, such as the picture, gives an empty string, which callers take as
// "nothing to check".
QString beschriftung(QWidget const* widget)
{
    if (auto const* box = qobject_cast<QGroupBox const*>(widget))
        return box->title();
    if (auto const* button = qobject_cast<QPushButton const*>(widget))
        return button->text();
    if (auto const* edit = qobject_cast<QLineEdit const*>(widget))
        return edit->text();
    if (auto const* label = qobject_cast<QLabel const*>(widget))
        return label->text();
    return {};
}

}

// Qt Test calls the private slots. The references are read once in initTestCase and stay
// unchanged; init builds a new window for each test and each data row, and cleanup destroys it, so
// no test sees the radius, corners or focus another one left. The helpers above the slots act on
// the current window through its object names. Corner count 2 stands for the circle without a
// polygon, and the first step leads to 3.
class FensterTest : public QObject {
    Q_OBJECT

    std::map<std::pair<QString, int>, RefPicture> vorlagen;
    // Owned here and valid only between init and cleanup; the helpers below dereference it or look
    // up its children, so none of them works outside a test.
    std::unique_ptr<TForm1> form;

    template <class T>
    T* kind(char const* name) const
    {
        return fenster_test::kind<T>(form.get(), name);
    }
    // The controls are looked up by object name on each call and not kept, because the window
    // behind them changes from test to test, and within a_desktop_font_scales_the_layout even
    // during one.
    QLineEdit* edit() const { return kind<QLineEdit>("Edit1"); }
    QPushButton* knopf(int n) const { return kind<QPushButton>(qPrintable(QStringLiteral("Button%1").arg(n))); }
    // Corner count, perimeter and approximation, in that order, as the texts on display. Tests
    // compare all three at once, so a panel that lags behind the others is noticed.
    QStringList panels() const
    {
        return { kind<QLabel>("Panel1")->text(), kind<QLabel>("Panel2")->text(), kind<QLabel>("Panel3")->text() };
    }

    // A click goes through the real mouse path, so it also moves the focus to the button. Tests
    // that need the focus to stay in the field use the Alt shortcuts instead.
    void klick(int n) { QTest::mouseClick(knopf(n), Qt::LeftButton); }
    // Clicks into the field, selects everything and types over it.
    void tippe(QString const& text)
    {
        // Typing alone changes no radius: the window takes the text over only with Enter or a
        // button, which the caller has to add.
        QTest::mouseClick(edit(), Qt::LeftButton);
        QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
        // Deleting separately matters for an empty text: keyClicks would then send nothing, and
        // the old content would only be selected and not gone.
        QTest::keyClick(edit(), Qt::Key_Delete);
        QTest::keyClicks(edit(), text);
        // A failed comparison returns from this helper only. The test is marked as failed, but its
        // caller runs on to the next line.
        QCOMPARE(edit()->text(), text);
    }
    // Sends the key to whichever widget has the focus at that moment, so a row of Tab presses
    // walks on from control to control.
    void taste(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // How many columns of screen pixels the picture's white takes: its width as drawn.
    int weisse_spalten() const
    {
        // The grabbed image is measured in device pixels, so a picture 305 wide gives 305 columns
        // at scale 1 and 610 when it is drawn twice as large.
        QImage const bild = kind<TBild>("Image1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int spalten = 0;
        for (int x = 0; x < bild.width(); ++x)
            for (int y = 0; y < bild.height(); ++y)
                if (bild.pixel(x, y) == qRgb(255, 255, 255)) {
                    ++spalten;
                    // One white pixel is enough for a column, and leaving the inner loop keeps it
                    // from being counted again. The sum equals the picture's width only if each of
                    // its columns holds some pure white and its surroundings hold none.
                    break;
                }
        return spalten;
    }

    // Empty when the window shows the reference figure for this radius and corner count.
    QString bild_vergleich(char const* radius, int ecken)
    {
        // The key is the radius as written in the reference file, not its value: "120" is found,
        // "120.0" would not be. A missing reference comes back as a text and so fails the
        // comparison instead of passing unnoticed.
        auto const vorlage = vorlagen.find({ QString::fromLatin1(radius), ecken });
        if (vorlage == vorlagen.end())
            return QStringLiteral("no reference for r = %1, N = %2").arg(QLatin1String(radius)).arg(ecken);
        QString fehler;
        // Turns what is on screen back into the 305 x 297 bitmap before comparing, so the same
        // references serve at each screen scale. If that does not work out, the reason in fehler
        // becomes the result.
        auto const bitmap = als_bitmap(kind<TBild>("Image1")->grab().toImage(), 305, 297, fehler);
        if (!bitmap)
            return fehler;
        return QString::fromStdString(compare_with(vorlage->second, *bitmap));
    }

private slots:
    void initTestCase()
    {
        // Word 3 of a reference is its radius, word 4 its corner count. The key is built from
        // ref.words before emplace moves the picture out of ref, since the arguments are evaluated
        // first. For a pair that occurs twice the first picture stays.
        for (RefPicture& ref : read_ref_file(test_data_path("figures.ref")))
            vorlagen.emplace(std::pair { QString::fromStdString(ref.words.at(3)), std::stoi(ref.words.at(4)) }, std::move(ref));
        // the_pictures_match_the_references asks for 5 radii with 6 corner counts each, 30
        // pictures in all. A reference file that was cut short is noticed here, before the single
        // tests stumble over it.
        QVERIFY(vorlagen.size() >= 30);
        pruefe_umgebung();
        // the_context_menu_is_german depends on this translation; checking it once at the start
        // names the cause instead of leaving a list of English menu texts to explain.
        QVERIFY2(zarn::qt_texte_deutsch(), "no qtbase_de.qm: scripts/test installs qt6-translations-l10n");
    }

    // Runs before each test function and each data row. Key presses and focus checks need an
    // active window, so the test body starts only once the window has become active.
    void init()
    {
        form = neues_fenster();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Qt Test calls this after a failed test as well, so the window goes away while the
    // application object still exists.
    void cleanup() { form.reset(); }

    void the_window_opens_as_designed()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Pi-Bestimmung mit der N-Eck-Methode"));
        QCOMPARE(form->size(), fenster_groesse);
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // A QDialog would close on Escape by itself; in this window Escape belongs to the radius
        // field.
        QVERIFY(!qobject_cast<QDialog*>(form.get()));
        Qt::WindowFlags const flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // In the middle of the primary screen, with the frame this platform says it has; on a
        // scaled screen the frame's odd device pixel may round either way.
        QRect const bildschirm = QGuiApplication::primaryScreen()->geometry();
        QRect const aussen = form->frameGeometry();
        QPoint const mitte = fenster_test::mitte(bildschirm, aussen.size());
        // At scale 1 the position has to be exact. On a scaled screen one pixel of deviation is
        // let through on each axis.
        int const spiel = qApp->devicePixelRatio() == 1 ? 0 : 1;
        QVERIFY2(qAbs(aussen.x() - mitte.x()) <= spiel && qAbs(aussen.y() - mitte.y()) <= spiel,
            qPrintable(
                QStringLiteral("frame at %1,%2, the middle is %3,%4").arg(aussen.x()).arg(aussen.y()).arg(mitte.x()).arg(mitte.y())));

        // One designed control. A null parent stands for the window itself; a null text means
        // there is no caption to look at, while "" demands that the caption is empty.
        struct Zeile {
            char const* name;
            char const* parent;
            QRect geometrie;
            char const* text;
        };
        for (Zeile const& z : {
                 Zeile { "GroupBox1", nullptr, { 8, 8, 321, 321 }, "Grafik" },
                 Zeile { "Image1", "GroupBox1", { 8, 16, 305, 297 }, nullptr },
                 Zeile { "GroupBox2", nullptr, { 336, 8, 121, 49 }, "Radius" },
                 Zeile { "Edit1", "GroupBox2", { 8, 16, 105, 21 }, "120" },
                 Zeile { "GroupBox3", nullptr, { 336, 64, 121, 137 }, "Auswertung" },
                 Zeile { "Label1", "GroupBox3", { 8, 30, 34, 13 }, "Ecken:" },
                 Zeile { "Label2", "GroupBox3", { 8, 62, 40, 13 }, "Umfang:" },
                 Zeile { "Label3", "GroupBox3", { 8, 88, 75, 13 }, "Näherungswert:" },
                 Zeile { "Panel1", "GroupBox3", { 56, 24, 57, 25 }, "" },
                 Zeile { "Panel2", "GroupBox3", { 56, 56, 57, 25 }, "" },
                 Zeile { "Panel3", "GroupBox3", { 8, 104, 105, 25 }, "" },
                 Zeile { "Button1", nullptr, { 344, 208, 105, 25 }, "Annähern" },
                 Zeile { "Button2", nullptr, { 344, 240, 105, 25 }, "Kopieren" },
                 Zeile { "Button3", nullptr, { 344, 272, 105, 25 }, "Löschen" },
                 Zeile { "Button4", nullptr, { 344, 304, 105, 25 }, "Beenden" },
             }) {
            auto* widget = kind<QWidget>(z.name);
            QWidget* const parent = z.parent ? kind<QWidget>(z.parent) : form.get();
            QCOMPARE(widget->parentWidget(), parent);
            QCOMPARE(widget->pos(), z.geometrie.topLeft());
            // Only captions get the looser rule. The panels are QLabels as well, but their
            // expected text is "", so they go on to the exact size check below.
            if (auto* label = qobject_cast<QLabel*>(widget); label && z.text && *z.text) {
                // A label grows only where the font would cut its text, and then keeps 4 pixels
                // from its panel or the frame. The font's widths stay close to the designed ones.
                QCOMPARE(label->text(), QString::fromUtf8(z.text));
                // The larger of needed and designed size, for width and height separately: a hint
                // of 36 x 12 against the designed 34 x 13 gives 36 x 13.
                QSize const noetig = label->sizeHint().expandedTo(z.geometrie.size());
                QCOMPARE(label->size(), noetig);
                // QRect::right() is the last column inside the rectangle, so one more gives the
                // first column after it: a label at 8 with width 34 ends at 41, and rechts is 42.
                int const rechts = label->geometry().right() + 1;
                if (label->width() > z.geometrie.width()) {
                    // Starts at the group box's right edge and moves left to the nearest panel
                    // that shares rows with the label. Label1 in rows 30 to 42 meets Panel1 in
                    // rows 24 to 48, so its limit is 56. Label3 in rows 88 to 100 lies between
                    // Panel2 and Panel3 and is limited by the frame only.
                    int nachbar = parent->contentsRect().right() + 1;
                    for (auto* panel : parent->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Panel"))))
                        if (panel->geometry().top() <= label->geometry().bottom() && panel->geometry().bottom() >= label->geometry().top()
                            && panel->x() >= rechts)
                            nachbar = std::min(nachbar, panel->x());
                    QVERIFY2(nachbar - rechts >= 4,
                        qPrintable(QStringLiteral("%1 ends at %2, its neighbour starts at %3")
                                       .arg(QLatin1String(z.name))
                                       .arg(rechts)
                                       .arg(nachbar)));
                }
                // A substitute font could still fit after the label has grown, so the text's own
                // width is compared with the design too, with 2 pixels to spare either way.
                int const breite = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(qAbs(breite - z.geometrie.width()) <= 2,
                    qPrintable(QStringLiteral("%1: text %2 px wide, designed for %3 (font %4)")
                                   .arg(QLatin1String(z.name))
                                   .arg(breite)
                                   .arg(z.geometrie.width())
                                   .arg(QFontInfo(label->font()).family())));
                continue;
            }
            QCOMPARE(widget->size(), z.geometrie.size());
            if (!z.text)
                continue;
            QString const text = beschriftung(widget);
            QCOMPARE(text, QString::fromUtf8(z.text));
            // Leaves more than 8 pixels for borders: a button 105 wide needs a caption narrower
            // than 97.
            QVERIFY2(widget->fontMetrics().horizontalAdvance(text) < widget->width() - 8, z.name);
        }
        for (char const* name : { "Panel1", "Panel2", "Panel3" }) {
            auto* panel = kind<QLabel>(name);
            QCOMPARE(panel->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
            QCOMPARE(panel->lineWidth(), 1);
            QCOMPARE(panel->alignment(), Qt::AlignCenter);
            QVERIFY(panel->font().bold());
        }

        // The state every other test starts from: radius 120, no polygon, no error, and the focus
        // in the field. Several tests below rely on these values without setting them.
        QCOMPARE(form->radius(), 120.0);
        QCOMPARE(form->ecken(), 2);
        QCOMPARE(form->fehler(), 0);
        QVERIFY(form->turtle());
        QCOMPARE(form->turtle()->width(), 305);
        QCOMPARE(form->turtle()->height(), 297);
        QCOMPARE(bild_vergleich("120", 2), QString());
        QCOMPARE(QApplication::focusWidget(), edit());
    }

    // The order starts with Button1 because a new window has its focus in the field; the fifth Tab
    // closes the circle there.
    void tab_and_keys_reach_every_control()
    {
        // Tab walks the field and the four buttons.
        QList<QWidget*> const reihe { knopf(1), knopf(2), knopf(3), knopf(4), edit() };
        for (QWidget* naechstes : reihe) {
            taste(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), naechstes);
        }
        // Enter in the field presses no button.
        taste(Qt::Key_Return);
        // Had Enter triggered a default button, Annähern would have made a step and the count
        // would be 3.
        QCOMPARE(form->ecken(), 2);
        // Enter and Space press the focused button; Escape closes nothing.
        taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), knopf(1));
        taste(Qt::Key_Return);
        QCOMPARE(form->ecken(), 3);
        taste(Qt::Key_Space);
        QCOMPARE(form->ecken(), 4);
        taste(Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QCOMPARE(form->ecken(), 4);
    }

    // The perimeter is that of the regular polygon in the circle, and the approximation is the
    // perimeter divided by the diameter. With radius 120 and 3 corners that is 2 * 120 * 3 *
    // sin(60°) = 623.5, and 623.538 / 240 = 2.598076. Zeros at the end are not shown, so 6 corners
    // read "720" and "3".
    void annaehern_and_a_new_radius_redraw_the_figure()
    {
        struct Schritt {
            int ecken;
            char const* umfang;
            char const* naeherung;
        };
        for (Schritt const& s : {
                 Schritt { 3, "623.5", "2.598076" },
                 Schritt { 4, "678.8", "2.828427" },
                 Schritt { 5, "705.3", "2.938926" },
                 Schritt { 6, "720", "3" },
             }) {
            // The click runs inside beantworte so that an unexpected message box is answered and
            // recorded. It then fails the next check instead of holding up the test.
            Meldung const meldung = beantworte(form.get(), [this] { klick(1); });
            QVERIFY(!meldung.gezeigt);
            QCOMPARE(form->ecken(), s.ecken);
            QCOMPARE(panels(), (QStringList { QString::number(s.ecken), z(s.umfang), z(s.naeherung) }));
            // bild_vergleich treats a pair without a reference as a difference, so a step belongs
            // here only if figures.ref has its picture.
            if (s.ecken != 5)
                QCOMPARE(bild_vergleich("120", s.ecken), QString());
            for (char const* name : { "Panel1", "Panel2", "Panel3" }) {
                auto* panel = kind<QLabel>(name);
                QVERIFY2(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width(), name);
            }
        }

        // A new radius with Enter: the polygon stays, the perimeter follows the radius.
        tippe(QStringLiteral("100"));
        Meldung const meldung = beantworte(form.get(), [this] { QTest::keyClick(edit(), Qt::Key_Return); });
        QVERIFY(!meldung.gezeigt);
        QCOMPARE(form->radius(), 100.0);
        QCOMPARE(form->ecken(), 6);
        // A hexagon's side equals the radius, so the perimeter is 6 * 100 = 600. The approximation
        // stays 3, because it depends on the corner count only.
        QCOMPARE(panels(), (QStringList { "6", "600", "3" }));
        QCOMPARE(edit()->text(), QStringLiteral("100"));
        QCOMPARE(bild_vergleich("100", 6), QString());

        // With the circle alone the panels stay empty.
        klick(3);
        // Löschen takes the polygon away, and Enter afterwards redraws the circle alone: a new
        // radius does not bring an earlier polygon back.
        QCOMPARE(panels(), (QStringList { "", "", "" }));
        tippe(QStringLiteral("150"));
        QTest::keyClick(edit(), Qt::Key_Return);
        QCOMPARE(form->radius(), 150.0);
        QCOMPARE(panels(), (QStringList { "", "", "" }));
        QCOMPARE(bild_vergleich("150", 2), QString());
    }

    // Shift and the number pad make no difference to Enter; Ctrl or Alt turns it into another key,
    // even together with Shift. The column names have to match the names in QFETCH, which finds
    // the values by them.
    void enter_redraws_or_refuses_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("ist_enter");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Enter auf dem Ziffernblock") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Enter auf dem Ziffernblock") << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Strg+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Strg+Enter auf dem Ziffernblock") << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter auf dem Ziffernblock") << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::AltModifier) << false;
        QTest::newRow("Strg+Shift+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }

    void enter_redraws_or_refuses()
    {
        // Enter redraws with the typed radius, and refuses a wrong one with a message; any other
        // key does neither.
        QFETCH(int, taste);
        QFETCH(int, modifiers);
        QFETCH(bool, ist_enter);
        // Two steps give 4 corners. The count then shows that Enter neither made a step, which
        // would give 5, nor cleared the polygon, which would give 2.
        klick(1);
        klick(1);
        tippe(QStringLiteral("100"));
        auto druecke = [&] { QTest::keyClick(edit(), Qt::Key(taste), Qt::KeyboardModifiers(modifiers)); };
        Meldung meldung = beantworte(form.get(), druecke);
        QVERIFY(!meldung.gezeigt);
        // After a key that is not taken as Enter, the field already reads 100 while the window
        // still works with 120. The picture comparison below follows the same choice.
        QCOMPARE(form->radius(), ist_enter ? 100.0 : 120.0);
        QCOMPARE(form->ecken(), 4);
        QCOMPARE(bild_vergleich(ist_enter ? "100" : "120", 4), QString());
        QCOMPARE(edit()->text(), QStringLiteral("100"));

        tippe(QStringLiteral("abc"));
        meldung = beantworte(form.get(), druecke);
        QCOMPARE(meldung.gezeigt, ist_enter);
        // The error code stays 0 without Enter although "abc" is in the field, because the text is
        // read only when an action asks for it.
        QCOMPARE(form->fehler(), ist_enter ? 1 : 0);
        QCOMPARE(edit()->text(), QStringLiteral("abc"));
    }

    // The column weg names the way the focus comes back and picks the branch in the test; markiert
    // tells whether the whole text must be selected afterwards.
    void the_field_selects_its_text_on_keyboard_focus_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("markiert");
        QTest::newRow("Start") << "Start"
                               << "120" << true;
        QTest::newRow("Tab") << "Tab"
                             << "12" << true;
        QTest::newRow("Shift+Tab") << "Shift+Tab"
                                   << "12" << true;
        QTest::newRow("Mausklick ins Feld") << "Mausklick"
                                            << "12" << false;
        QTest::newRow("Fenster wieder aktiv") << "Aktivieren"
                                              << "12" << false;
        // Two refused inputs, one out of range and one unreadable, with five ways each give ten
        // rows. Only Enter in the field leaves the selection alone, since the focus was in the
        // field before the message. QByteArray makes the comparison one of texts; two char
        // pointers would compare addresses.
        for (char const* eingabe : { "200", "abc" }) {
            for (char const* weg :
                { "Klick auf Annähern", "Klick auf Löschen", "Leertaste auf Annähern", "Leertaste auf Löschen", "Enter im Feld" })
                QTest::addRow("%s, %s", weg, eingabe)
                    << QString::fromUtf8(weg) << QString::fromLatin1(eingabe) << (QByteArray(weg) != "Enter im Feld");
        }
    }

    void the_field_selects_its_text_on_keyboard_focus()
    {
        // The field's text is selected when the focus comes by keyboard or from the program, so
        // that typing replaces it; a click into the field, the window becoming active again and a
        // message box handing back the focus the field had leave caret and selection alone.
        QFETCH(QString, weg);
        QFETCH(QString, eingabe);
        QFETCH(bool, markiert);
        // The start row tests the window as it opened, so nothing may touch the field beforehand.
        if (weg != QStringLiteral("Start")) {
            tippe(eingabe);
            // The caret after the first character, the second one selected.
            edit()->setSelection(1, 1);
        }
        Meldung meldung;
        if (weg == QStringLiteral("Tab")) {
            QTest::keyClick(edit(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), knopf(1));
            // From Button1 four more presses lead over Button2, Button3 and Button4 back to the
            // field.
            for (int i = 0; i < 4; ++i)
                taste(Qt::Key_Tab);
        } else if (weg == QStringLiteral("Shift+Tab")) {
            QTest::keyClick(edit(), Qt::Key_Tab);
            QTest::keyClick(knopf(1), Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (weg == QStringLiteral("Mausklick")) {
            // The two clicks take the focus away from the field, so the click at its left end
            // really brings it back. Both accept 12 as a radius, so no message appears.
            klick(1);
            klick(3);
            QTest::mouseClick(edit(), Qt::LeftButton, Qt::NoModifier, QPoint(2, edit()->height() / 2));
            QCOMPARE(QApplication::focusWidget(), edit());
            QVERIFY(!edit()->hasSelectedText());
            // The click has moved the caret, so the selection is set again to what the common
            // checks at the end expect.
            edit()->setSelection(1, 1);
        } else if (weg == QStringLiteral("Aktivieren")) {
            // A second window takes the activation away and is hidden before the first one gets it
            // back. It lives only in this branch.
            QWidget anderes;
            anderes.setGeometry(0, 0, 100, 100);
            anderes.show();
            anderes.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&anderes));
            anderes.hide();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else if (weg != QStringLiteral("Start")) {
            // Tells the two buttons apart by the end of the row's name. "Enter im Feld" gets 3 as
            // well, but its branch does not use the number.
            int const nummer = weg.endsWith(QStringLiteral("Annähern")) ? 1 : 3;
            // The action has to run inside beantworte, because the refused radius opens a message
            // box that someone must answer before the test can go on. A failed comparison in the
            // lambda leaves only the lambda.
            meldung = beantworte(form.get(), [&] {
                if (weg.startsWith(QStringLiteral("Klick")))
                    klick(nummer);
                else if (weg.startsWith(QStringLiteral("Leertaste"))) {
                    QTest::keyClick(edit(), Qt::Key_Tab);
                    // Tab from the field stops at Button1; Löschen is two presses further.
                    if (nummer == 3) {
                        taste(Qt::Key_Tab);
                        taste(Qt::Key_Tab);
                    }
                    QCOMPARE(QApplication::focusWidget(), knopf(nummer));
                    taste(Qt::Key_Space);
                } else
                    QTest::keyClick(edit(), Qt::Key_Return);
            });
            QVERIFY(meldung.gezeigt);
            QCOMPARE(meldung.text, eingabe == QStringLiteral("abc") ? nicht_lesbar : ausserhalb);
        }
        // Whichever way was taken, even over a button, the focus ends in the field and the typed
        // text is unchanged.
        QCOMPARE(QApplication::focusWidget(), edit());
        QCOMPARE(edit()->text(), eingabe);
        if (markiert) {
            QCOMPARE(edit()->selectedText(), eingabe);
        } else {
            QCOMPARE(edit()->selectionStart(), 1);
            QCOMPARE(edit()->selectedText(), eingabe.mid(1, 1));
        }
        // Typing replaces what is selected.
        QTest::keyClick(edit(), Qt::Key_1);
        // With only the second character selected, the typed 1 takes its place: "12" becomes "11",
        // "200" becomes "210" and "abc" becomes "a1c". With everything selected only "1" is left.
        QCOMPARE(edit()->text(), markiert ? QStringLiteral("1") : eingabe.left(1) + QStringLiteral("1") + eingabe.mid(2));
    }

    void leaving_the_field_keeps_its_selection_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Klick auf Annähern") << "Klick";
    }

    void leaving_the_field_keeps_its_selection()
    {
        // Leaving the field changes nothing a screen reader would report: the selection stays
        // (Qt would drop it, which is read out as "no longer selected"), drawn as none while the
        // focus is elsewhere; coming back by keyboard selects the whole text as before.
        QFETCH(QString, weg);
        QCOMPARE(QApplication::focusWidget(), edit());
        int wechsel = 0;
        // Counts the signals a screen reader would turn into speech. The count is taken after
        // pending events have run, so that what setSelection itself causes does not look like an
        // effect of leaving the field.
        auto const verbindung = connect(edit(), &QLineEdit::selectionChanged, [&wechsel] { ++wechsel; });
        // Part of the text selected, as a user may leave it.
        edit()->setSelection(1, 1);
        QCoreApplication::processEvents();
        int const vorher = wechsel;
        if (weg == QStringLiteral("Tab"))
            taste(Qt::Key_Tab);
        else
            klick(1);
        QCOMPARE(QApplication::focusWidget(), knopf(1));
        QCoreApplication::processEvents();
        QCOMPARE(wechsel, vorher);
        // In "120" the selection from position 1 with length 1 is the "2".
        QCOMPARE(edit()->selectedText(), QStringLiteral("2"));
        // Drawn as no selection.
        QImage const verborgen = edit()->grab().toImage();
        edit()->deselect();
        QImage const ohne = edit()->grab().toImage();
        edit()->setSelection(1, 1);
        QCOMPARE(verborgen, ohne);
        // Back by Shift+Tab: the whole text selected, and typing replaces it.
        QTest::keyClick(knopf(1), Qt::Key_Backtab, Qt::ShiftModifier);
        disconnect(verbindung);
        QCOMPARE(QApplication::focusWidget(), edit());
        QCOMPARE(edit()->selectedText(), QStringLiteral("120"));
        QTest::keyClick(edit(), Qt::Key_9);
        QCOMPARE(edit()->text(), QStringLiteral("9"));
    }

    // Annähern and Enter change nothing when they are refused. Löschen has already dropped the
    // polygon by then, so the count is 2 and the panels are empty, while the picture still shows
    // the triangle until a valid redraw.
    void a_refused_radius_keeps_its_text_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<int>("ecken");
        QTest::addColumn<bool>("panels_leer");
        QTest::newRow("Annähern, Buchstaben") << "Annähern"
                                              << "abc" << nicht_lesbar << 3 << false;
        QTest::newRow("Annähern, zu groß") << "Annähern"
                                           << "200" << ausserhalb << 3 << false;
        QTest::newRow("Löschen, Buchstaben") << "Löschen"
                                             << "abc" << nicht_lesbar << 2 << true;
        QTest::newRow("Löschen, zu klein") << "Löschen"
                                           << "9" << ausserhalb << 2 << true;
        QTest::newRow("Enter, zu groß") << "Enter"
                                        << "200" << ausserhalb << 3 << false;
        QTest::newRow("Enter, leer") << "Enter"
                                     << "" << nicht_lesbar << 3 << false;
    }

    void a_refused_radius_keeps_its_text()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, eingabe);
        QFETCH(QString, meldung);
        QFETCH(int, ecken);
        QFETCH(bool, panels_leer);

        // One step first, so that corners, panels and picture all hold something a refusal could
        // wrongly change.
        klick(1);
        tippe(eingabe);
        Meldung const box = beantworte(form.get(), [&] {
            if (aktion == QStringLiteral("Annähern"))
                klick(1);
            else if (aktion == QStringLiteral("Löschen"))
                klick(3);
            else
                QTest::keyClick(edit(), Qt::Key_Return);
        });
        QVERIFY(box.gezeigt);
        QCOMPARE(box.titel, QStringLiteral("Fehlermeldung"));
        QCOMPARE(box.text, meldung);
        QCOMPARE(box.zusatz, erlaubt);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(!box.blieb_offen, "OK did not close the message");

        // Error code 1 belongs to the unreadable text, 2 to the number out of range. The radius in
        // use stays 120 in both cases.
        QCOMPARE(form->fehler(), meldung == nicht_lesbar ? 1 : 2);
        QCOMPARE(form->radius(), 120.0);
        QCOMPARE(form->ecken(), ecken);
        QStringList const erwartet = panels_leer ? QStringList { "", "", "" } : QStringList { "3", z("623.5"), z("2.598076") };
        QCOMPARE(panels(), erwartet);
        // The picture keeps the triangle.
        QCOMPARE(bild_vergleich("120", 3), QString());
        QCOMPARE(edit()->text(), eingabe);
        // The first call asks the window for its own focus child, the second asks the application.
        // Only both together show that the field has the focus and the window is active again
        // after the message.
        QCOMPARE(form->focusWidget(), edit());
        QCOMPARE(QApplication::focusWidget(), edit());

        // Escape brings back the radius in use, the caret at its end.
        QTest::keyClick(edit(), Qt::Key_Escape);
        QCOMPARE(edit()->text(), QStringLiteral("120"));
        // Position 3 is behind the last character of "120".
        QCOMPARE(edit()->cursorPosition(), 3);
        QVERIFY(form->isVisible());
    }

    void assistive_technology_gets_roles_names_and_keys()
    {
        // Roles, names, descriptions and key bindings as assistive technology gets them; the
        // captions keep their designed text, with nothing underlined.
        struct Zeile {
            // One control as it is reported: rolle, bezeichnung and beschreibung are compared as
            // they stand, and taste is the key that presses it, "" where there is none.
            char const* name;
            QAccessible::Role rolle;
            char const* bezeichnung;
            QString beschreibung;
            char const* taste;
        };
        for (Zeile const& zeile : {
                 Zeile { "Image1", QAccessible::Graphic, "Kreis mit Radius 120 Pixel", {}, "" },
                 Zeile { "Edit1", QAccessible::EditableText, "Radius", QStringLiteral("10 bis 150 Pixel"), "" },
                 Zeile { "Panel1", QAccessible::StaticText, "", {}, "" },
                 Zeile { "Button1", QAccessible::Button, "Annähern", {}, "Alt+A" },
                 Zeile { "Button2", QAccessible::Button, "Kopieren", {}, "Alt+K" },
                 Zeile { "Button3", QAccessible::Button, "Löschen", {}, "Alt+L" },
                 Zeile { "Button4", QAccessible::Button, "Beenden", {}, "Alt+B" },
             }) {
            QAccessibleInterface* const iface = zugang(kind<QWidget>(zeile.name));
            QCOMPARE(iface->role(), zeile.rolle);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(zeile.bezeichnung));
            QCOMPARE(iface->text(QAccessible::Description), zeile.beschreibung);
            QStringList tasten;
            // A control without an action interface leaves the list empty, and empty entries are
            // removed, so both cases compare equal to "".
            if (QAccessibleActionInterface* const aktionen = iface->actionInterface())
                tasten = aktionen->keyBindingsForAction(QAccessibleActionInterface::pressAction());
            tasten.removeAll(QString());
            QCOMPARE(tasten.join(QLatin1Char(' ')), QString::fromUtf8(zeile.taste));
        }
        QAccessibleInterface* const fenster = zugang(form.get());
        QCOMPARE(fenster->role(), QAccessible::Window);
        QCOMPARE(fenster->text(QAccessible::Name), QStringLiteral("Pi-Bestimmung mit der N-Eck-Methode"));
        QCOMPARE(edit()->toolTip(), QStringLiteral("10 bis 150 Pixel"));

        // Each caption, then its value, labelled by it; empty values are read as nothing. The
        // picture is read by what it shows.
        QCOMPARE(vorgelesen(kind<QWidget>("GroupBox3")), (QStringList { "Ecken:", "", "Umfang:", "", "Näherungswert:", "" }));
        klick(1);
        QCOMPARE(vorgelesen(kind<QWidget>("GroupBox3")),
            (QStringList { "Ecken:", "3", "Umfang:", z("623.5"), "Näherungswert:", z("2.598076") }));
        for (int n = 1; n <= 3; ++n) {
            QWidget* const beschriftung = kind<QWidget>(qPrintable(QStringLiteral("Label%1").arg(n)));
            // Reading order alone does not tie a value to its caption, so the relation is asked
            // for too: Label1 has to label Panel1, and so on. Other relations in the list are not
            // objected to.
            auto const beschriftet = zugang(kind<QWidget>(qPrintable(QStringLiteral("Panel%1").arg(n))))->relations(QAccessible::Label);
            QVERIFY(std::any_of(
                beschriftet.begin(), beschriftet.end(), [&](auto const& paar) { return paar.first->object() == beschriftung; }));
        }
        QCOMPARE(zugang(kind<QWidget>("Image1"))->text(QAccessible::Name),
            QStringLiteral("Kreis mit Radius 120 Pixel und einbeschriebenem Dreieck mit Speichen"));
        klick(3);
        QCOMPARE(vorgelesen(kind<QWidget>("GroupBox3")), (QStringList { "Ecken:", "", "Umfang:", "", "Näherungswert:", "" }));
    }

    // The corner count is the number of steps plus 2: 1 step gives the Dreieck, 4 the Sechseck, 10
    // the Zwölfeck. 35 steps give 37 corners, which are written with digits.
    void the_picture_describes_every_redraw_data()
    {
        QTest::addColumn<QString>("radius");
        QTest::addColumn<int>("schritte");
        QTest::addColumn<QString>("beschreibung");
        QTest::newRow("Kreis") << "120" << 0 << "Kreis mit Radius 120 Pixel";
        QTest::newRow("Dreieck") << "120" << 1 << "Kreis mit Radius 120 Pixel und einbeschriebenem Dreieck mit Speichen";
        QTest::newRow("Sechseck") << "120" << 4 << "Kreis mit Radius 120 Pixel und einbeschriebenem Sechseck mit Speichen";
        QTest::newRow("Zwölfeck, Dezimalstelle")
            << z("12.5") << 10 << z("Kreis mit Radius 12.5 Pixel und einbeschriebenem Zwölfeck mit Speichen");
        QTest::newRow("37-Eck") << "150" << 35 << "Kreis mit Radius 150 Pixel und einbeschriebenem 37-Eck mit Speichen";
    }

    void the_picture_describes_every_redraw()
    {
        // The picture's description follows every redraw: the steps, then Löschen.
        QFETCH(QString, radius);
        QFETCH(int, schritte);
        QFETCH(QString, beschreibung);
        // The radius is accepted with Enter before the first step, so zero steps already check the
        // description of a circle with that radius.
        tippe(radius);
        QTest::keyClick(edit(), Qt::Key_Return);
        for (int i = 0; i < schritte; ++i)
            klick(1);
        QCOMPARE(kind<TBild>("Image1")->accessibleDescription(), beschreibung);
        klick(3);
        // The typed text is used as it stands; it already has the locale's separator, and the
        // description has to show the number in the same form.
        QCOMPARE(kind<TBild>("Image1")->accessibleDescription(), QStringLiteral("Kreis mit Radius %1 Pixel").arg(radius));
    }

    void each_step_is_announced_without_moving_the_focus()
    {
        // What a step changes is said through the window's notification, which carries the
        // text as its name and is shown anew each time; the focus stays where it was.
        auto* const ansager = kind<TAnsage>("Ansager");
        QAccessibleInterface* const zugang_ansage = zugang(ansager);
        QCOMPARE(zugang_ansage->role(), QAccessible::Notification);
        QCOMPARE(ansager->focusPolicy(), Qt::NoFocus);
        QCOMPARE(ansager->size(), QSize(0, 0));
        QString const werte3 = z("Ecken: 3, Umfang: 623.5, Näherungswert: 2.598076");
        // was names the step in a failure message, tun carries it out, gesagt is the expected
        // announcement, and fokus is the object name of the control that must have the focus
        // afterwards.
        struct Schritt {
            char const* was;
            std::function<void()> tun;
            QString gesagt;
            char const* fokus;
        };
        // The steps build on each other and cannot be reordered: the second relies on the focus
        // the first left on Button1, and the radius 100 typed in the third holds until 90 is
        // typed. The square's perimeter is then 2 * 100 * 4 * sin(45°) = 565.7.
        for (Schritt const& schritt : std::initializer_list<Schritt> {
                 { "Space on Annähern", [this] { taste(Qt::Key_Tab), taste(Qt::Key_Space); }, werte3, "Button1" },
                 { "Enter on Annähern", [this] { taste(Qt::Key_Return); }, z("Ecken: 4, Umfang: 678.8, Näherungswert: 2.828427"),
                     "Button1" },
                 { "Enter with a polygon", [this] { tippe(QStringLiteral("100")), QTest::keyClick(edit(), Qt::Key_Return); },
                     z("Ecken: 4, Umfang: 565.7, Näherungswert: 2.828427"), "Edit1" },
                 { "Enter again, the same values", [this] { QTest::keyClick(edit(), Qt::Key_Return); },
                     z("Ecken: 4, Umfang: 565.7, Näherungswert: 2.828427"), "Edit1" },
                 { "Alt+L", [this] { QTest::keyClick(edit(), Qt::Key_L, Qt::AltModifier); }, QStringLiteral("Kreis mit Radius 100 Pixel"),
                     "Edit1" },
                 { "Löschen clicked", [this] { klick(3); }, QStringLiteral("Kreis mit Radius 100 Pixel"), "Button3" },
                 { "Enter without a polygon", [this] { tippe(QStringLiteral("90")), QTest::keyClick(edit(), Qt::Key_Return); },
                     QStringLiteral("Kreis mit Radius 90 Pixel"), "Edit1" },
                 { "Kopieren clicked", [this] { klick(2); }, QStringLiteral("Bild in die Zwischenablage kopiert."), "Button2" },
             }) {
            // The counter is what proves a new announcement: when Enter is pressed twice with the
            // same values, the text alone would look right even if nothing had been said again.
            int const vorher = ansager->anzahl();
            schritt.tun();
            // The announcement may come a little after the action, so up to 2 seconds are allowed.
            // The count must go up by exactly one; the next row's comparison starts from the new
            // count.
            QTRY_COMPARE_WITH_TIMEOUT(ansager->anzahl(), vorher + 1, 2000);
            QVERIFY2(ansager->text() == schritt.gesagt,
                qPrintable(QStringLiteral("%1: said %2").arg(QString::fromUtf8(schritt.was), ansager->text())));
            QCOMPARE(zugang_ansage->text(QAccessible::Name), schritt.gesagt);
            QVERIFY(ansager->isVisible());
            QCOMPARE(QApplication::focusWidget(), kind<QWidget>(schritt.fokus));
        }
        // The field keeps its own description throughout.
        QCOMPARE(zugang(edit())->text(QAccessible::Description), QStringLiteral("10 bis 150 Pixel"));
        // A refused radius says nothing through the notification: the message box speaks.
        int const vorher = ansager->anzahl();
        tippe(QStringLiteral("9"));
        Meldung const meldung = beantworte(form.get(), [this] { QTest::keyClick(edit(), Qt::Key_Return); });
        QVERIFY(meldung.gezeigt);
        QCOMPARE(ansager->anzahl(), vorher);
    }

    void the_field_answers_a_screen_reader()
    {
        // The field's text as a screen reader asks for it: one attribute run over the whole
        // text, and an answer for every place and boundary, places outside the text clamped.
        QAccessibleTextInterface* const text = zugang(edit())->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("120"));
        int anfang = -1;
        int ende = -1;
        // The position asked for is 1, in the middle of the text, and the run still has to reach
        // from 0 to 3. The end is exclusive, as in the other answers here.
        text->attributes(1, &anfang, &ende);
        QCOMPARE((std::pair { anfang, ende }), (std::pair { 0, 3 }));
        // A position, the unit asked for, and the expected piece with its start; the end follows
        // from the length of the piece.
        struct Frage {
            int stelle;
            QAccessible::TextBoundaryType grenze;
            char const* antwort;
            int anfang;
        };
        // Word, sentence and line all give the whole text. A character at position 3, behind the
        // last one, is empty but still has the place 3. Position 7 is treated like 3 and -5 like
        // 0, which gives "1".
        for (Frage const& frage : {
                 Frage { 3, QAccessible::WordBoundary, "120", 0 },
                 Frage { 3, QAccessible::SentenceBoundary, "120", 0 },
                 Frage { 3, QAccessible::LineBoundary, "120", 0 },
                 Frage { 3, QAccessible::CharBoundary, "", 3 },
                 Frage { 2, QAccessible::CharBoundary, "0", 2 },
                 Frage { 7, QAccessible::WordBoundary, "120", 0 },
                 Frage { -5, QAccessible::CharBoundary, "1", 0 },
             }) {
            QCOMPARE(text->textAtOffset(frage.stelle, frage.grenze, &anfang, &ende), QString::fromUtf8(frage.antwort));
            QCOMPARE(anfang, frage.anfang);
            // strlen counts bytes, which equals the number of characters only because the answers
            // are plain digits.
            QCOMPARE(ende, frage.anfang + int(std::strlen(frage.antwort)));
        }
        QCOMPARE(text->textBeforeOffset(3, QAccessible::CharBoundary, &anfang, &ende), QStringLiteral("0"));
        QCOMPARE(text->textAfterOffset(3, QAccessible::WordBoundary, &anfang, &ende), QString());
        QCOMPARE(text->text(-4, 99), QStringLiteral("120"));
        // The selection as the field has it: all of it after the start.
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &anfang, &ende);
        QCOMPARE((std::pair { anfang, ende }), (std::pair { 0, 3 }));
        // The end 99 is cut to the text's length of 3, so everything after the "1" is replaced and
        // "15" remains.
        zugang(edit())->editableTextInterface()->replaceText(1, 99, QStringLiteral("5"));
        QCOMPARE(edit()->text(), QStringLiteral("15"));
    }

    void every_press_is_one_step()
    {
        // Each press of Alt+A is a step, however quickly they follow each other, as each click
        // is; the button still looks pressed for a moment.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(edit(), Qt::Key_A, Qt::AltModifier);
        // Five presses from the circle: 2 + 5 = 7. A press that was swallowed while the button
        // still looked pressed would leave a smaller number.
        QCOMPARE(form->ecken(), 7);
        QVERIFY(knopf(1)->isDown());
        // The button comes up again by itself, so the check waits for it instead of demanding it
        // at once.
        QTRY_VERIFY(!knopf(1)->isDown());
        QTest::keyClick(edit(), Qt::Key_L, Qt::AltModifier);
        QTest::keyClick(edit(), Qt::Key_A, Qt::AltModifier);
        // Löschen goes back to 2 and the next step to 3, so the two shortcuts also work directly
        // after one another.
        QCOMPARE(form->ecken(), 3);
        QCOMPARE(QApplication::focusWidget(), edit());
    }

    // The test makes one step first, so 3 corners mean unchanged, 4 a further step and 2 a cleared
    // polygon. An empty fokus stands for the window being closed.
    void shortcuts_press_the_buttons_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("von");
        QTest::addColumn<int>("ecken");
        QTest::addColumn<QString>("fokus");
        QTest::newRow("Alt+A im Feld") << int(Qt::Key_A) << "Edit1" << 4 << "Edit1";
        QTest::newRow("Alt+A auf Beenden") << int(Qt::Key_A) << "Button4" << 4 << "Button4";
        QTest::newRow("Alt+L im Feld") << int(Qt::Key_L) << "Edit1" << 2 << "Edit1";
        QTest::newRow("Alt+K auf Annähern") << int(Qt::Key_K) << "Button1" << 3 << "Button1";
        QTest::newRow("Alt+R auf Löschen") << int(Qt::Key_R) << "Button3" << 3 << "Edit1";
        QTest::newRow("Alt+R im Feld") << int(Qt::Key_R) << "Edit1" << 3 << "Edit1";
        QTest::newRow("Alt+B im Feld") << int(Qt::Key_B) << "Edit1" << 3 << "";
    }

    void shortcuts_press_the_buttons()
    {
        // Alt and a letter press a button and leave the focus where it is, so that what the
        // button changes is said through the focused control; Alt+R puts the focus in the
        // field with its text selected.
        QFETCH(int, taste);
        QFETCH(QString, von);
        QFETCH(int, ecken);
        QFETCH(QString, fokus);
        klick(1);
        // The clipboard is emptied so that a picture found later can only come from this key
        // press. It outlives the window, and another test may have left one there.
        QGuiApplication::clipboard()->clear();
        auto* start = kind<QWidget>(qPrintable(von));
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        // Only one character is selected, and only after the focus was set, because focus from the
        // program selects everything. When Alt+R ends with the whole text selected, the shortcut
        // must have done it.
        edit()->setSelection(1, 1);
        QTest::keyClick(start, Qt::Key(taste), Qt::AltModifier);
        if (fokus.isEmpty()) {
            QTRY_VERIFY(!form->isVisible());
            return;
        }
        // The effect of a shortcut may arrive after the key press has returned, so the checks that
        // follow are tried again until they hold or time runs out.
        QTRY_COMPARE(form->ecken(), ecken);
        QTRY_COMPARE(QApplication::focusWidget(), kind<QWidget>(qPrintable(fokus)));
        // An empty clipboard gives a null image of size 0 x 0, so the other shortcuts are shown to
        // copy nothing.
        QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), taste == Qt::Key_K ? QSize(305, 297) : QSize(0, 0));
        if (taste == Qt::Key_R)
            QCOMPARE(edit()->selectedText(), edit()->text());
        // The field types the letter itself; only with Alt is it a command.
        QCOMPARE(edit()->text(), QStringLiteral("120"));
        for (int n = 1; n <= 4; ++n)
            QVERIFY(!knopf(n)->text().contains(QLatin1Char('&')));
    }

    void the_context_menu_is_german()
    {
        // Qt's own texts are German whatever the locale: the field's context menu.
        std::unique_ptr<QMenu> const menue(edit()->createStandardContextMenu());
        QStringList texte;
        // An action's text can carry its shortcut behind a tab and a & before its access letter,
        // as in "&Rückgängig\tCtrl+Z". Both are cut off, so that only the words are compared.
        for (QAction const* aktion : menue->actions())
            if (!aktion->isSeparator())
                texte << aktion->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        QCOMPARE(texte,
            (QStringList { "Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen" }));
    }

    void the_focus_shows_at_three_to_one()
    {
        // The focus shows clearly on a button reached with Tab: enough pixels change, and they
        // change by a contrast of at least 3:1.
        QImage const ohne = knopf(1)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        taste(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), knopf(1));
        QImage const mit = knopf(1)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(mit.size(), ohne.size());
        // Relative luminance from 0 for black to 1 for white: each channel is made linear first,
        // then weighted, with green counting most.
        auto leuchte = [](QRgb farbe) {
            auto kanal = [](int wert) {
                double const c = wert / 255.0;
                return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * kanal(qRed(farbe)) + 0.7152 * kanal(qGreen(farbe)) + 0.0722 * kanal(qBlue(farbe));
        };
        int deutlich = 0;
        for (int y = 0; y < mit.height(); ++y)
            for (int x = 0; x < mit.width(); ++x) {
                double const a = leuchte(ohne.pixel(x, y));
                double const b = leuchte(mit.pixel(x, y));
                // The lighter value goes on top whichever image it comes from, so a pixel that
                // gets darker counts like one that gets lighter. Black against white gives 1.05 /
                // 0.05 = 21, equal colours give 1.
                if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
                    ++deutlich;
            }
        // At least a line around the button's four sides.
        int const umfang = 2 * (mit.width() + mit.height()) - 4 * 8 * int(mit.devicePixelRatio());
        // The sum leaves out 8 pixels at each corner, where a rounded or inset ring has gaps. A
        // 105 x 25 button at scale 1 needs 260 - 32 = 228 pixels; at scale 2 it needs 520 - 64 =
        // 456.
        QVERIFY2(deutlich >= umfang, qPrintable(QStringLiteral("%1 pixels change clearly, %2 needed").arg(deutlich).arg(umfang)));
    }

    void the_focus_ring_colour_stands_out_from_the_face_data()
    {
        // The ring is in the highlight colour where that stands out at least 3:1 from the
        // button face, else in the button text colour. The nearest 8-bit colours on either side
        // of 3:1 (their contrasts by the relative luminance: 2.9999998, 3.0000002 on white,
        // 2.9999999, 3.0000006 on black); exactly 3:1 is not among them.
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("hervorgehoben");
        QTest::newRow("clearly above, 3.7 on white") << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::black) << true;
        QTest::newRow("just above, on white") << QColor(Qt::white) << QColor(0xe9, 0x69, 0xa1) << QColor(Qt::black) << true;
        QTest::newRow("just below, on white") << QColor(Qt::white) << QColor(0x98, 0x9a, 0x30) << QColor(Qt::black) << false;
        QTest::newRow("clearly below, 1.06 on white") << QColor(Qt::white) << QColor(0xff, 0xff, 0x80) << QColor(Qt::black) << false;
        QTest::newRow("just above, on black") << QColor(Qt::black) << QColor(0x96, 0x0f, 0xb1) << QColor(Qt::white) << true;
        QTest::newRow("just below, on black") << QColor(Qt::black) << QColor(0x33, 0x64, 0x2c) << QColor(Qt::white) << false;
    }

    void the_focus_ring_colour_stands_out_from_the_face()
    {
        QFETCH(QColor, face);
        QFETCH(QColor, highlight);
        QFETCH(QColor, text);
        QFETCH(bool, hervorgehoben);
        // Starts from the application's palette and changes only the three colours the choice
        // depends on. Set on the window, it reaches the field as its child.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, face);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::ButtonText, text);
        form->setPalette(palette);
        edit()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), edit());
        QImage const bild = edit()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QColor const erwartet = hervorgehoben ? highlight : text;
        int const w = bild.width();
        int const h = bild.height();
        // The middle of each side, where corners have no influence, and one pixel further in on
        // the left. The colour must match exactly, so a blended edge would fail.
        for (QPoint const p : { QPoint(0, h / 2), QPoint(1, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1) })
            QVERIFY2(bild.pixelColor(p) == erwartet,
                qPrintable(
                    QStringLiteral("%1,%2 is %3, %4 expected").arg(p.x()).arg(p.y()).arg(bild.pixelColor(p).name(), erwartet.name())));
    }

    void a_desktop_font_scales_the_layout()
    {
        // An 18-point desktop font: the designed 8-point layout twice as large, the picture
        // twice too, each of its pixels a block of 2 x 2.
        if (qEnvironmentVariable("ZARN_TEST_MASSSTAB") != QLatin1String("schrift"))
            QSKIP("needs the large screen of its own ctest entry (zarn_fenster_desktopschrift)");
        QFont const vorher = QApplication::font();
        QFont gross = vorher;
        gross.setPointSize(18);
        QApplication::setFont(gross);
        // The font counts while the window is being built, so it is set just before and put back
        // just after, to leave the following tests unaffected. The assignment destroys the window
        // that init made.
        form = neues_fenster();
        QApplication::setFont(vorher);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Twice the designed 465 x 338. The font follows the same factor, from 8 to 16 points, and
        // not the 18 points of the desktop.
        QCOMPARE(form->size(), QSize(930, 676));
        QCOMPARE(form->font().pointSizeF(), 16.0);
        QCOMPARE(weisse_spalten(), 2 * 305);
    }

    void the_window_fits_the_work_area()
    {
        // Scale 4 on a full-HD screen: the window shrinks into the work area, but not below its
        // designed size in the screen's pixels, and the picture takes the whole factor that
        // fits (3).
        if (qEnvironmentVariable("ZARN_TEST_MASSSTAB") != QLatin1String("flaeche"))
            QSKIP("needs the full-HD screen at scale 4 of its own ctest entry (zarn_fenster_arbeitsflaeche)");
        QScreen const* const bildschirm = QGuiApplication::primaryScreen();
        QCOMPARE(bildschirm->devicePixelRatio(), 4.0);
        QVERIFY2(bildschirm->availableGeometry().contains(form->frameGeometry()),
            qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                           .arg(form->frameGeometry().width())
                           .arg(form->frameGeometry().height())
                           .arg(form->x())
                           .arg(form->y())));
        // Window sizes are in logical pixels and the limit is in the screen's pixels, hence the
        // factor 4: a width of 117 gives 468 and passes, 116 gives 464 and fails.
        QVERIFY(form->width() * 4 >= 465 && form->height() * 4 >= 338);
        // 3 * 305 = 915 columns: the picture is drawn at 3 although the screen's scale is 4.
        QCOMPARE(weisse_spalten(), 3 * 305);
        // Every text still whole, and the steps still work.
        klick(1);
        QCOMPARE(form->ecken(), 3);
    }

    void the_field_edge_stands_out_in_every_palette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's own") << QApplication::palette();
        QPalette schwarz;
        for (auto rolle : { QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Shadow, QPalette::Dark, QPalette::Mid })
            schwarz.setColor(rolle, Qt::black);
        for (auto rolle : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::Light })
            schwarz.setColor(rolle, Qt::white);
        schwarz.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
        QTest::newRow("high contrast, white on black") << schwarz;
        QPalette weiss;
        for (auto rolle : { QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Light, QPalette::Midlight })
            weiss.setColor(rolle, Qt::white);
        for (auto rolle : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
            weiss.setColor(rolle, Qt::black);
        // Shadow and Dark are nearly white here. Against the white face, the grey of Dark reaches
        // only about 1.5:1, so an edge that relied on the usual frame colours would fail in this
        // row.
        weiss.setColor(QPalette::Shadow, QColor(0xe0, 0xe0, 0xe0));
        weiss.setColor(QPalette::Dark, QColor(0xd0, 0xd0, 0xd0));
        QTest::newRow("high contrast, black on white") << weiss;
    }

    void the_field_edge_stands_out_in_every_palette()
    {
        // The field's edge stands out at least 3:1 from the face around it, without the focus
        // too, in every palette.
        QFETCH(QPalette, palette);
        form->setPalette(palette);
        // With the focus in the field its ring would cover the edge, so a button takes it first.
        knopf(1)->setFocus(Qt::OtherFocusReason);
        QImage const bild = edit()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QColor const face = edit()->palette().color(QPalette::Button);
        auto leuchte = [](QColor const& farbe) {
            auto kanal = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * kanal(farbe.redF()) + 0.7152 * kanal(farbe.greenF()) + 0.0722 * kanal(farbe.blueF());
        };
        // Counts the pixels that are too weak instead of stopping at the first, so the failure
        // message gives the extent. Corner pixels are visited by both loops and may count twice,
        // which does not matter where 0 is demanded.
        int schwach = 0;
        int const w = bild.width();
        int const h = bild.height();
        for (int x = 0; x < w; ++x)
            for (int y : { 0, h - 1 }) {
                qreal const a = leuchte(bild.pixelColor(x, y));
                qreal const b = leuchte(face);
                schwach += (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) < 3.0;
            }
        for (int y = 0; y < h; ++y)
            for (int x : { 0, w - 1 }) {
                qreal const a = leuchte(bild.pixelColor(x, y));
                qreal const b = leuchte(face);
                schwach += (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) < 3.0;
            }
        QVERIFY2(schwach == 0, qPrintable(QStringLiteral("%1 pixels of the edge stand out less than 3:1").arg(schwach)));
    }

    void large_text_cuts_nothing()
    {
        // With the desktop's text scaling (QT_FONT_DPI 144 and 192 in the runs of ctest) every
        // caption, value and button text stays whole, and the picture is scaled by a whole
        // factor only, in the middle of its place.
        tippe(QStringLiteral("150"));
        QTest::keyClick(edit(), Qt::Key_Return);
        // 98 steps from the circle give 100 corners. Together with the largest radius the panels
        // then hold 3, 5 and 8 characters, so the widths are tested with long values.
        for (int i = 0; i < 98; ++i)
            klick(1);
        QCOMPARE(panels(), (QStringList { "100", z("942.3"), z("3.141076") }));
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            QString const text = beschriftung(widget);
            if (text.isEmpty())
                continue;
            int const breite = widget->fontMetrics().horizontalAdvance(text);
            int platz = widget->contentsRect().width();
            // Buttons and group boxes do not have their full contents width for text, so 8 pixels
            // are taken off for them. Group boxes are also left out of the height check below.
            if (qobject_cast<QPushButton*>(widget) || qobject_cast<QGroupBox*>(widget))
                platz -= 8;
            QVERIFY2(breite <= platz,
                qPrintable(QStringLiteral("%1: \"%2\" is %3 px wide, %4 px there").arg(widget->objectName(), text).arg(breite).arg(platz)));
            QVERIFY2(widget->fontMetrics().height() <= widget->contentsRect().height() || qobject_cast<QGroupBox*>(widget),
                qPrintable(widget->objectName()));
        }

        auto* bild = kind<TBild>("Image1");
        qreal const skala = bild->devicePixelRatioF();
        // The picture is enlarged by the whole part of the scale only: at 1.5 each of its pixels
        // stays one device pixel, at 2 it becomes a block of 2 x 2.
        int const k = int(std::floor(skala));
        QImage const gezeigt = bild->grab().toImage();
        // The margin left of the centred picture. For a widget 305 wide at scale 1.5 there are 457
        // device pixels, and (457 - 305) / 2 gives 76; the line below does the same for the
        // height.
        int const x0 = (int(std::floor(bild->width() * skala)) - 305 * k) / 2;
        int const y0 = (int(std::floor(bild->height() * skala)) - 297 * k) / 2;
        QImage ausschnitt = gezeigt.copy(x0, y0, 305 * k, 297 * k);
        // With the ratio k the cut-out counts as 305 x 297 again, which is the size als_bitmap is
        // asked for.
        ausschnitt.setDevicePixelRatio(k);
        QString fehler;
        auto const bitmap = als_bitmap(ausschnitt, 305, 297, fehler);
        QVERIFY2(bitmap, qPrintable(QStringLiteral("scale %1: %2").arg(skala).arg(fehler)));
        // Compared with the window's own drawing surface and not with a reference, so only the way
        // from there to the screen is tested here.
        QCOMPARE(vergleiche(als_bild(*bitmap), *form->turtle()), QString());
    }

    void the_radius_takes_the_locale_decimal_separator()
    {
        klick(1);
        QCOMPARE(panels(), (QStringList { "3", z("623.5"), z("2.598076") }));

        tippe(z("12.5"));
        Meldung const angenommen = beantworte(form.get(), [this] { QTest::keyClick(edit(), Qt::Key_Return); });
        QVERIFY(!angenommen.gezeigt);
        QCOMPARE(form->radius(), 12.5);
        // 2 * 12.5 * 3 * sin(60°) is 64.95, which rounds to 65.0 with one decimal place and is
        // shown as "65". The approximation is the same as with radius 120.
        QCOMPARE(panels(), (QStringList { "3", "65", z("2.598076") }));
        // The typed 1 is never taken over: Escape puts back the radius in use, written with the
        // locale's separator.
        tippe(QStringLiteral("1"));
        QTest::keyClick(edit(), Qt::Key_Escape);
        QCOMPARE(edit()->text(), z("12.5"));

        // The other separator is not a number here.
        QString const anderes = trennzeichen() == QLatin1Char(',') ? QStringLiteral("12.5") : QStringLiteral("12,5");
        tippe(anderes);
        Meldung const abgelehnt = beantworte(form.get(), [this] { klick(1); });
        QCOMPARE(abgelehnt.text, nicht_lesbar);
        QCOMPARE(form->radius(), 12.5);
    }

    void the_pictures_match_the_references()
    {
        for (char const* radius : { "10", "100", "120", "121", "150" }) {
            tippe(QString::fromLatin1(radius));
            // Löschen takes the typed radius over and drops the previous radius's polygon, so the
            // loop below starts from 2 corners and its counter matches the window's after each
            // click.
            klick(3);
            QCOMPARE(form->fehler(), 0);
            QVERIFY2(bild_vergleich(radius, 2).isEmpty(), qPrintable(bild_vergleich(radius, 2)));
            for (int ecken = 3; ecken <= 100; ++ecken) {
                klick(1);
                // All 98 steps are clicked, because a corner count can only be reached through the
                // ones before it, but only these five have their pictures compared.
                if (ecken == 3 || ecken == 4 || ecken == 6 || ecken == 12 || ecken == 100) {
                    QString const unterschied = bild_vergleich(radius, ecken);
                    QVERIFY2(unterschied.isEmpty(),
                        qPrintable(QStringLiteral("r = %1, N = %2: %3").arg(QLatin1String(radius)).arg(ecken).arg(unterschied)));
                }
            }
        }
    }

    void kopieren_puts_the_picture_on_the_clipboard()
    {
        klick(1);
        // Without this a picture left by an earlier test could pass for the new copy.
        QGuiApplication::clipboard()->clear();
        Meldung const meldung = beantworte(form.get(), [this] { klick(2); });
        QVERIFY(!meldung.gezeigt);
        // Always the bitmap itself, whatever the screen's scale.
        QImage const kopie = QGuiApplication::clipboard()->image();
        QCOMPARE(kopie.size(), QSize(305, 297));
        QString fehler;
        auto const bitmap = als_bitmap(kopie, 305, 297, fehler);
        QVERIFY2(bitmap, qPrintable(fehler));
        QCOMPARE(QString::fromStdString(compare_with(vorlagen.at({ "120", 3 }), *bitmap)), QString());
    }

    void a_clipboard_that_drops_the_picture_is_reported()
    {
        // A clipboard that does not keep the picture (here it drops it as soon as it takes it):
        // the window says so, as the system would, and does not pass it over in silence.
        klick(1);
        QClipboard* const ablage = QGuiApplication::clipboard();
        ablage->clear();
        // The handler's clear() sends dataChanged again. By then the clipboard holds no image, so
        // the condition ends the recursion.
        auto const verwerfen = connect(ablage, &QClipboard::dataChanged, ablage, [ablage] {
            if (ablage->mimeData() && ablage->mimeData()->hasImage())
                ablage->clear();
        });
        int const angesagt = kind<TAnsage>("Ansager")->anzahl();
        Meldung const meldung = beantworte(form.get(), [this] { klick(2); });
        // The handler has to go before the second copy below, which is meant to succeed; the
        // clipboard belongs to the application and would keep the connection beyond this test.
        disconnect(verwerfen);
        QVERIFY(meldung.gezeigt);
        // The message box speaks; the notification says nothing of a copy that failed.
        QCOMPARE(kind<TAnsage>("Ansager")->anzahl(), angesagt);
        QCOMPARE(meldung.text, QStringLiteral("Zwischenablage kann nicht geöffnet werden"));
        QCOMPARE(meldung.icon, QMessageBox::Critical);
        QCOMPARE(meldung.knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The message belongs to the window, so it is shown as its child and not as a separate
        // window that could lie behind it.
        QCOMPARE(meldung.eltern, form.get());
        QVERIFY(!meldung.blieb_offen);
        QVERIFY(ablage->image().isNull());
        // The window goes on as before, and a clipboard that keeps it gets the picture.
        QCOMPARE(form->ecken(), 3);
        Meldung const wieder = beantworte(form.get(), [this] { klick(2); });
        QVERIFY(!wieder.gezeigt);
        QCOMPARE(ablage->image().size(), QSize(305, 297));
    }

    void beenden_closes_the_window()
    {
        // Closing the window ends the program's event loop.
        QTimer aufgeben;
        // An emergency exit: if the window does not end the event loop, exec() returns 1 after 10
        // seconds and the comparison fails instead of the test hanging.
        aufgeben.setSingleShot(true);
        connect(&aufgeben, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        aufgeben.start(10000);
        // The click is queued so that it happens inside exec(). Made before, it would close the
        // window with no loop running, and there would be nothing for it to end.
        QTimer::singleShot(0, this, [this] { klick(4); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form->isVisible());
        // Closing gives up the drawing surface, while the window object itself lives on until
        // cleanup.
        QVERIFY(!form->turtle());
    }

    void nothing_happens_after_beenden()
    {
        // A long redraw: many "Annähern" clicks queued, "Beenden" among them, and after it more
        // clicks and keys. What comes after the close does nothing: no drawing, no message, no
        // crash, and the program ends with 0.
        auto klick_einreihen = [](QWidget* ziel) {
            QPointF const mitte = QRectF(ziel->rect()).center();
            QPointF const global = ziel->mapToGlobal(mitte);
            QCoreApplication::postEvent(
                ziel, new QMouseEvent(QEvent::MouseButtonPress, mitte, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                ziel, new QMouseEvent(QEvent::MouseButtonRelease, mitte, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        };
        auto taste_einreihen = [](QWidget* ziel, Qt::Key key, QString const& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QCoreApplication::postEvent(ziel, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
            QCoreApplication::postEvent(ziel, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
        };
        int const vorher = 200;
        for (int i = 0; i < vorher; ++i)
            klick_einreihen(knopf(1));
        klick_einreihen(knopf(4));
        // Goes through Annähern, Kopieren and Löschen in turn, so each kind of action arrives
        // after the close: a step, a copy and a redraw.
        for (int i = 0; i < 30; ++i)
            klick_einreihen(knopf(1 + i % 3));
        // The field gets a letter that would change its text, both Enter keys that would redraw,
        // Escape that would reset it, and Backspace that would delete from it.
        taste_einreihen(edit(), Qt::Key_A, QStringLiteral("a"));
        taste_einreihen(edit(), Qt::Key_Return, QStringLiteral("\r"));
        taste_einreihen(edit(), Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
        taste_einreihen(edit(), Qt::Key_Escape, QStringLiteral("\x1b"));
        taste_einreihen(edit(), Qt::Key_Backspace, QStringLiteral("\b"));
        for (int i = 0; i < 30; ++i)
            klick_einreihen(knopf(1 + i % 3));

        QTimer aufgeben;
        aufgeben.setSingleShot(true);
        connect(&aufgeben, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        aufgeben.start(60000);
        Meldung meldung;
        int ergebnis = -1;
        // The whole event loop runs inside beantworte, so a message box during it is answered and
        // cannot block the end.
        meldung = beantworte(form.get(), [&ergebnis] { ergebnis = QApplication::exec(); });
        QCOMPARE(ergebnis, 0);
        // Whatever was still queued arrives now.
        meldung = beantworte(form.get(), [] { QCoreApplication::sendPostedEvents(); });
        QVERIFY(!meldung.gezeigt);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->turtle());
        // Exactly the 200 clicks before Beenden count: 2 + 200 = 202. A later Löschen would have
        // set the count back to 2, and a later Annähern would have raised it.
        QCOMPARE(form->ecken(), 2 + vorher);
        QCOMPARE(form->radius(), 120.0);
        QCOMPARE(form->fehler(), 0);
        // 2 * 120 * 202 * sin(180° / 202) is 753.95 and shows as "754". The panels keep the last
        // step's values after the window has closed.
        QCOMPARE(panels(), (QStringList { "202", "754", z("3.141466") }));
        QCOMPARE(edit()->text(), QStringLiteral("120"));
    }
};

// Creates the QApplication and runs the slots. The .moc file has to be included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(FensterTest)
#include "FensterTest.moc"
