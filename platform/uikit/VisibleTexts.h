#pragma once

#include "uikit/UILabel.h"
#include "uikit/UIView.h"

#include <algorithm>
#include <string>
#include <vector>

// What a person reading the screen sees as text: the labels of the visible views under a
// root, depth first. For tests and the demo, which check screens by their texts.
inline void collectVisibleTexts(const UIView& view, std::vector<std::string>& texts)
{
    if (view.isHidden() || view.alpha() <= 0.01)
        return;
    if (auto label = dynamic_cast<const UILabel*>(&view); label && label->text() && !label->text()->empty())
        texts.push_back(*label->text());
    for (const auto& subview : view.subviews())
        collectVisibleTexts(*subview, texts);
}

inline bool showsText(const UIView& root, const std::string& text)
{
    std::vector<std::string> texts;
    collectVisibleTexts(root, texts);
    return std::ranges::find(texts, text) != texts.end();
}
