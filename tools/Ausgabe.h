#pragma once

// Writing the tools' pictures: the format from the file's suffix, all or nothing.

#include "app/BildQt.h"
#include "igel/Ppm.h"
#include "igel/Skript.h"
#include "igel/Werkzeug.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

namespace ausgabe {

enum class Format { Unbekannt, Png, Ppm };

inline Format format_of(QString const& path)
{
    QString const suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::Png;
    if (suffix == QLatin1String("ppm"))
        return Format::Ppm;
    return Format::Unbekannt;
}

// The path as the system takes it.
inline std::string bytes(QString const& path)
{
    return QFile::encodeName(path).toStdString();
}

// The path as messages show it.
inline std::string gezeigt(QString const& path)
{
    return igel::sichtbar(bytes(path));
}

// Whether a picture can be written to path, asked before drawing it: a known format and a
// file that can be made there. Empty if so, else why not; nothing is left behind.
inline std::string pruefe_ziel(QString const& path)
{
    if (format_of(path) == Format::Unbekannt)
        return gezeigt(path) + ": unknown picture format (use .png or .ppm)";
    if (int const error = igel::Zieldatei::pruefe(bytes(path)))
        return gezeigt(path) + ": " + igel::fehlertext(error);
    return {};
}

// Writes the bitmap into the opened ziel (not yet in place): empty, or why not (ziel discarded then).
inline std::string schreibe(platform::Bitmap const& bitmap, QString const& path, igel::Zieldatei& ziel,
    igel::Fortschritt const& fortschritt = {})
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return gezeigt(path) + ": an empty picture cannot be written";
    int error = ziel.oeffne(bytes(path));
    if (!error)
        error = format_of(path) == Format::Png ? schreibe_png(bitmap, ziel.datei())
                                               : igel::schreibe_ppm(bitmap, ziel.datei(), fortschritt);
    if (error) {
        ziel.verwirf();
        return gezeigt(path) + ": " + igel::fehlertext(error);
    }
    return {};
}

// Puts the written file in place: empty, or why not.
inline std::string uebernimm(QString const& path, igel::Zieldatei& ziel)
{
    if (int const error = ziel.uebernimm())
        return gezeigt(path) + ": " + igel::fehlertext(error);
    return {};
}

// After everything else went to standard output: empty, or why it could not be written.
inline std::string pruefe_stdout(int frueher = 0)
{
    if (int const error = igel::beende_stdout(frueher))
        return "standard output: " + igel::fehlertext(error);
    return {};
}

}
