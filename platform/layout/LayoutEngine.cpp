#include "layout/LayoutEngine.h"

struct LayoutEngine::State {
};

LayoutEngine::LayoutEngine()
    : m_state(std::make_unique<State>())
{
}

LayoutEngine::~LayoutEngine() = default;
