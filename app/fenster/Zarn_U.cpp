#include "Zarn_U.h"

#include "kern/Beschreibung.h"
#include "bild_qt/BildQt.h"
#include "kern/Figur.h"
#include "kern/Radius.h"
#include "kern/Trennzeichen.h"
#include "platform/Numbers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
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

QString text_von(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The radii the field takes, for its tooltip and for screen readers: "10 bis 150 Pixel".
QString erlaubte_radien()
{
    return QStringLiteral("%1 bis %2 Pixel").arg(zarn::kleinster_radius).arg(zarn::groesster_radius);
}

// The panel as screen readers see it: static text whose name is its value, labelled by its
// caption (Qt relates the label whose buddy it is); an empty panel has no name (Qt would name
// it after its label), so it is read as nothing.
class PanelZugang : public QAccessibleWidget {
public:
    explicit PanelZugang(QLabel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return static_cast<QLabel const*>(widget())->text();
        return QAccessibleWidget::text(art);
    }
};

// The picture as screen readers see it: a graphic whose name is what it shows ("Kreis mit
// Radius 120 Pixel"), which is what they read for it.
class BildZugang : public QAccessibleWidget {
public:
    explicit BildZugang(QWidget* bild)
        : QAccessibleWidget(bild, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return widget()->accessibleDescription();
        if (art == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(art);
    }
};

// The notification that carries what the window says after a step.
class AnsageZugang : public QAccessibleWidget {
public:
    explicit AnsageZugang(TAnsage* ansage)
        : QAccessibleWidget(ansage, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return static_cast<TAnsage const*>(widget())->text();
        return QAccessibleWidget::text(art);
    }
};

// The radius field as screen readers see it. Qt's own text interface for a line edit gives an
// empty attribute run for every character (a screen reader then takes a wrong line: "12" of
// "120") and loops without end when asked for the word or sentence at the end of the text.
// This one gives the whole text as one run and clamps every offset to the text.
class FeldZugang : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit FeldZugang(QLineEdit* feld)
        : QAccessibleWidget(feld, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Value)
            return feld()->text();
        return QAccessibleWidget::text(art);
    }

    void setText(QAccessible::Text art, QString const& text) override
    {
        if (art == QAccessible::Value)
            feld()->setText(text);
        else
            QAccessibleWidget::setText(art, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State zustand = QAccessibleWidget::state();
        zustand.editable = !feld()->isReadOnly();
        zustand.readOnly = feld()->isReadOnly();
        zustand.selectableText = true;
        return zustand;
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (art == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }

    // The text interface.
    QString text(int anfang, int ende) const override
    {
        int const a = klemme(anfang);
        return inhalt().mid(a, std::max(0, klemme(ende) - a));
    }
    int characterCount() const override { return int(inhalt().size()); }
    void selection(int nummer, int* anfang, int* ende) const override
    {
        *anfang = *ende = 0;
        if (nummer == 0 && feld()->hasSelectedText()) {
            *anfang = feld()->selectionStart();
            *ende = feld()->selectionEnd();
        }
    }
    int selectionCount() const override { return feld()->hasSelectedText() ? 1 : 0; }
    void addSelection(int anfang, int ende) override { setSelection(0, anfang, ende); }
    void removeSelection(int nummer) override
    {
        if (nummer == 0)
            feld()->deselect();
    }
    void setSelection(int nummer, int anfang, int ende) override
    {
        if (nummer != 0)
            return;
        int const a = klemme(anfang);
        feld()->setSelection(a, std::max(0, klemme(ende) - a));
    }
    int cursorPosition() const override { return feld()->cursorPosition(); }
    void setCursorPosition(int stelle) override { feld()->setCursorPosition(klemme(stelle)); }
    QString attributes(int stelle, int* anfang, int* ende) const override
    {
        // One run over the whole text, in the window's language.
        (void)stelle;
        *anfang = 0;
        *ende = characterCount();
        return QStringLiteral("language:de;");
    }
    QRect characterRect(int stelle) const override
    {
        QLineEdit const* const f = feld();
        QString const text = inhalt();
        if (text.isEmpty())
            return {};
        int const i = std::min(klemme(stelle), int(text.size()) - 1);
        QFontMetrics const masse = f->fontMetrics();
        QRect const innen = innenflaeche();
        QPoint const oben(innen.x() + masse.horizontalAdvance(text.left(i)), innen.y() + (innen.height() - masse.height() + 1) / 2);
        return QRect(f->mapToGlobal(oben), QSize(masse.horizontalAdvance(text.at(i)), masse.height()));
    }
    int offsetAtPoint(QPoint const& punkt) const override
    {
        QPoint const lokal = feld()->mapFromGlobal(punkt);
        QString const text = inhalt();
        QFontMetrics const masse = feld()->fontMetrics();
        int const x = lokal.x() - innenflaeche().x();
        if (!feld()->rect().contains(lokal) || x < 0)
            return -1;
        for (int i = 0; i < text.size(); ++i)
            if (x < masse.horizontalAdvance(text.left(i + 1)))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override { }
    QString textBeforeOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        int a = 0;
        int e = 0;
        abschnitt(klemme(stelle), grenze, &a, &e);
        if (a == 0 || grenze == QAccessible::NoBoundary)
            return leer(anfang, ende);
        abschnitt(a - 1, grenze, anfang, ende);
        return text(*anfang, *ende);
    }
    QString textAfterOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        int a = 0;
        int e = 0;
        abschnitt(klemme(stelle), grenze, &a, &e);
        if (e >= characterCount() || grenze == QAccessible::NoBoundary)
            return leer(anfang, ende);
        abschnitt(e, grenze, anfang, ende);
        return text(*anfang, *ende);
    }
    QString textAtOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        abschnitt(klemme(stelle), grenze, anfang, ende);
        return text(*anfang, *ende);
    }

    // The editable text interface.
    void deleteText(int anfang, int ende) override { replaceText(anfang, ende, QString()); }
    void insertText(int stelle, QString const& text) override { replaceText(stelle, stelle, text); }
    void replaceText(int anfang, int ende, QString const& text) override
    {
        if (feld()->isReadOnly())
            return;
        int const a = klemme(anfang);
        feld()->setText(feld()->text().replace(a, std::max(0, klemme(ende) - a), text));
    }

private:
    QLineEdit* feld() const { return static_cast<QLineEdit*>(widget()); }
    // What a screen reader may read: the text, or nothing in place of a hidden one.
    QString inhalt() const { return feld()->echoMode() == QLineEdit::Normal ? feld()->text() : QString(); }
    int klemme(int stelle) const { return std::clamp(stelle, 0, characterCount()); }

    static QString leer(int* anfang, int* ende)
    {
        *anfang = *ende = 0;
        return {};
    }

    QRect innenflaeche() const
    {
        QStyleOptionFrame option;
        option.initFrom(feld());
        option.lineWidth = feld()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, feld());
        // Qt's line edit keeps two pixels between the frame and the text.
        return feld()->style()->subElementRect(QStyle::SE_LineEditContents, &option, feld()).adjusted(2, 0, -2, 0);
    }

    // The piece of the text around a place: a character, a word (a run of characters that are
    // not spaces, or of spaces), or the whole line, which is the whole text. The place just
    // past the end belongs to the last word and line, and has no character.
    void abschnitt(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const
    {
        QString const text = inhalt();
        int const n = int(text.size());
        if (n == 0) {
            *anfang = *ende = 0;
            return;
        }
        if (grenze == QAccessible::CharBoundary) {
            // Past the last character there is none.
            *anfang = stelle;
            *ende = std::min(stelle + 1, n);
            return;
        }
        int const i = std::min(stelle, n - 1);
        switch (grenze) {
        case QAccessible::WordBoundary: {
            bool const leerzeichen = text.at(i).isSpace();
            int a = i;
            while (a > 0 && text.at(a - 1).isSpace() == leerzeichen)
                --a;
            int e = i + 1;
            while (e < n && text.at(e).isSpace() == leerzeichen)
                ++e;
            *anfang = a;
            *ende = e;
            return;
        }
        default:
            *anfang = 0;
            *ende = n;
            return;
        }
    }
};

// The application's style, with a focus that shows: a ring two pixels wide in the highlight
// colour (or the text colour where the highlight stands out too little from the button face)
// around the focused field, and inside a button reached from the keyboard.
class FokusStil : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus))
            ring(option->rect, option->palette, painter);
        else if (element == PE_FrameLineEdit)
            rand(option->rect, option->palette, painter);
    }

    void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
            ring(subElementRect(SE_PushButtonFocusRect, option, widget), option->palette, painter);
    }

private:
    // The contrast of two colours after the web's rule, from their relative luminance.
    static qreal kontrast(QColor const& eins, QColor const& zwei)
    {
        auto leuchte = [](QColor const& farbe) {
            auto kanal = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * kanal(farbe.redF()) + 0.7152 * kanal(farbe.greenF()) + 0.0722 * kanal(farbe.blueF());
        };
        qreal const a = leuchte(eins);
        qreal const b = leuchte(zwei);
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    }

    // The field's outer edge, one pixel wide, in the first of the palette's dark colours that
    // stands out at least 3:1 from the button face around it (the style's own frame may not),
    // else in the text colour.
    static void rand(QRect const& flaeche, QPalette const& palette, QPainter* painter)
    {
        QColor const face = palette.color(QPalette::Button);
        QColor farbe = palette.color(QPalette::ButtonText);
        for (QPalette::ColorRole rolle : { QPalette::Shadow, QPalette::Dark, QPalette::Text })
            if (kontrast(palette.color(rolle), face) >= 3.0) {
                farbe = palette.color(rolle);
                break;
            }
        QRegion const linie = QRegion(flaeche).subtracted(QRegion(flaeche.adjusted(1, 1, -1, -1)));
        for (QRect const& teil : linie)
            painter->fillRect(teil, farbe);
    }

    static void ring(QRect const& rand, QPalette const& palette, QPainter* painter)
    {
        // At least 3:1 against the face.
        QColor farbe = palette.color(QPalette::Highlight);
        if (kontrast(farbe, palette.color(QPalette::Button)) < 3.0)
            farbe = palette.color(QPalette::ButtonText);
        QRegion const flaeche = QRegion(rand).subtracted(QRegion(rand.adjusted(2, 2, -2, -2)));
        for (QRect const& teil : flaeche)
            painter->fillRect(teil, farbe);
    }
};

// The window's own controls for screen readers: the form as a window (Qt takes a plain
// widget for a part of one), the picture, the panels, the notification and the field as
// above; every other control as Qt sees it.
QAccessibleInterface* zugang(QString const& klasse, QObject* objekt)
{
    if (klasse == QLatin1String("TForm1") && objekt->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(objekt), QAccessible::Window);
    if (klasse == QLatin1String("TBild") && objekt->isWidgetType())
        return new BildZugang(static_cast<QWidget*>(objekt));
    if (klasse == QLatin1String("TPanel") && objekt->isWidgetType())
        return new PanelZugang(static_cast<QLabel*>(objekt));
    if (klasse == QLatin1String("TAnsage") && objekt->isWidgetType())
        return new AnsageZugang(static_cast<TAnsage*>(objekt));
    if (klasse == QLatin1String("QLineEdit") && objekt->isWidgetType())
        return new FeldZugang(static_cast<QLineEdit*>(objekt));
    return nullptr;
}

// The factor by which the window's designed layout is drawn (see TForm1::Massstab); the
// controls are placed by it as they are created.
double massstab = 1.0;

int skaliert(int wert)
{
    return int(std::lround(wert * massstab));
}

template <class T>
T* erzeuge(QWidget* parent, char const* name, int left, int top, int width, int height)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(skaliert(left), skaliert(top), skaliert(width), skaliert(height));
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
    label->resize(std::max(skaliert(width), noetig.width()), std::max(skaliert(height), noetig.height()));
    return label;
}

// A sunken panel with centred bold text on the button face.
TPanel* panel(QWidget* parent, char const* name, int left, int top, int width, int height)
{
    auto* label = erzeuge<TPanel>(parent, name, left, top, width, height);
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

// Alt and the key press the button; the caption keeps its text, with nothing underlined.
QPushButton* knopf(QWidget* parent, char const* name, int left, int top, int width, int height, char const* text, Qt::Key taste)
{
    auto* button = erzeuge<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromUtf8(text));
    button->setShortcut(QKeySequence(Qt::ALT | taste));
    // Enter on a focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

}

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
    static bool const zugang_bekannt = (QAccessible::installFactory(zugang), true);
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
    auto* const fokus = new FokusStil;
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
    Igel.reset();
    QCoreApplication::exit(1);
    return false;
}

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
    Igel->set_width(zarn::bild_breite);
    Igel->set_height(zarn::bild_hoehe);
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
    // Below the message: which radii the field takes.
    box.setInformativeText(QStringLiteral("Erlaubt ist ein Radius von %1.").arg(erlaubte_radien()));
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
    Image1->setAccessibleDescription(QString::fromStdString(zarn::bild_beschreibung(Radius, Ecken, Trennzeichen())));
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
    if (!Igel || !RadiusPruefen())
        return;
    ++Ecken;
    PanelsFuellen();
    Zeichnen();
    AnsageWerte();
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
        if (Ecken > 2)
            AnsageWerte();
        else
            Ansage(Image1->accessibleDescription());
    } else if (key == '\x1b') {
        Edit1->setText(QString::fromStdString(platform::real_to_text_general(Radius, Trennzeichen())));
        Edit1->setCursorPosition(int(Edit1->text().size()));
    }
}
