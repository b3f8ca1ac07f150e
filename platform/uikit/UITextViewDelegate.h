#pragma once

#include "foundation/NSRange.h"

#include <string>

class UITextView;

// Every method is optional; the defaults are what an absent method means.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
    virtual void textViewDidBeginEditing(UITextView&) { }
    virtual bool textViewShouldEndEditing(UITextView&) { return true; }
    virtual void textViewDidEndEditing(UITextView&) { }
    // Asked before typed text replaces the range (UTF-16 units); an empty string deletes.
    virtual bool textView(UITextView&, NSRange, const std::string&) { return true; }
    virtual void textViewDidChange(UITextView&) { }
};
