/*
 * Compares the window under test with the model and puts the first difference into words for the
 * failure report. pruefe_schritt runs after each action and hands over to the narrower checks,
 * from the message through the values, panels and field to the picture, which costs the most. It
 * relies on the caller having moved both window and model, collected the messages of this action
 * alone and filled in a SitzungSchritt. SitzungVorlage supplies the expected picture, and
 * pruefe_nach_beenden takes the place of pruefe_schritt once the window is closed.
 */
#pragma once

// The checks of the session test: after every action the window must agree with the model, and
// after "Beenden" nothing may change any more. Each check returns what is wrong, empty when
// nothing is.

#include "FensterHilfen.h"
#include "SitzungFahrer.h"
#include "SitzungModell.h"
#include "fenster/Zarn_U.h"
#include "kern/Eingabe.h"
#include "kern/Figur.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QList>

#include <memory>
#include <string>

namespace fenster_test {

// The picture the model expects, drawn afresh whenever the model's drawing changes.
class SitzungVorlage {
public:
    // The returned reference lasts until a call with another radius or corner count, which
    // replaces the turtle behind it. Each redraw starts on a new turtle, so nothing of the
    // previous figure can remain in the picture.
    platform::Bitmap const& fuer(double radius, int ecken)
    {
        // Exact comparison of the radius is right here: the smallest change may move a pixel,
        // while equal values can reuse the drawing.
        if (!m_igel || radius != m_radius || ecken != m_ecken) {
            m_igel = std::make_unique<igel::tigel>();
            m_igel->set_size(zarn::bild_breite, zarn::bild_hoehe);
            zarn::zeichne_bild(*m_igel, radius, ecken);
            m_radius = radius;
            m_ecken = ecken;
        }
        return *m_igel;
    }

private:
    std::unique_ptr<igel::tigel> m_igel;
    double m_radius = -1;
    int m_ecken = -1;
};

// What one action should have brought about beyond the model's state.
struct SitzungSchritt {
    // Counts from 1; pruefe_bild uses it to pick the actions after which the widget is really
    // painted.
    int nummer = 0;
    Aktion aktion = Aktion::Annaehern;
    int code = 0; // the message expected, 0 for none
    // Makes pruefe_bild read the clipboard. The caller empties the clipboard before the click, so
    // an image from an earlier copy cannot pass for this one.
    bool kopiert = false;
};

// Supplies only the inner quotes, the caller's format the outer ones: a, b and c come out as "a",
// "b", "c".
inline QString verbunden(QStringList const& texte)
{
    return texte.join(QStringLiteral("\", \""));
}

// The message, or none.
inline QString pruefe_meldung(TForm1 const& form, QList<Meldung> const& meldungen, int code)
{
    if (code == 0 && !meldungen.isEmpty())
        return QStringLiteral("a message appeared: \"%1\" \"%2\"").arg(meldungen[0].titel, meldungen[0].text);
    if (code == 0)
        return {};
    // Catches a missing message as well as a second one, and guarantees that element 0 exists for
    // the checks below.
    if (meldungen.size() != 1)
        return QStringLiteral("%1 messages instead of one").arg(meldungen.size());
    Meldung const& meldung = meldungen[0];
    if (meldung.titel != QStringLiteral("Fehlermeldung"))
        return QStringLiteral("message titled \"%1\"").arg(meldung.titel);
    // The wording comes from the program's own table, so this shows that the right message
    // appeared for the code, not that its text is well put.
    QString const text = QString::fromStdString(std::string(zarn::eingabe_meldung(code)));
    if (meldung.text != text)
        return QStringLiteral("message \"%1\", expected \"%2\"").arg(meldung.text, text);
    if (meldung.icon != QMessageBox::NoIcon || meldung.knoepfe != QMessageBox::Ok)
        return QStringLiteral("message with an icon or other buttons than OK");
    if (meldung.eltern != &form)
        return QStringLiteral("message box not owned by the window");
    if (meldung.blieb_offen)
        return QStringLiteral("OK did not close the message");
    return {};
}

// Radius, corners and error code.
inline QString pruefe_werte(TForm1 const& form, SitzungModell const& m)
{
    if (form.fehler() != m.fehler)
        return QStringLiteral("Fehler %1, expected %2").arg(form.fehler()).arg(m.fehler);
    // Written as a negated range so that NaN fails too; "radius < 10 || radius > 150" would let it
    // through. The limits stand here apart from the model, so a model that strays with the window
    // is still caught.
    if (!(form.radius() >= 10 && form.radius() <= 150))
        return QStringLiteral("radius %1 outside 10 to 150").arg(form.radius(), 0, 'g', 17);
    // Seventeen digits tell any two doubles apart; with six, 0.3 and 0.1 + 0.2 would both read 0.3
    // and the report would explain nothing.
    if (form.radius() != m.radius)
        return QStringLiteral("radius %1, expected %2").arg(form.radius(), 0, 'g', 17).arg(m.radius, 0, 'g', 17);
    if (form.ecken() < 2)
        return QStringLiteral("Ecken %1 below 2").arg(form.ecken());
    if (form.ecken() != m.ecken)
        return QStringLiteral("Ecken %1, expected %2").arg(form.ecken()).arg(m.ecken);
    return {};
}

// The evaluation: empty exactly with the circle alone.
inline QString pruefe_panels(TForm1 const& form, SitzungFahrer const& fahrer, SitzungModell const& m)
{
    QStringList const texte = fahrer.panel_texte();
    // leer and voll are not opposites: with one panel filled and two empty both are false, and the
    // check below fails for 2 corners as for more.
    bool const leer = texte[0].isEmpty() && texte[1].isEmpty() && texte[2].isEmpty();
    bool const voll = !texte[0].isEmpty() && !texte[1].isEmpty() && !texte[2].isEmpty();
    if ((form.ecken() == 2 && !leer) || (form.ecken() > 2 && !voll))
        return QStringLiteral("panels \"%1\" with Ecken %2").arg(verbunden(texte)).arg(form.ecken());
    if (texte != m.panels)
        return QStringLiteral("panels \"%1\", expected \"%2\"").arg(verbunden(texte), verbunden(m.panels));
    return {};
}

// The field, and the focus after a refused radius.
inline QString pruefe_feld(TForm1 const& form, SitzungFahrer const& fahrer, SitzungModell const& m, SitzungSchritt const& s)
{
    QLineEdit const* const edit = fahrer.edit;
    if (edit->text() != m.feld)
        return QStringLiteral("field \"%1\", expected \"%2\"").arg(edit->text(), m.feld);
    // The text already equals m.feld at this point, so its length is the end of the field.
    if (s.aktion == Aktion::Escape && edit->cursorPosition() != m.feld.size())
        return QStringLiteral("caret at %1 after Escape, not at the end").arg(edit->cursorPosition());
    // The form remembers its own focus child even while inactive; the application's focus widget
    // is the one that receives keys, and is null when no window of the program is active. Both
    // must be the field, so that typing can go on at once.
    if (s.code > 0 && (form.focusWidget() != edit || QApplication::focusWidget() != edit))
        return QStringLiteral("the field lost the focus to %1")
            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"));
    return {};
}

// The picture: the turtle's bitmap and the image on the form, now and then what the form really
// paints, and after "Kopieren" the clipboard.
inline QString pruefe_bild(
    TForm1 const& form, SitzungFahrer const& fahrer, SitzungModell const& m, SitzungSchritt const& s, platform::Bitmap const& vorlage)
{
    using fenster_test::vergleiche;
    if (!form.turtle())
        return QStringLiteral("no turtle");
    // Turtle and displayed image are compared separately, so the report tells a wrong drawing from
    // a right one that did not reach the form.
    QString const igel_fehler = vergleiche(fenster_test::als_bild(*form.turtle()), vorlage);
    if (!igel_fehler.isEmpty())
        return QStringLiteral("turtle bitmap is not the drawing for r = %1, N = %2: %3")
            .arg(m.bild_radius, 0, 'g', 17)
            .arg(m.bild_ecken)
            .arg(igel_fehler);
    QString const bild_fehler = vergleiche(fahrer.bild->image(), vorlage);
    if (!bild_fehler.isEmpty())
        return QStringLiteral("picture is not the drawing for r = %1, N = %2: %3")
            .arg(m.bild_radius, 0, 'g', 17)
            .arg(m.bild_ecken)
            .arg(bild_fehler);
    // Painting the widget is left to every 50th action, 200 times in 10000. With a scale factor
    // other than 1 the grabbed image has a different pixel size than the template, so the
    // comparison is skipped.
    if (s.nummer % 50 == 0 && qFuzzyCompare(fahrer.bild->devicePixelRatioF(), 1.0)) {
        QString const gemalt = vergleiche(fahrer.bild->grab().toImage(), vorlage);
        if (!gemalt.isEmpty())
            return QStringLiteral("the picture paints something else: %1").arg(gemalt);
    }
    // The turtle has just matched the template, so a clipboard equal to it matches the model too.
    if (s.kopiert) {
        QString const ablage = vergleiche(QGuiApplication::clipboard()->image(), *form.turtle());
        if (!ablage.isEmpty())
            return QStringLiteral("clipboard: %1").arg(ablage);
    }
    return {};
}

// Everything after one action of the session.
inline QString pruefe_schritt(TForm1 const& form, SitzungFahrer const& fahrer, SitzungModell const& m, QList<Meldung> const& meldungen,
    SitzungSchritt const& s, platform::Bitmap const& vorlage)
{
    // The driver's own error goes first, ahead of any difference in the window.
    if (QString const f = fahrer.fehler(); !f.isEmpty())
        return f;
    if (QString const f = pruefe_meldung(form, meldungen, s.code); !f.isEmpty())
        return f;
    if (QWidget* offen = QApplication::activeModalWidget())
        return QStringLiteral("a modal window is still open: %1").arg(offen->windowTitle());
    if (!form.isVisible())
        return QStringLiteral("the window closed");
    // All three checks run before the loop looks at the first result, so none of them may count on
    // an earlier one having passed; the order only decides which difference is reported.
    for (QString const& f : { pruefe_werte(form, m), pruefe_panels(form, fahrer, m), pruefe_feld(form, fahrer, m, s) })
        if (!f.isEmpty())
            return f;
    return pruefe_bild(form, fahrer, m, s, vorlage);
}

// After "Beenden": no message, the window stays closed, and nothing it showed changes.
inline QString pruefe_nach_beenden(TForm1 const& form, SitzungFahrer const& fahrer, SitzungModell const& m, QList<Meldung> const& meldungen,
    QString const& feld, QImage const& gezeigt)
{
    if (!meldungen.isEmpty())
        return QStringLiteral("a message appeared: \"%1\"").arg(meldungen[0].text);
    if (form.isVisible())
        return QStringLiteral("the window is open again");
    // The reverse of pruefe_bild, which demands a turtle: closing gives it up, and no later click
    // may create another.
    if (form.turtle())
        return QStringLiteral("a turtle again");
    // The model is no longer moved after "Beenden", so it still holds the state of the last
    // action.
    if (form.radius() != m.radius || form.ecken() != m.ecken || form.fehler() != m.fehler)
        return QStringLiteral("radius %1, Ecken %2, Fehler %3 changed").arg(form.radius(), 0, 'g', 17).arg(form.ecken()).arg(form.fehler());
    if (fahrer.panel_texte() != m.panels)
        return QStringLiteral("panels \"%1\"").arg(verbunden(fahrer.panel_texte()));
    // feld and gezeigt were taken by the caller just before "Beenden"; gezeigt is a deep copy, so
    // later drawing cannot alter it along with the window.
    if (fahrer.edit->text() != feld)
        return QStringLiteral("field \"%1\", was \"%2\"").arg(fahrer.edit->text(), feld);
    if (fahrer.bild->image() != gezeigt)
        return QStringLiteral("the picture changed");
    return {};
}

}
