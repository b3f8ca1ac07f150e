#pragma once

class QVWActionSheet;

// Told which option the user tapped; the sheet closes itself afterwards either way.
class QVWActionSheetDeleagte {
public:
    virtual ~QVWActionSheetDeleagte() = default;
    virtual void actionSheetDidTapButtonAtIndex(QVWActionSheet& /*actionSheet*/, long /*index*/) { }
};
