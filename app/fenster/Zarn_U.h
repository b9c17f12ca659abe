#pragma once

#include "Steuerelemente.h"
#include "igel/igel_u.h"
#include "kern/Sitzung.h"

#include <QAbstractNativeEventFilter>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <memory>
#include <string>

class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The main window: the circle with its inscribed polygon on the left, the radius, the
// evaluation and the four buttons on the right.
class TForm1 : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    double radius() const { return sitzung->radius(); }
    int ecken() const { return sitzung->ecken(); }
    int fehler() const { return sitzung->fehler(); }
    igel::tigel const* turtle() const { return sitzung->turtle(); }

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
    // After a command of the session: the panels as it left them; a refused radius is
    // reported, the field given the focus, and the caller stops.
    [[nodiscard]] bool RadiusAngenommen(int fehler);
    // The picture the session drew, shown and described.
    void Zeichnen();
    void Fehlermeldung(int code);
    void PanelsZeigen();
    // The radius field's text as the session reads it.
    std::string Feldtext() const;
    // Says the text to a screen reader without moving the focus.
    void Ansage(QString const& text);
    // The panels' captions and values: "Ecken: 3, Umfang: 623,5, Näherungswert: 2,598076".
    void AnsageWerte();
    void AuswahlVerbergen(bool verbergen);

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

    // Radius, Ecken, Fehler, the panels' texts and the turtle Igel, with the commands' rules.
    std::unique_ptr<zarn::Sitzung> sitzung;
    bool Gerahmt = false;
    // The field's selection, kept while the focus is elsewhere, is not drawn then.
    bool AuswahlVerborgen = false;
    QPalette Feldfarben;
};
