#pragma once

#include "graphics/NSAttributedString.h"

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;

    static std::shared_ptr<NSMutableAttributedString> make(std::string string = {}, NSAttributes attributes = {});

    void setAttributes(const NSAttributes& attributes, NSRange range);
    // Adds the attributes the argument has, keeping the others.
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(NSAttributedStringKey key, NSRange range);

    // New characters take the attributes of the first replaced one, or of the one before.
    void replaceCharactersInRange(NSRange range, const std::string& string);
    void replaceCharactersInRange(NSRange range, const NSAttributedString& string);
    void insertAttributedString(const NSAttributedString& string, std::size_t location);
    void appendAttributedString(const NSAttributedString& string);
    void deleteCharactersInRange(NSRange range);
    void setAttributedString(const NSAttributedString& string);

private:
    template<typename Change>
    void changeAttributes(NSRange range, Change&& change);
    void replaceRuns(NSRange range, std::vector<Run> runs);
};
