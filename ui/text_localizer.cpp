/*
 * Compares the system language with three names and, on a match, overwrites the text component's
 * content and, if given, its font size. Other languages leave the text untouched.
 */
#include "ui/text_localizer.h"

#include "engine/runtime.h"
#include "engine/ui.h"

namespace game {

namespace {

void apply(engine::Text& text, const std::string& localised, int fontSize) {
    text.text = localised; // replaced even when empty
    if (fontSize != 0) text.fontSize = fontSize;
}

} // namespace

void TextLocalizer::onStart() {
    auto& text = engine::require(object().get<engine::Text>(), runtime(), "");
    const std::string& language = runtime().device().language;
    // The three names differ, so at most one of these calls runs.
    if (language == "Korean") apply(text, koreanText, koreanFontSize);
    if (language == "ChineseTraditional") apply(text, ChineseText, ChineseFontSize);
    if (language == "Japanese") apply(text, JapaneseText, JapaneseFontSize);
}

} // namespace game
