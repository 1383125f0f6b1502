#pragma once
// Rich-text markup of labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (also quoted),
// <b>, <i>, <size=N>, each closed by its </...> tag. A closing tag ends the latest open tag of its
// kind; unclosed tags run to the end. Anything that is not a well-formed tag of these kinds
// (a lone '<', an unknown tag, a colour that does not parse, a closing tag with nothing open)
// is ordinary text and shows as written.
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace kv {

struct TextStyle {
    Color color = Color::white;
    bool bold = false;
    bool italic = false;
    int size = 14;  // font size in canvas units
    bool operator==(const TextStyle& o) const = default;
};

// A stretch of text in one style, for the renderer.
struct TextRun {
    std::string text;
    TextStyle style;
};

class RichText {
public:
    static std::vector<TextRun> Parse(const std::string& text, const TextStyle& base);
    // The text without its tags.
    static std::string Strip(const std::string& text);
};

}  // namespace kv
