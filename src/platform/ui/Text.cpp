/*
 * Turns a label's stored string into plain text or styled runs, using the rich-text functions only
 * when tags are enabled.
 */
#include "platform/ui/Text.h"

namespace kv {

std::string Text::PlainText() const {
    return supportRichText ? RichText::Strip(text_) : text_;
}

std::vector<TextRun> Text::Runs() const {
    TextStyle base{color(), bold, italic, fontSize};
    if (!supportRichText) {
        // An empty label gives no runs, not one empty run.
        if (text_.empty()) return {};
        return {TextRun{text_, base}};
    }
    return RichText::Parse(text_, base);
}

}  // namespace kv
