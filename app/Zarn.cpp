// zarn: the window that approaches pi by the perimeters of inscribed regular polygons.

#include "Zarn_U.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zarn"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zarn"));

    TForm1 form;
    form.show();
    return app.exec();
}
