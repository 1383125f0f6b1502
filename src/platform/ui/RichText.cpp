/*
 * Splits marked-up text into runs of one style in a single pass from left to right. Parse finds
 * each '<', ParseTag judges what follows, and a list of open tags remembers the style in force
 * before each one so that Close can bring it back. Whatever is refused goes out as plain text
 * through Append. Strip uses the same pass, so it agrees with Parse on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace kv {

namespace {

enum class Kind { Color, Bold, Italic, Size };

// saved holds the whole style from before the tag, though Restore takes back just the field of its
// kind.
struct OpenTag {
    Kind kind;
    TextStyle saved;
};

struct Tag {
    bool closing = false;
    Kind kind = Kind::Bold;
    TextStyle style;  // the style an opening tag switches to
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8
    // bytes can be in a signed char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Strips one matching pair; a lone quote or a mixed pair stays and makes the value fail to parse
// later.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(std::string_view v, int& out) {
    v = Unquote(v);
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a positive number, so "12px", "0" and an overflowing number are
    // refused and out stays as it was.
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
    out = n;
    return true;
}

// body is what lies between '<' and '>'.
bool ParseTag(std::string_view body, const TextStyle& current, Tag& tag) {
    std::string name = Lower(body.substr(0, body.find('=')));
    std::string_view value = body.find('=') == std::string_view::npos ? "" : body.substr(body.find('=') + 1);
    bool hasValue = body.find('=') != std::string_view::npos;
    // Starting from the current style lets a tag change one field and inherit the rest.
    tag.style = current;
    if (!name.empty() && name[0] == '/') {
        tag.closing = true;
        name.erase(0, 1);
        if (hasValue) return false;
    }
    if (name == "b" && !hasValue) {
        tag.kind = Kind::Bold;
        // Also set for a closing tag, where Parse ignores tag.style.
        tag.style.bold = true;
        return true;
    }
    if (name == "i" && !hasValue) {
        tag.kind = Kind::Italic;
        tag.style.italic = true;
        return true;
    }
    if (name == "color") {
        tag.kind = Kind::Color;
        return tag.closing || (hasValue && Color::TryParseHtml(Unquote(value), tag.style.color));
    }
    if (name == "size") {
        tag.kind = Kind::Size;
        return tag.closing || (hasValue && ParseSize(value, tag.style.size));
    }
    return false;
}

void Restore(Kind kind, const TextStyle& saved, TextStyle& style) {
    switch (kind) {
        case Kind::Color:
            style.color = saved.color;
            break;
        case Kind::Bold:
            style.bold = saved.bold;
            break;
        case Kind::Italic:
            style.italic = saved.italic;
            break;
        case Kind::Size:
            style.size = saved.size;
            break;
    }
}

// Closes the latest open tag of that kind; false when none is open.
bool Close(Kind kind, std::vector<OpenTag>& open, TextStyle& style) {
    // Searches from the newest tag back, so after an inner colour closes, the outer colour
    // returns.
    for (size_t i = open.size(); i-- > 0;) {
        if (open[i].kind != kind) continue;
        // Restoring one field allows crossed tags: in <b><i>x</b>y</i> the y loses bold but stays
        // italic.
        Restore(kind, open[i].saved, style);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// Joins text to the last run when the style is equal, so a<b></b>b gives a single run "ab".
void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    if (runs.empty() || !(runs.back().style == style)) runs.push_back({std::string(), style});
    runs.back().text.append(text);
}

}  // namespace

std::vector<TextRun> RichText::Parse(const std::string& text, const TextStyle& base) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    TextStyle style = base;
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string::npos) {
            Append(runs, std::string_view(text).substr(i), style);
            break;
        }
        Append(runs, std::string_view(text).substr(i, lt - i), style);
        size_t gt = text.find('>', lt + 1);
        size_t nextLt = text.find('<', lt + 1);
        Tag tag;
        // Another '<' before the '>' rules this one out: in "a < b <b>c" the first is text and the
        // second opens bold.
        bool isTag = gt != std::string::npos && (nextLt == std::string::npos || nextLt > gt) &&
                     ParseTag(std::string_view(text).substr(lt + 1, gt - lt - 1), style, tag);
        if (isTag && tag.closing) {
            // A closing tag with nothing open turns back into text here.
            isTag = Close(tag.kind, open, style);
        } else if (isTag) {
            // The old style must be saved before the next line replaces it.
            open.push_back({tag.kind, style});
            style = tag.style;
        }
        if (!isTag) {
            Append(runs, "<", style);
            // Steps past the '<' alone, so a real tag further on is still found.
            i = lt + 1;
            continue;
        }
        i = gt + 1;
    }
    return runs;
}

std::string RichText::Strip(const std::string& text) {
    std::string out;
    for (const TextRun& r : Parse(text, TextStyle())) out += r.text;
    return out;
}

}  // namespace kv
