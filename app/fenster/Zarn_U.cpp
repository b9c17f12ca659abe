#include "Zarn_U.h"

#include "FokusStil.h"
#include "Zugang.h"
#include "bild_qt/BildQt.h"
#include "kern/Eingabe.h"
#include "kern/Figur.h"
#include "kern/Trennzeichen.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// What the system says when the clipboard cannot be taken.
constexpr char const* zwischenablage_fehler = "Zwischenablage kann nicht geöffnet werden";
// What a screen reader is told when it took the picture.
constexpr char const* kopiert = "Bild in die Zwischenablage kopiert.";

QString text_von(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The radii the field takes, for its tooltip and for screen readers: "10 bis 150 Pixel".
QString erlaubte_radien()
{
    return QStringLiteral("%1 bis %2 Pixel").arg(zarn::kleinster_radius).arg(zarn::groesster_radius);
}

// The factor by which the window's designed layout is drawn (see TForm1::Massstab); the
// controls are placed by it as they are created.
double massstab = 1.0;

int skaliert(int wert)
{
    return int(std::lround(wert * massstab));
}

template <class T>
T* erzeuge(QWidget* eltern, char const* name, int links, int oben, int breite, int hoehe)
{
    auto* element = new T(eltern);
    element->setObjectName(QString::fromLatin1(name));
    element->setGeometry(skaliert(links), skaliert(oben), skaliert(breite), skaliert(hoehe));
    return element;
}

// The contents are placed for a frame line through the middle of the title, which not every
// style draws; the plain style does, and it is always built in.
QGroupBox* gruppe(QWidget* eltern, char const* name, int links, int oben, int breite, int hoehe, char const* titel, QStyle* rahmen)
{
    auto* box = erzeuge<QGroupBox>(eltern, name, links, oben, breite, hoehe);
    box->setTitle(QString::fromUtf8(titel));
    if (rahmen)
        box->setStyle(rahmen);
    return box;
}

// A label keeps its place and grows only when the font would cut its text.
QLabel* beschriftung(QWidget* eltern, char const* name, int links, int oben, int breite, int hoehe, char const* text)
{
    auto* zeile = erzeuge<QLabel>(eltern, name, links, oben, breite, hoehe);
    zeile->setText(QString::fromUtf8(text));
    zeile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSize const noetig = zeile->sizeHint();
    zeile->resize(std::max(skaliert(breite), noetig.width()), std::max(skaliert(hoehe), noetig.height()));
    return zeile;
}

// A sunken panel with centred bold text on the button face.
TPanel* panel(QWidget* eltern, char const* name, int links, int oben, int breite, int hoehe)
{
    auto* anzeige = erzeuge<TPanel>(eltern, name, links, oben, breite, hoehe);
    anzeige->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    anzeige->setLineWidth(1);
    anzeige->setAlignment(Qt::AlignCenter);
    QFont fett = anzeige->font();
    fett.setBold(true);
    anzeige->setFont(fett);
    anzeige->setBackgroundRole(QPalette::Button);
    anzeige->setForegroundRole(QPalette::ButtonText);
    anzeige->setAutoFillBackground(true);
    return anzeige;
}

// Alt and the key press the button; the caption keeps its text, with nothing underlined.
QPushButton* knopf(QWidget* eltern, char const* name, int links, int oben, int breite, int hoehe, char const* text, Qt::Key taste)
{
    auto* schalter = erzeuge<QPushButton>(eltern, name, links, oben, breite, hoehe);
    schalter->setText(QString::fromUtf8(text));
    schalter->setShortcut(QKeySequence(Qt::ALT | taste));
    // Enter on a focused button presses it, as Space does.
    schalter->setAutoDefault(true);
    return schalter;
}

}

TForm1::TForm1(QWidget* parent)
    : QWidget(
        parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Pi-Bestimmung mit der N-Eck-Methode"));
    massstab = Massstab();
    setFixedSize(skaliert(465), skaliert(338));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont schrift = font();
    // Where the designed font is missing, FreeSans comes closest to its widths: at 11 pixels
    // every caption fits its label or keeps clear of its neighbour.
    schrift.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("FreeSans"), QStringLiteral("Sans Serif") });
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSizeF(8 * massstab);
    setFont(schrift);

    QStyle* const rahmen = QStyleFactory::create(QStringLiteral("Windows"));
    static bool const zugang_bekannt = (QAccessible::installFactory(zarn::zugang), true);
    (void)zugang_bekannt;

    // Created in tab order.
    GroupBox1 = gruppe(this, "GroupBox1", 8, 8, 321, 321, "Grafik", rahmen);
    Image1 = erzeuge<TBild>(GroupBox1, "Image1", 8, 16, zarn::bild_breite, zarn::bild_hoehe);
    Image1->setAccessibleName(QStringLiteral("Bild"));
    Image1->setMassstab(massstab);

    GroupBox2 = gruppe(this, "GroupBox2", 336, 8, 121, 49, "Radius", rahmen);
    Edit1 = erzeuge<QLineEdit>(GroupBox2, "Edit1", 8, 16, 105, 21);
    Edit1->setAccessibleName(QStringLiteral("Radius"));
    Edit1->setAccessibleDescription(erlaubte_radien());
    Edit1->setToolTip(erlaubte_radien());

    // Each caption and its value one after the other, the order in which screen readers
    // read them.
    GroupBox3 = gruppe(this, "GroupBox3", 336, 64, 121, 137, "Auswertung", rahmen);
    Label1 = beschriftung(GroupBox3, "Label1", 8, 30, 34, 13, "Ecken:");
    Panel1 = panel(GroupBox3, "Panel1", 56, 24, 57, 25);
    Label2 = beschriftung(GroupBox3, "Label2", 8, 62, 40, 13, "Umfang:");
    Panel2 = panel(GroupBox3, "Panel2", 56, 56, 57, 25);
    Label3 = beschriftung(GroupBox3, "Label3", 8, 88, 75, 13, "Näherungswert:");
    Panel3 = panel(GroupBox3, "Panel3", 8, 104, 105, 25);
    Label1->setBuddy(Panel1);
    Label2->setBuddy(Panel2);
    Label3->setBuddy(Panel3);

    Button1 = knopf(this, "Button1", 344, 208, 105, 25, "Annähern", Qt::Key_A);
    Button2 = knopf(this, "Button2", 344, 240, 105, 25, "Kopieren", Qt::Key_K);
    Button3 = knopf(this, "Button3", 344, 272, 105, 25, "Löschen", Qt::Key_L);
    Button4 = knopf(this, "Button4", 344, 304, 105, 25, "Beenden", Qt::Key_B);
    // Alt+R puts the focus in the field, its text selected as after Tab.
    auto* zum_feld = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    connect(zum_feld, &QShortcut::activated, this, [this] {
        Edit1->setFocus(Qt::ShortcutFocusReason);
        Edit1->selectAll();
    });
    Ansager = erzeuge<TAnsage>(this, "Ansager", 0, 0, 0, 0);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    auto* const fokus = new zarn::FokusStil;
    for (QWidget* w : std::initializer_list<QWidget*> { Edit1, Button1, Button2, Button3, Button4 })
        w->setStyle(fokus);
    // Children go in the order they came, so the styles outlive the controls that use them.
    if (rahmen)
        rahmen->setParent(this);
    fokus->setParent(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    for (QWidget* w : std::initializer_list<QWidget*> { Edit1, Button1, Button2, Button3, Button4 })
        w->installEventFilter(this);

    // In the middle of the primary screen; the frame is not known before the window manager
    // has framed the window, so until then the window alone is centred.
    Zentrieren();
    if (QCoreApplication* const anwendung = QCoreApplication::instance())
        anwendung->installNativeEventFilter(this);

    FormCreate();
    Edit1->selectAll();
    Edit1->setFocus();
}

TForm1::~TForm1()
{
    if (QCoreApplication* const anwendung = QCoreApplication::instance())
        anwendung->removeNativeEventFilter(this);
}

bool TForm1::nativeEventFilter(QByteArray const& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !internalWinId())
        return false;
    auto const* ereignis = static_cast<xcb_generic_event_t const*>(message);
    if ((ereignis->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    if (reinterpret_cast<xcb_destroy_notify_event_t const*>(ereignis)->window != xcb_window_t(internalWinId()))
        return false;
    // Nothing is left to show or to press: the program ends, as when the connection to the
    // display is lost.
    std::fprintf(stderr, "zarn: the window was destroyed from outside; the program ends.\n");
    sitzung->schliessen();
    QCoreApplication::exit(1);
    return false;
}

std::string TForm1::Feldtext() const
{
    return Edit1->text().toStdString();
}

void TForm1::FormCreate()
{
    sitzung = std::make_unique<zarn::Sitzung>(zarn::dezimaltrenner());
    Edit1->setText(QString::fromStdString(sitzung->radius_text()));
    PanelsZeigen();
    Zeichnen();
}

double TForm1::Massstab()
{
    // The desktop's font against Qt's own default of 9 points: a larger one scales the
    // designed 8-point layout with it.
    double faktor = std::max(1.0, QApplication::font().pointSizeF() / 9.0);
    QScreen const* const bildschirm = QGuiApplication::primaryScreen();
    if (!bildschirm)
        return faktor;
    // Within the work area, room left for the window manager's frame and title bar (drawn
    // in the screen's pixels); never below the designed size in the screen's pixels.
    QRect const frei = bildschirm->availableGeometry();
    double const pixel = std::max(1.0, bildschirm->devicePixelRatio());
    double const passt = std::min((frei.width() - 16 / pixel) / 465.0, (frei.height() - 40 / pixel) / 338.0);
    double const kleinster = 1.0 / pixel;
    return std::max(std::min(faktor, passt), kleinster);
}

void TForm1::Zentrieren()
{
    QScreen const* const bildschirm = QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    // The whole screen, with the title bar and borders counted.
    QRect const flaeche = bildschirm->geometry();
    QSize const aussen = frameGeometry().size();
    move(flaeche.x() + (flaeche.width() - aussen.width()) / 2, flaeche.y() + (flaeche.height() - aussen.height()) / 2);
}

bool TForm1::event(QEvent* event)
{
    // Centred once more as soon as the frame is known, and only then.
    if (!Gerahmt && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        && frameGeometry().size() != size()) {
        Gerahmt = true;
        Zentrieren();
    }
    return QWidget::event(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TForm1::FormClose(QCloseEvent* event)
{
    // Clicks and keys still queued when the window closes find no turtle and do nothing.
    sitzung->schliessen();
    event->accept();
}

void TForm1::ImageAusgabe()
{
    Image1->setImage(zarn::als_qimage(*sitzung->turtle()));
}

void TForm1::PanelsZeigen()
{
    zarn::Anzeige const& texte = sitzung->panels();
    // A panel is set only when its text changes, so that screen readers hear of no change
    // that is none.
    auto setze = [](TPanel* panel, std::string const& text) {
        QString const neu = QString::fromStdString(text);
        if (panel->text() != neu)
            panel->setText(neu);
    };
    setze(Panel1, texte.ecken);
    setze(Panel2, texte.umfang);
    setze(Panel3, texte.naeherung);
}

bool TForm1::RadiusAngenommen(int fehler)
{
    PanelsZeigen();
    if (fehler == 0)
        return true;
    // The focus comes from another control: the text is selected, so that typing replaces it.
    // A field that had the focus keeps its caret and selection.
    bool const von_aussen = focusWidget() != Edit1;
    Edit1->setFocus(Qt::OtherFocusReason);
    if (von_aussen)
        Edit1->selectAll();
    Fehlermeldung(fehler);
    return false;
}

void TForm1::Fehlermeldung(int code)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fehlermeldung"), text_von(zarn::eingabe_meldung(code)), QMessageBox::Ok, this);
    // Below the message: which radii the field takes.
    box.setInformativeText(QStringLiteral("Erlaubt ist ein Radius von %1.").arg(erlaubte_radien()));
    box.exec();
}

void TForm1::Zeichnen()
{
    ImageAusgabe();
    Image1->setAccessibleDescription(QString::fromStdString(sitzung->beschreibung()));
}

void TForm1::AnsageWerte()
{
    Ansage(QStringLiteral("%1 %2, %3 %4, %5 %6")
               .arg(Label1->text(), Panel1->text(), Label2->text(), Panel2->text(), Label3->text(), Panel3->text()));
}

void TForm1::Ansage(QString const& text)
{
    Ansager->sage(text);
}

void TForm1::Button1Click()
{
    if (!sitzung->offen() || !RadiusAngenommen(sitzung->annaehern(Feldtext())))
        return;
    Zeichnen();
    AnsageWerte();
}

void TForm1::Button2Click()
{
    // The bitmap itself, whatever the screen's scale. Whether the clipboard took it shows in
    // what it offers afterwards.
    if (!sitzung->offen())
        return;
    QClipboard* const ablage = QGuiApplication::clipboard();
    if (ablage)
        ablage->setImage(zarn::als_qimage(*sitzung->turtle()));
    QMimeData const* const inhalt = ablage ? ablage->mimeData() : nullptr;
    if (inhalt && inhalt->hasImage()) {
        Ansage(QString::fromUtf8(kopiert));
        return;
    }
    QMessageBox box(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString::fromUtf8(zwischenablage_fehler), QMessageBox::Ok, this);
    box.exec();
}

void TForm1::Button3Click()
{
    // The corners and the panels go back to the start even when the radius is refused.
    if (!sitzung->offen() || !RadiusAngenommen(sitzung->loeschen(Feldtext())))
        return;
    Zeichnen();
    Ansage(Image1->accessibleDescription());
}

void TForm1::Button4Click()
{
    close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A button's Alt shortcut presses it at once, each press a step as each click is (Qt's
    // own animated click of 100 ms swallows the presses that come while it runs). The button
    // still looks pressed for as long.
    if (event->type() == QEvent::Shortcut) {
        auto* const knopf = qobject_cast<QPushButton*>(watched);
        auto const* const kurz = static_cast<QShortcutEvent const*>(event);
        if (knopf && !kurz->isAmbiguous() && kurz->key() == knopf->shortcut()) {
            knopf->click();
            knopf->setDown(true);
            QTimer::singleShot(100, knopf, [knopf] { knopf->setDown(false); });
            return true;
        }
    }
    // Qt drops the field's selection as the focus leaves it, and a screen reader then says
    // that its text is no longer selected, a change the user did not make. The field is told
    // it lost the focus as when the window goes inactive: it keeps its selection, drawn as no
    // selection while the focus is elsewhere. Coming back by Tab or a shortcut, the whole text
    // is selected as Qt selects it for a field without a selection.
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        Qt::FocusReason const grund = static_cast<QFocusEvent const*>(event)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && Edit1->hasSelectedText()) {
            AuswahlVerbergen(true);
            QFocusEvent ersatz(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(Edit1, &ersatz);
            return true;
        }
    }
    if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        AuswahlVerbergen(false);
        Qt::FocusReason const grund = static_cast<QFocusEvent const*>(event)->reason();
        bool const von_tastatur = grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason || grund == Qt::ShortcutFocusReason;
        if (von_tastatur && Edit1->hasSelectedText() && Edit1->selectedText() != Edit1->text())
            Edit1->selectAll();
    }
    // Sees the keys before the field does; the field still gets every one of them while the
    // window is open.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        if (!sitzung->offen())
            return true;
        auto const* taste = static_cast<QKeyEvent const*>(event);
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            // Only a carriage return is Enter: with Ctrl the key types a line feed, with Alt it
            // is a system key. Shift and the keypad's Enter change nothing.
            if (!(taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                Edit1KeyPress('\r');
        } else if (taste->key() == Qt::Key_Escape)
            Edit1KeyPress('\x1b');
        else if (taste->text().size() == 1 && taste->text().at(0).unicode() < 0x80)
            Edit1KeyPress(char(taste->text().at(0).unicode()));
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::AuswahlVerbergen(bool verbergen)
{
    if (verbergen == AuswahlVerborgen)
        return;
    AuswahlVerborgen = verbergen;
    if (!verbergen) {
        Edit1->setPalette(Feldfarben);
        return;
    }
    Feldfarben = Edit1->palette();
    QPalette farben = Feldfarben;
    for (QPalette::ColorGroup gruppe : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        farben.setColor(gruppe, QPalette::Highlight, farben.color(gruppe, QPalette::Base));
        farben.setColor(gruppe, QPalette::HighlightedText, farben.color(gruppe, QPalette::Text));
    }
    Edit1->setPalette(farben);
}

void TForm1::Edit1KeyPress(char key)
{
    if (!sitzung->offen())
        return;
    if (key == '\r') {
        // With a polygon drawn, the panels follow the new radius (the session's rule).
        if (!RadiusAngenommen(sitzung->enter(Feldtext())))
            return;
        Zeichnen();
        if (sitzung->ecken() > 2)
            AnsageWerte();
        else
            Ansage(Image1->accessibleDescription());
    } else if (key == '\x1b') {
        Edit1->setText(QString::fromStdString(sitzung->radius_text()));
        Edit1->setCursorPosition(int(Edit1->text().size()));
    }
}
