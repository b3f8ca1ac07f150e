#pragma once

#include <string>

class QVWEnterRandomCodeView;

class QVWEnterRandomCodeViewDelegate {
public:
    virtual ~QVWEnterRandomCodeViewDelegate() = default;
    // The user typed the last digit of the code.
    virtual void enterRandomCodeView(QVWEnterRandomCodeView&, const std::string& /*code*/) { }
};
