/*
 * Keeps one fault per request name and counts the uses. Request handlers draw from it with take,
 * handshakes with takeHandshakeStall; both hand out a copy, so the caller can act on a fault for
 * long without the lock, while a limited fault is counted down in the map and removed at its last
 * use. The counts given by taken outlive the clearing of a fault.
 */
#include "maker-server/FaultTable.h"

void FaultTable::set(const std::string& requestName, const Fault& fault)
{
    std::function<void()> observer;
    {
        std::lock_guard lock(m_mutex);
        m_faults[requestName] = fault;
        if (fault.kind == Fault::Kind::StalledHandshake)
            observer = m_handshakeStallObserver;
    }
    // Called after the lock is released: an observer that came back into the table would otherwise
    // deadlock on the mutex.
    if (observer)
        observer();
}

void FaultTable::setHandshakeStallObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_mutex);
    m_handshakeStallObserver = std::move(observer);
}

std::optional<std::pair<std::string, Fault>> FaultTable::takeHandshakeStall()
{
    std::lock_guard lock(m_mutex);
    // A handshake names no request, so the first stall in order of request name is used.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->second.kind != Fault::Kind::StalledHandshake)
            continue;
        auto taken = std::make_pair(it->first, it->second);
        ++m_taken[it->first];
        if (it->second.times > 0 && --it->second.times == 0)
            m_faults.erase(it);
        return taken;
    }
    return std::nullopt;
}

void FaultTable::clear(const std::string& requestName)
{
    std::lock_guard lock(m_mutex);
    m_faults.erase(requestName);
}

void FaultTable::clearAll()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<Fault> FaultTable::take(const std::string& requestName, bool onReusedConnection)
{
    std::lock_guard lock(m_mutex);
    auto it = m_faults.find(requestName);
    if (it == m_faults.end() || it->second.kind == Fault::Kind::StalledHandshake)
        return std::nullopt;
    if (it->second.kind == Fault::Kind::DropReused && !onReusedConnection)
        return std::nullopt;
    Fault fault = it->second;
    ++m_taken[requestName];
    // With times 2 the first take leaves 1 and the second reaches 0 and erases; 0 from the start
    // skips the countdown.
    if (fault.times > 0 && --it->second.times == 0)
        m_faults.erase(it);
    return fault;
}

int FaultTable::taken(const std::string& requestName) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_taken.find(requestName);
    return it == m_taken.end() ? 0 : it->second;
}

nlohmann::json FaultTable::toJson() const
{
    std::lock_guard lock(m_mutex);
    auto value = nlohmann::json::object();
    for (auto& [name, fault] : m_faults)
        value[name] = fault.toJson();
    return value;
}
