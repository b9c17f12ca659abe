#include "Bilddatei.h"

#include "Png.h"
#include "werkzeug/Start.h"
#include "skript/Texte.h"
#include "skript/Zeichen.h"
#include "igel/Ppm.h"

#include <cctype>

namespace werkzeug {

Format format_of(std::string const& path)
{
    std::string const last = path.substr(path.rfind('/') + 1);
    std::size_t const dot = last.rfind('.');
    if (dot == std::string::npos)
        return Format::Unbekannt;
    std::string suffix = last.substr(dot + 1);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "png")
        return Format::Png;
    if (suffix == "ppm")
        return Format::Ppm;
    return Format::Unbekannt;
}

std::optional<std::string> Bilddatei::grund(int error) const
{
    if (error == 0)
        return std::nullopt;
    return igel::sichtbar(m_pfad) + ": " + fehlertext(error);
}

std::optional<std::string> Bilddatei::pruefe() const
{
    Format const format = format_of(m_pfad);
    if (format == Format::Unbekannt)
        return igel::sichtbar(m_pfad) + ": " + igel::text("unknown picture format (use .png or .ppm)");
    if (int const error = format == Format::Png ? png_ladbar() : 0)
        return grund(error);
    return grund(Zieldatei::pruefe(m_pfad));
}

std::optional<std::string> Bilddatei::schreibe(platform::Bitmap const& bitmap, igel::Fortschritt const& fortschritt)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return igel::sichtbar(m_pfad) + ": " + igel::text("an empty picture cannot be written");
    int error = m_ziel.oeffne(m_pfad);
    if (!error)
        error = format_of(m_pfad) == Format::Png ? schreibe_png(bitmap, m_ziel.datei(), fortschritt)
                                                 : igel::schreibe_ppm(bitmap, m_ziel.datei(), fortschritt);
    if (error)
        m_ziel.verwirf();
    return grund(error);
}

std::optional<std::string> Bilddatei::uebernimm()
{
    return grund(m_ziel.uebernimm());
}

}
