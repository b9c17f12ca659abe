#pragma once

// The window's own controls: the picture, the panels and the notification for screen readers.

#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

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
