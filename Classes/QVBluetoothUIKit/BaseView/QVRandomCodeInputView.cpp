/*
 * Shows a short code as a row of boxes while one invisible text field receives the typing. The
 * field asks its delegate, this view, about every edit; the view checks the text, writes it into
 * the current box and moves the highlight and the current box along. Typing fills from the left,
 * so the boxes before the current one hold digits and those after it are empty. Filling the last
 * box sends the joined code to the view's own delegate, and deleting walks back the same way.
 */
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"

#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kCodeFontSize = 35;

std::shared_ptr<UIColor> defaultTextColor()
{
    return UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1);
}

} // namespace

std::shared_ptr<QVRandomCodeInputView> QVRandomCodeInputView::initWithCodeLength(long length, CGSize cellSize, CGFloat interItemSpace)
{
    auto view = std::make_shared<QVRandomCodeInputView>(length, cellSize, interItemSpace);
    // Cannot be done in the constructor, since no shared pointer to the view exists until
    // make_shared has returned.
    view->m_eventCaptureTextView->setDelegate(view);
    return view;
}

QVRandomCodeInputView::QVRandomCodeInputView(long length, CGSize cellSize, CGFloat interItemSpace)
    : UIView(frameForCodeLength(length, cellSize, interItemSpace))
    , m_font(UIFont::systemFontOfSize(kCodeFontSize))
    , m_textColor(defaultTextColor())
    , m_eventCaptureTextView(QVWRCIVInputOnlyTextField::make())
    , m_coverView(UIView::make())
    , m_codeLenth(length)
    , m_cellSize(cellSize)
    , m_interItemSpace(static_cast<int>(interItemSpace))
{
    // The field's text, cursor and background are all clear because the boxes show the digits; the
    // field is only there to take the keys.
    m_eventCaptureTextView->setTextColor(UIColor::clearColor());
    m_eventCaptureTextView->setTintColor(UIColor::clearColor());
    m_eventCaptureTextView->setBackgroundColor(UIColor::clearColor());
    m_eventCaptureTextView->setKeyboardType(UIKeyboardType::NumberPad);
    m_coverView->setBackgroundColor(UIColor::clearColor());
    // Lets touches pass through the cover to what lies below it, which is the text field, added
    // just before.
    m_coverView->setUserInteractionEnabled(false);
    addSubview(m_eventCaptureTextView);
    addSubview(m_coverView);

    // Kept as texts rather than numbers because they are compared with the text of each edit.
    for (int digit = 0; digit <= 9; ++digit)
        m_acceptableCode.insert(std::to_string(digit));

    // The boxes step by the gap as given; only the view's own size uses the whole-number gap.
    CGFloat x = 0;
    for (long i = 0; i < length; ++i) {
        auto cell = generateInputCellWithFrame(CGRectMake(x, 0, cellSize.width, cellSize.height));
        addSubview(cell);
        m_inputCells.push_back(cell);
        x += cellSize.width + interItemSpace;
    }
    // With a length of 0 there is no current box, and the edit handler then lets every edit
    // through without recording it.
    if (!m_inputCells.empty())
        m_currentInputCell = m_inputCells.front();
}

CGRect QVRandomCodeInputView::frameForCodeLength(long length, CGSize cellSize, CGFloat interItemSpace)
{
    // There is one gap fewer than boxes: four boxes 40 wide with gaps of 10 take 4 * 40 + 3 * 10 =
    // 190.
    const CGFloat width = length * cellSize.width + (length - 1) * interItemSpace;
    return CGRectMake(0, 0, width, cellSize.height);
}

CGSize QVRandomCodeInputView::sizeThatFits(CGSize) const
{
    // Works with the stored whole-number gap: 10.5 is kept as 10, so four boxes 40 wide ask for a
    // width of 190. The offered size plays no part.
    return frameForCodeLength(m_codeLenth, m_cellSize, m_interItemSpace).size;
}

CGSize QVRandomCodeInputView::intrinsicContentSize() const
{
    return sizeThatFits(CGSizeZero);
}

void QVRandomCodeInputView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Field and cover follow the view's size, while the boxes keep the frames they were given in
    // the constructor.
    m_eventCaptureTextView->setFrame(bounds());
    m_coverView->setFrame(bounds());
}

void QVRandomCodeInputView::setFont(std::shared_ptr<UIFont> font)
{
    if (!setIfChanged(m_font, std::move(font)))
        return;
    for (const auto& cell : m_inputCells)
        cell->digitLabel()->setFont(m_font);
}

void QVRandomCodeInputView::setTextColor(std::shared_ptr<UIColor> color)
{
    if (!setIfChanged(m_textColor, std::move(color)))
        return;
    for (const auto& cell : m_inputCells)
        cell->digitLabel()->setTextColor(m_textColor);
}

void QVRandomCodeInputView::showKeyboard()
{
    if (m_eventCaptureTextView->isFirstResponder())
        return;
    m_eventCaptureTextView->becomeFirstResponder();
    // Null when the view has no boxes; the keyboard still opens then.
    if (m_currentInputCell)
        m_currentInputCell->setHightlighted(true);
}

void QVRandomCodeInputView::hideKeyboard()
{
    if (m_eventCaptureTextView->canResignFirstResponder())
        m_eventCaptureTextView->resignFirstResponder();
}

void QVRandomCodeInputView::clearAndReset()
{
    for (const auto& cell : m_inputCells) {
        cell->setDigitText("");
        cell->setHightlighted(false);
    }
    // Set before showKeyboard, which highlights the current box when it opens the keyboard.
    m_currentInputCell = m_inputCells.empty() ? nullptr : m_inputCells.front();
    showKeyboard();
}

long QVRandomCodeInputView::indexOfCell(const QVWRCIVInputCell* cell) const
{
    auto it = std::find_if(m_inputCells.begin(), m_inputCells.end(), [cell](const auto& candidate) { return candidate.get() == cell; });
    // -1 stands for a null pointer or a box of another view; both neighbour lookups test for it.
    return it == m_inputCells.end() ? -1 : static_cast<long>(it - m_inputCells.begin());
}

std::shared_ptr<QVWRCIVInputCell> QVRandomCodeInputView::nextInputCellWithCurrentInputCell(const QVWRCIVInputCell* cell) const
{
    const long index = indexOfCell(cell);
    // The test for -1 has to come first: without it, an unknown box would give index 0 and so the
    // first box. The last box has no next one, which is how the edit handler knows that the code
    // is complete.
    if (index < 0 || index + 1 >= static_cast<long>(m_inputCells.size()))
        return nullptr;
    return m_inputCells[static_cast<std::size_t>(index + 1)];
}

std::shared_ptr<QVWRCIVInputCell> QVRandomCodeInputView::previousInputCellWithCurrentInputCell(const QVWRCIVInputCell* cell) const
{
    const long index = indexOfCell(cell);
    // Covers both the unknown box (-1) and the first box (0), neither of which has a previous one.
    if (index <= 0)
        return nullptr;
    return m_inputCells[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<QVWRCIVInputCell> QVRandomCodeInputView::generateInputCellWithFrame(const CGRect& frame)
{
    return QVWRCIVInputCell::make(frame);
}

bool QVRandomCodeInputView::textFieldShouldBeginEditing(UITextField&)
{
    // Keeps the view alive until the method ends, even if the delegate drops the last other
    // reference to it during the call.
    auto keep = sharedFrom(this);
    if (auto delegate = m_delegate.lock())
        delegate->randomCodeInoputViewWillBeginEditing(*this);
    if (m_currentInputCell)
        m_currentInputCell->setHightlighted(true);
    return true;
}

// A key (or a dictated run of them) is taken only when each character is an acceptable one,
// so a hardware keyboard's letters never reach the code.
bool QVRandomCodeInputView::isAcceptable(const std::string& replacement) const
{
    // The whole text is tried first, so a caller's set may also hold entries longer than one
    // character. Otherwise "12" passes because "1" and "2" are both in the set, and "1a" fails on
    // the "a".
    if (m_acceptableCode.count(replacement))
        return true;
    const auto characters = composedCharacterSequences(replacement);
    return std::all_of(characters.begin(), characters.end(), [this](const std::string& character) { return m_acceptableCode.count(character) > 0; });
}

// Called for each edit before the field applies it; the result says whether the field may apply it
// too. An empty replacement means a deletion. The range is ignored, because the place of an edit
// is given by the current box and not by the cursor.
bool QVRandomCodeInputView::textField(UITextField&, NSRange, const std::string& replacement)
{
    if (!m_currentInputCell)
        return true;
    // The delegate called from reportResult may let go of the view, and this method still has to
    // finish.
    auto keep = sharedFrom(this);
    if (replacement.empty()) {
        // While typing, the current box is the empty one after the last digit, so deleting has to
        // step back: with 1 and 2 entered and the third box current, the 2 is erased and the
        // second box becomes current. In an empty first box nothing happens.
        if (m_currentInputCell->digitText().empty()) {
            if (auto previous = previousInputCellWithCurrentInputCell(m_currentInputCell.get())) {
                previous->setHightlighted(true);
                previous->setDigitText("");
                m_currentInputCell->setHightlighted(false);
                m_currentInputCell = previous;
            }
        } else {
            // Reached when the last box is full, as it stays current after being filled. Its digit
            // goes, and the highlight that filling took away returns.
            m_currentInputCell->setDigitText("");
            m_currentInputCell->setHightlighted(true);
        }
        return true;
    }
    // Checked before any box is touched, so a refused key changes neither the boxes nor the hidden
    // field.
    if (!isAcceptable(replacement))
        return false;
    m_currentInputCell->setDigitText(replacement);
    m_currentInputCell->setHightlighted(false);
    if (auto next = nextInputCellWithCurrentInputCell(m_currentInputCell.get())) {
        next->setHightlighted(true);
        m_currentInputCell = next;
    } else {
        // The last box remains current, so a further accepted key replaces its digit and reports
        // the code again.
        reportResult();
    }
    return true;
}

void QVRandomCodeInputView::reportResult()
{
    // The delegate is held weakly; locking it keeps it alive through the call, and if it is gone
    // no code is put together.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    std::string code;
    // The boxes are stored from left to right, so joining them in order gives the code as typed.
    for (const auto& cell : m_inputCells)
        code += cell->digitText();
    delegate->randomCodeInoputView(*this, code);
}
