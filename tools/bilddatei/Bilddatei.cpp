/*
 * Carries a picture from its name to its place on disk, with failures passed along as errno values
 * until grund() puts the file's name before their text. The format is not stored but read from the
 * name again at each step. The target stays open from schreibe() to uebernimm(), so these two
 * belong together in this order.
 */
#include "Bilddatei.h"

#include "Png.h"
#include "igel/Ppm.h"
#include "skript/Texte.h"
#include "skript/Zeichen.h"
#include "werkzeug/Start.h"

#include <cctype>

namespace werkzeug {

Bildformat bildformat(std::string const& pfad)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole name.
    std::string const last = pfad.substr(pfad.rfind('/') + 1);
    std::size_t const dot = last.rfind('.');
    if (dot == std::string::npos)
        return Bildformat::Unbekannt;
    std::string endung = last.substr(dot + 1);
    for (char& c : endung)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (endung == "png")
        return Bildformat::Png;
    if (endung == "ppm")
        return Bildformat::Ppm;
    return Bildformat::Unbekannt;
}

std::optional<std::string> Bilddatei::grund(int fehler) const
{
    if (fehler == 0)
        return std::nullopt;
    return igel::sichtbar(m_pfad) + ": " + fehlertext(fehler);
}

std::optional<std::string> Bilddatei::pruefe() const
{
    Bildformat const format = bildformat(m_pfad);
    if (format == Bildformat::Unbekannt)
        return igel::sichtbar(m_pfad) + ": " + igel::text("unknown picture format (use .png or .ppm)");
    // Only a PNG asks for libpng, so PPM works without it.
    if (int const fehler = format == Bildformat::Png ? png_ladbar() : 0)
        return grund(fehler);
    return grund(Zieldatei::pruefe(m_pfad));
}

std::optional<std::string> Bilddatei::schreibe(platform::Bitmap const& bitmap, igel::Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return igel::sichtbar(m_pfad) + ": " + igel::text("an empty picture cannot be written");
    int fehler = m_ziel.oeffne(m_pfad);
    // Whatever is not PNG is written as PPM; unknown suffixes are refused in pruefe() only.
    if (!fehler)
        fehler = bildformat(m_pfad) == Bildformat::Png ? schreibe_png(bitmap, m_ziel.datei(), fortschritt)
                                                       : igel::schreibe_ppm(bitmap, m_ziel.datei(), fortschritt);
    if (fehler)
        m_ziel.verwirf();
    return grund(fehler);
}

std::optional<std::string> Bilddatei::uebernimm()
{
    return grund(m_ziel.uebernimm());
}

}
