#pragma once

#include "kern/Figur.h"
#include "igel/igel_u.h"

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The picture on the form: shows a QImage at its own size, one image pixel per logical pixel.
// On a screen scaled by a whole factor every pixel becomes a crisp block of that many device
// pixels (no smoothing); at a fractional scale (1.5) it takes the whole factor below it,
// centred in its place, so that no pixel is drawn wider than its neighbour. Screen readers
// see it as a graphic with its accessible name and description.
class TBild : public QWidget {
    Q_OBJECT
public:
    explicit TBild(QWidget* parent = nullptr);

    void setImage(QImage const& image);
    QImage const& image() const { return m_image; }
    // The window's own scale on top of the screen's (see TForm1::Massstab).
    void setMassstab(double faktor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_massstab = 1.0;
};

// A sunken panel that shows one value. Screen readers get the value named by the caption of
// the label whose buddy it is ("Ecken: " -> "Ecken"), and nothing while it is empty.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
};

// What the window says to a screen reader after a step, with the focus where it was: an
// invisible notification (no size, drawn as nothing) that carries the text as its name and is
// shown anew for each text, which screen readers speak as it appears.
class TAnsage : public QWidget {
    Q_OBJECT
public:
    explicit TAnsage(QWidget* parent = nullptr);

    void sage(QString const& text);
    QString const& text() const { return m_text; }
    // How many texts were said so far, the same text again counted as well.
    int anzahl() const { return m_anzahl; }

private:
    QString m_text;
    int m_anzahl = 0;
};

// The main window: the circle with its inscribed polygon on the left, the radius, the
// evaluation and the four buttons on the right.
class TForm1 : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    double radius() const { return Radius; }
    int ecken() const { return Ecken; }
    int fehler() const { return Fehler; }
    igel::tigel const* igel() const { return Igel.get(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ends the program when its window is destroyed from outside (the X server's windows are
    // not Qt's to guard).
    bool nativeEventFilter(QByteArray const& eventType, void* message, qintptr* result) override;

private slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void Edit1KeyPress(char key);

    // The factor for the designed layout: the desktop's font size against the usual one, the
    // window kept within the screen's work area, and never smaller than designed in the
    // screen's own pixels.
    static double Massstab();
    void Zentrieren();
    void ImageAusgabe();
    void Eingabe(QLineEdit* edit, double& wert, double untergrenze, double obergrenze);
    // Reads the radius from the field; a refused one is reported, and the caller stops.
    [[nodiscard]] bool RadiusPruefen();
    // The picture for the radius and corners in use, drawn and shown.
    void Zeichnen();
    void Fehlermeldung(int code);
    void PanelsLeeren();
    void PanelsFuellen();
    char Trennzeichen() const;
    // Says the text to a screen reader without moving the focus.
    void Ansage(QString const& text);
    // The panels' captions and values: "Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076".
    void AnsageWerte();

    // The controls keep the design's names; each comment says what the control shows.
    QGroupBox* GroupBox1 = nullptr; // "Grafik"
    TBild* Image1 = nullptr; // the picture
    QGroupBox* GroupBox2 = nullptr; // "Radius"
    QLineEdit* Edit1 = nullptr; // the radius
    QGroupBox* GroupBox3 = nullptr; // "Auswertung"
    QLabel* Label1 = nullptr; // "Ecken:"
    QLabel* Label2 = nullptr; // "Umfang:"
    QLabel* Label3 = nullptr; // "Näherungswert:"
    TPanel* Panel1 = nullptr; // the corners
    TPanel* Panel2 = nullptr; // the perimeter
    TPanel* Panel3 = nullptr; // the approximation of pi
    QPushButton* Button1 = nullptr; // "Annähern"
    QPushButton* Button2 = nullptr; // "Kopieren"
    QPushButton* Button3 = nullptr; // "Löschen"
    QPushButton* Button4 = nullptr; // "Beenden"
    TAnsage* Ansager = nullptr; // what a screen reader is told after a step

    std::unique_ptr<igel::tigel> Igel;
    double Radius = zarn::start_radius;
    int Ecken = 2;
    int Fehler = 0;
    bool Gerahmt = false;
};
