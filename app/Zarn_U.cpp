#include "Zarn_U.h"

#include "app/BildQt.h"
#include "app/Figur.h"
#include "app/Radius.h"
#include "app/Trennzeichen.h"
#include "platform/Numbers.h"

#include <QClipboard>
#include <QCloseEvent>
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
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <string_view>

namespace {

// What the system says when the clipboard cannot be taken.
constexpr char const* zwischenablage_fehler = "Zwischenablage kann nicht geöffnet werden";

QString text_von(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <class T>
T* erzeuge(QWidget* parent, char const* name, int left, int top, int width, int height)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The contents are placed for a frame line through the middle of the title, which not every
// style draws; the plain style does, and it is always built in.
QGroupBox* gruppe(QWidget* parent, char const* name, int left, int top, int width, int height, char const* titel, QStyle* rahmen)
{
    auto* box = erzeuge<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(QString::fromUtf8(titel));
    if (rahmen)
        box->setStyle(rahmen);
    return box;
}

// A label keeps its place and grows only when the font would cut its text.
QLabel* beschriftung(QWidget* parent, char const* name, int left, int top, int width, int height, char const* text)
{
    auto* label = erzeuge<QLabel>(parent, name, left, top, width, height);
    label->setText(QString::fromUtf8(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSize const noetig = label->sizeHint();
    label->resize(std::max(width, noetig.width()), std::max(height, noetig.height()));
    return label;
}

// A sunken panel with centred bold text on the button face.
QLabel* panel(QWidget* parent, char const* name, int left, int top, int width, int height)
{
    auto* label = erzeuge<QLabel>(parent, name, left, top, width, height);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignCenter);
    QFont fett = label->font();
    fett.setBold(true);
    label->setFont(fett);
    label->setBackgroundRole(QPalette::Button);
    label->setForegroundRole(QPalette::ButtonText);
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* knopf(QWidget* parent, char const* name, int left, int top, int width, int height, char const* text)
{
    auto* button = erzeuge<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromUtf8(text));
    // Enter on a focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

}

TBild::TBild(QWidget* parent)
    : QWidget(parent)
{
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
    // No smooth transform: on a scaled screen each pixel is drawn as a sharp block.
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), m_image.size()), m_image);
}

TForm1::TForm1(QWidget* parent)
    : QWidget(
        parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Pi-Bestimmung mit der N-Eck-Methode"));
    setFixedSize(465, 338);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont schrift = font();
    // Where the designed font is missing, FreeSans comes closest to its widths: at 11 pixels
    // every caption fits its label or keeps clear of its neighbour.
    schrift.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("FreeSans"), QStringLiteral("Sans Serif") });
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(8);
    setFont(schrift);

    QStyle* const rahmen = QStyleFactory::create(QStringLiteral("Windows"));

    // Created in tab order.
    GroupBox1 = gruppe(this, "GroupBox1", 8, 8, 321, 321, "Grafik", rahmen);
    Image1 = erzeuge<TBild>(GroupBox1, "Image1", 8, 16, zarn::bild_breite, zarn::bild_hoehe);

    GroupBox2 = gruppe(this, "GroupBox2", 336, 8, 121, 49, "Radius", rahmen);
    Edit1 = erzeuge<QLineEdit>(GroupBox2, "Edit1", 8, 16, 105, 21);

    GroupBox3 = gruppe(this, "GroupBox3", 336, 64, 121, 137, "Auswertung", rahmen);
    Label1 = beschriftung(GroupBox3, "Label1", 8, 30, 34, 13, "Ecken:");
    Label2 = beschriftung(GroupBox3, "Label2", 8, 62, 40, 13, "Umfang:");
    Label3 = beschriftung(GroupBox3, "Label3", 8, 88, 75, 13, "Näherungswert:");
    Panel1 = panel(GroupBox3, "Panel1", 56, 24, 57, 25);
    Panel2 = panel(GroupBox3, "Panel2", 56, 56, 57, 25);
    Panel3 = panel(GroupBox3, "Panel3", 8, 104, 105, 25);
    Label1->setBuddy(Panel1);
    Label2->setBuddy(Panel2);
    Label3->setBuddy(Panel3);

    Button1 = knopf(this, "Button1", 344, 208, 105, 25, "Annähern");
    Button2 = knopf(this, "Button2", 344, 240, 105, 25, "Kopieren");
    Button3 = knopf(this, "Button3", 344, 272, 105, 25, "Löschen");
    Button4 = knopf(this, "Button4", 344, 304, 105, 25, "Beenden");
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    // Children go in the order they came, so the group boxes' style outlives them.
    if (rahmen)
        rahmen->setParent(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    Edit1->installEventFilter(this);

    // In the middle of the primary screen; the frame is not known before the window manager
    // has framed the window, so until then the window alone is centred.
    Zentrieren();

    FormCreate();
    Edit1->selectAll();
    Edit1->setFocus();
}

TForm1::~TForm1() = default;

char TForm1::Trennzeichen() const
{
    return dezimaltrenner();
}

void TForm1::FormCreate()
{
    Fehler = 0;
    Ecken = 2;
    Radius = zarn::start_radius;
    Edit1->setText(QString::fromStdString(platform::real_to_text_general(Radius, Trennzeichen())));
    PanelsLeeren();
    Igel = std::make_unique<igel::tigel>();
    Igel->set_width(Image1->width());
    Igel->set_height(Image1->height());
    Zeichnen();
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
    Igel.reset();
    event->accept();
}

void TForm1::ImageAusgabe()
{
    Image1->setImage(als_qimage(*Igel));
}

void TForm1::PanelsLeeren()
{
    Panel1->clear();
    Panel2->clear();
    Panel3->clear();
}

void TForm1::PanelsFuellen()
{
    zarn::Anzeige const texte = zarn::auswertung(Radius, Ecken, Trennzeichen());
    Panel1->setText(QString::fromStdString(texte.ecken));
    Panel2->setText(QString::fromStdString(texte.umfang));
    Panel3->setText(QString::fromStdString(texte.naeherung));
}

void TForm1::Eingabe(QLineEdit* edit, double& wert, double untergrenze, double obergrenze)
{
    zarn::Eingabepruefung const ergebnis = zarn::pruefe_eingabe(edit->text().toStdString(), Trennzeichen(), wert, untergrenze, obergrenze);
    Fehler = ergebnis.fehler;
    wert = ergebnis.wert;
    if (Fehler > 0 && focusWidget() != edit) {
        // The focus comes from another control: the text is selected, so that typing replaces
        // it. A field that had the focus keeps its caret and selection.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else if (Fehler > 0) {
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::Fehlermeldung(int code)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fehlermeldung"), text_von(zarn::eingabe_meldung(code)), QMessageBox::Ok, this);
    box.exec();
}

bool TForm1::RadiusPruefen()
{
    Eingabe(Edit1, Radius, zarn::kleinster_radius, zarn::groesster_radius);
    if (Fehler > 0) {
        Fehlermeldung(Fehler);
        return false;
    }
    return true;
}

void TForm1::Zeichnen()
{
    zarn::zeichne_bild(*Igel, Radius, Ecken);
    ImageAusgabe();
}

void TForm1::Button1Click()
{
    if (!Igel || !RadiusPruefen())
        return;
    ++Ecken;
    PanelsFuellen();
    Zeichnen();
}

void TForm1::Button2Click()
{
    // The bitmap itself, whatever the screen's scale. Whether the clipboard took it shows in
    // what it offers afterwards.
    if (!Igel)
        return;
    QClipboard* const ablage = QGuiApplication::clipboard();
    if (ablage)
        ablage->setImage(als_qimage(*Igel));
    QMimeData const* const inhalt = ablage ? ablage->mimeData() : nullptr;
    if (inhalt && inhalt->hasImage())
        return;
    QMessageBox box(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString::fromUtf8(zwischenablage_fehler), QMessageBox::Ok, this);
    box.exec();
}

void TForm1::Button3Click()
{
    if (!Igel)
        return;
    // The corners and the panels go back to the start even when the radius is refused.
    Ecken = 2;
    PanelsLeeren();
    if (!RadiusPruefen())
        return;
    Zeichnen();
}

void TForm1::Button4Click()
{
    close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Sees the keys before the field does; the field still gets every one of them while the
    // window is open.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        if (!Igel)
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

void TForm1::Edit1KeyPress(char key)
{
    if (!Igel)
        return;
    if (key == '\r') {
        if (!RadiusPruefen())
            return;
        // Updating the panels here is deliberate and mends a fault of the original program:
        // with a polygon drawn, Enter left the evaluation of the old radius beside the picture
        // of the new one. Now the panels follow the radius the picture shows.
        if (Ecken > 2)
            PanelsFuellen();
        Zeichnen();
    } else if (key == '\x1b') {
        Edit1->setText(QString::fromStdString(platform::real_to_text_general(Radius, Trennzeichen())));
        Edit1->setCursorPosition(int(Edit1->text().size()));
    }
}
