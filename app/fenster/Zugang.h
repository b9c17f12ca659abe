#pragma once

#include <QAccessibleInterface>
#include <QString>

class QObject;

namespace zarn {

// The window's own controls for screen readers, installed with QAccessible::installFactory:
// the form as a window (Qt takes a plain widget for a part of one); the picture as a graphic
// named by what it shows; each panel as static text named by its value, and nothing while it is
// empty; the notification that carries what the window says; the radius field with a text
// interface that gives the whole text as one run and clamps every offset. Every other control
// as Qt sees it (null).
QAccessibleInterface* zugang(QString const& klasse, QObject* objekt);

}
