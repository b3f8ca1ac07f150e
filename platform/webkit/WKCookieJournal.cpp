#include "webkit/WKCookieJournal.h"

#include <algorithm>
#include <string_view>

std::shared_ptr<WKCookieJournal> WKCookieJournal::make(Reader reader)
{
    auto journal = std::make_shared<WKCookieJournal>(std::move(reader));
    journal->mark(nullptr);
    return journal;
}

WKCookieJournal::WKCookieJournal(Reader reader)
    : m_reader(std::move(reader))
{
}

void WKCookieJournal::mark(std::function<void(Position)> completion)
{
    const std::uint64_t id = m_nextRead++;
    m_reads.emplace(id, Read { m_ownChangesTaken + m_ownChanges.size(), std::move(completion), false, std::nullopt });
    // A reader may answer at once; a journal gone by the answer takes nothing.
    m_reader([weak = weak_from_this(), id](std::optional<std::vector<WKJarCookie>> cookies) {
        if (auto journal = weak.lock())
            journal->readArrived(id, std::move(cookies));
    });
}

void WKCookieJournal::noteOwnChange(const NSHTTPCookie& cookie, bool removing)
{
    m_ownChanges.push_back(OwnChange { cookie.place(), removing ? std::nullopt : std::optional<std::string>(cookie.value()) });
}

void WKCookieJournal::readArrived(std::uint64_t id, std::optional<std::vector<WKJarCookie>> cookies)
{
    auto found = m_reads.find(id);
    if (found == m_reads.end())
        return;
    found->second.answered = true;
    found->second.cookies = std::move(cookies);
    while (!m_reads.empty() && m_reads.begin()->second.answered) {
        Read read = std::move(m_reads.begin()->second);
        m_reads.erase(m_reads.begin());
        // A jar that could not be read leaves our changes to the next read that can.
        if (read.cookies)
            take(read);
        if (read.completion)
            read.completion(position());
    }
}

void WKCookieJournal::take(Read& read)
{
    std::unordered_map<std::string, WKJarCookie> now;
    for (auto& jarCookie : *read.cookies) {
        auto place = jarCookie.cookie->place();
        now.insert_or_assign(std::move(place), std::move(jarCookie));
    }
    // What the jar would hold had only we changed it since the last read: our changes asked
    // before this read are in it, those asked after are not.
    std::unordered_map<std::string, std::optional<std::string>> ours;
    for (; m_ownChangesTaken < read.ownChangesAsked && !m_ownChanges.empty(); ++m_ownChangesTaken) {
        ours.insert_or_assign(m_ownChanges.front().place, std::move(m_ownChanges.front().value));
        m_ownChanges.pop_front();
    }
    if (m_hasBaseline) {
        auto expected = [&](const std::string& place) -> std::optional<std::string> {
            if (auto own = ours.find(place); own != ours.end())
                return own->second;
            auto held = m_jar.find(place);
            return held == m_jar.end() ? std::nullopt : std::optional<std::string>(held->second.cookie->value());
        };
        // Ours first: a change of the web's that the read shows beside one of ours came after it.
        for (const auto& [place, value] : ours)
            m_entries.push_back(Entry { place, std::nullopt });
        for (const auto& [place, jarCookie] : now) {
            if (expected(place) != jarCookie.cookie->value())
                m_entries.push_back(Entry { place, Change { jarCookie, false } });
        }
        for (const auto& [place, jarCookie] : m_jar) {
            if (!now.contains(place) && expected(place))
                m_entries.push_back(Entry { place, Change { jarCookie, true } });
        }
        while (m_entries.size() > kMaxEntries) {
            m_entries.pop_front();
            ++m_firstKept;
        }
    }
    m_hasBaseline = true;
    m_jar = std::move(now);
}

std::vector<WKCookieJournal::Change> WKCookieJournal::changesBetween(Position from, Position to) const
{
    const Position begin = std::max(from, m_firstKept);
    const Position end = std::min(to, position());
    std::unordered_map<std::string_view, Position> last;
    for (Position at = begin; at < end; ++at)
        last.insert_or_assign(m_entries[at - m_firstKept].place, at);
    std::vector<Change> changes;
    for (Position at = begin; at < end; ++at) {
        const Entry& entry = m_entries[at - m_firstKept];
        if (entry.web && last.at(entry.place) == at)
            changes.push_back(*entry.web);
    }
    return changes;
}
