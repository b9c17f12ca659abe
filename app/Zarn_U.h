#pragma once

#include "app/Figur.h"
#include "igel/igel_u.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The picture on the form: shows a QImage at its own size, one image pixel per logical pixel.
// On a scaled screen every pixel becomes a crisp block (no smoothing).
class TBild : public QWidget {
    Q_OBJECT
public:
    explicit TBild(QWidget* parent = nullptr);

    void setImage(QImage const& image);
    QImage const& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The main window: the circle with its inscribed polygon on the left, the radius, the
// evaluation and the four buttons on the right.
class TForm1 : public QWidget {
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

private slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void Edit1KeyPress(char key);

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

    QGroupBox* GroupBox1 = nullptr;
    TBild* Image1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    std::unique_ptr<igel::tigel> Igel;
    double Radius = zarn::start_radius;
    int Ecken = 2;
    int Fehler = 0;
    bool Gerahmt = false;
};
