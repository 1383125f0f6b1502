#pragma once
// Text placed in the 3-D world (speed read-outs on the bike, name tags). Drawn facing its
// Transform's forward axis; characterSize scales the font to world units.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace kv {

class TextMesh final : public Component {
public:
    enum class Alignment { Left, Center, Right };

    TextMesh() { typeName_ = "TextMesh"; }

    std::string text;
    Color color = Color::white;
    float characterSize = 1.0f;  // world units per 10 font pixels
    int fontSize = 0;            // 0 takes the font's own size
    TextAnchor anchor = TextAnchor::UpperLeft;
    Alignment alignment = Alignment::Left;
    float lineSpacing = 1.0f;
    bool richText = true;

    std::string PlainText() const { return richText ? RichText::Strip(text) : text; }
};

}  // namespace kv
