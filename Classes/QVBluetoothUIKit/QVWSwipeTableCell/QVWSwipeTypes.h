#pragma once

// Which strip a swipe shows: LeftToRight moves the content right and shows the left strip.
enum class QVWSwipeDirection : int { LeftToRight = 0, RightToLeft = 1 };

enum class QVWSwipeState : int {
    None = 0,
    SwipingLeftToRight = 1,
    SwipingRightToLeft = 2,
    ExpandingLeftToRight = 3,
    ExpandingRightToLeft = 4,
};

// How the buttons appear while a strip opens; unknown codes leave them where they are.
enum class QVWSwipeTransition : int { Border = 0, Static = 1, Drag = 2, Clip = 3, Transition3D = 4 };

// Where an expanded button goes; unknown codes place it as Edge does.
enum class QVWSwipeExpansionLayout : int { Edge = 0, Fill = 1, Still = 2 };

// Codes above the last one ease as OutCubic.
enum class QVWSwipeEasingFunction : int {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InBounce = 7,
    OutBounce = 8,
    InOutBounce = 9,
};
