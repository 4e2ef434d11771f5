#pragma once
// A bounded undo history: snapshots of an object's state, oldest first, with
// a current position. The owner pushes every new state and steps back and
// forward through the snapshots; the edit widget keeps its text this way.
//
// A state stepped to is handed back to the owner, who applies it in a way
// that pushes it again: that push meets the current state and records
// nothing, so stepping never changes the history.
#include <cstdint>
#include <deque>

namespace zu::misc {

template <typename T, typename Container = std::deque<T>>
class CObjectStateHistory
{
public:
    explicit CObjectStateHistory(uint32_t maxCount = 0) : m_MaxCount(maxCount) {}

    // The history keeps at most this many states plus the current one.
    void SetMaxCount(uint32_t count) { m_MaxCount = count; }
    uint32_t GetMaxCount() const { return m_MaxCount; }

    // Records a new current state. The states stepped back over are lost
    // first; only then is the oldest dropped when there are still more than
    // the maximum, so a push after undoing back to the oldest state keeps
    // that state (dropping first would take the current state with it and
    // the cut would then empty the whole history).
    void PushObject(const T& state)
    {
        if (!m_States.empty() && state == m_States[m_Position - 1])
            return;
        m_States.erase(m_States.begin() + m_Position, m_States.end());
        if (m_States.size() > m_MaxCount) {
            m_States.pop_front();
            --m_Position;
        }
        m_States.push_back(state);
        m_Position = uint32_t(m_States.size());
    }

    // The state before the current one becomes current and is copied to
    // state; false, and nothing changed, at the oldest state or when empty.
    bool StepBack(T& state)
    {
        if (m_Position < 2)
            return false;
        --m_Position;
        state = m_States[m_Position - 1];
        return true;
    }

    // The same toward the newest state.
    bool StepForward(T& state)
    {
        if (m_States.empty() || m_Position >= m_States.size())
            return false;
        ++m_Position;
        state = m_States[m_Position - 1];
        return true;
    }

    const Container& GetStates() const { return m_States; }
    // 1-based place of the current state; 0 while empty.
    uint32_t GetPosition() const { return m_Position; }

private:
    Container m_States;
    uint32_t m_Position = 0;
    uint32_t m_MaxCount;
};

} // namespace zu::misc
