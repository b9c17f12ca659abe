#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace werkzeug {

// A text as given, or made by a function when it is shown: the help's texts and the progress
// line's words are translated only when they are shown, so that a run without --help and
// without a progress line looks up no translation (nor builds the list of commands).
//   Bedarfstext("Size.")   Bedarfstext([] { return std::string(igel::text("corners")); })
class Bedarfstext {
public:
    Bedarfstext(char const* text)
        : m_text(text)
    {
    }
    Bedarfstext(std::string text)
        : m_text(std::move(text))
    {
    }
    template <typename Mache>
    requires std::is_invocable_r_v<std::string, Mache const&> Bedarfstext(Mache mache)
        : m_mache(std::move(mache))
    {
    }

    std::string text() const { return m_mache ? m_mache() : m_text; }

private:
    std::string m_text;
    std::function<std::string()> m_mache;
};

}
