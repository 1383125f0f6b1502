#pragma once
// A UI label. The text is kept exactly as given, rich-text tags included (see RichText); the
// renderer draws Runs() and automation compares text() or PlainText().
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace kv {

class Text : public Graphic {
public:
    Text() { typeName_ = "Text"; }
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    const std::string& text() const { return text_; }
    void SetText(const std::string& t) { text_ = t; }

    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool italic = false;
    bool supportRichText = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height

    // What a reader sees: the text without its tags (unchanged when rich text is off).
    std::string PlainText() const;
    // The text split into styled runs, starting from the label's own colour, weight and size.
    std::vector<TextRun> Runs() const;

private:
    std::string text_;
};

}  // namespace kv
