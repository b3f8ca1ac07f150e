#pragma once

#include <string>

class QVRandomCodeInputView;

// Both optional.
class QVRandomCodeInputViewDelegate {
public:
    virtual ~QVRandomCodeInputViewDelegate() = default;
    // The hidden field is about to begin editing.
    virtual void randomCodeInoputViewWillBeginEditing(QVRandomCodeInputView&) { }
    // The last box has just been given a key: the texts of the filled boxes, in order.
    virtual void randomCodeInoputView(QVRandomCodeInputView&, const std::string& /*code*/) { }
};
