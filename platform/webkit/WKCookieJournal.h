#pragma once

#include "network/NSHTTPCookie.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One cookie of WebKit's jar, with a Set-Cookie field that gives it again (a host-only cookie
// names no domain, a domain cookie its domain with the dot; the lifetime goes as Max-Age) and
// one that removes it.
struct WKJarCookie {
    std::shared_ptr<NSHTTPCookie> cookie;
    std::string settingField;
    std::string removingField;
};

// What the web did to the cookie jar, in the order the jar showed it: the cookies responses and
// page scripts set, changed or removed. The changes we ask for ourselves are noted as they are
// asked and are none of the web's. A mark reads the jar at once and holds nothing up; once that
// read is in, the mark is told the journal's position there, so the entries between two marks
// are the changes between their reads. Reads are taken in the order they were asked, whatever
// the order of their answers. Main thread only.
class WKCookieJournal : public std::enable_shared_from_this<WKCookieJournal> {
public:
    using Position = std::uint64_t;
    using JarCookiesCompletion = std::function<void(std::optional<std::vector<WKJarCookie>>)>;
    // Reads the whole jar; nullopt when the jar could not be read, which tells nothing.
    using Reader = std::function<void(JarCookiesCompletion)>;

    // A change the web made: the cookie it set or removed.
    struct Change {
        WKJarCookie jarCookie;
        bool removed { false };
        const std::string& field() const { return removed ? jarCookie.removingField : jarCookie.settingField; }
    };

    // Reads the jar once as it stands, which makes no entry.
    static std::shared_ptr<WKCookieJournal> make(Reader reader);
    explicit WKCookieJournal(Reader reader);

    void mark(std::function<void(Position)> completion);
    // The web's changes from one position up to another as they stand at the second: the last
    // change of each cookie, unless a change of ours came after it. The oldest entries go once
    // kMaxEntries are kept.
    std::vector<Change> changesBetween(Position from, Position to) const;
    // A change of ours about to be asked of the jar: the cookie set, or removed.
    void noteOwnChange(const NSHTTPCookie& cookie, bool removing);

    static constexpr std::size_t kMaxEntries = 1024;

private:
    struct Read {
        // How many changes of ours had been asked for when it was.
        std::uint64_t ownChangesAsked { 0 };
        std::function<void(Position)> completion;
        bool answered { false };
        std::optional<std::vector<WKJarCookie>> cookies;
    };
    struct OwnChange {
        std::string place;
        std::optional<std::string> value;
    };
    // A change of the web's, or the place of one of ours.
    struct Entry {
        std::string place;
        std::optional<Change> web;
    };

    void readArrived(std::uint64_t id, std::optional<std::vector<WKJarCookie>> cookies);
    void take(Read& read);
    Position position() const { return m_firstKept + m_entries.size(); }

    Reader m_reader;
    std::map<std::uint64_t, Read> m_reads;
    std::uint64_t m_nextRead { 0 };
    bool m_hasBaseline { false };
    // The jar at the last read taken, by place.
    std::unordered_map<std::string, WKJarCookie> m_jar;
    std::deque<OwnChange> m_ownChanges;
    std::uint64_t m_ownChangesTaken { 0 };
    std::deque<Entry> m_entries;
    Position m_firstKept { 0 };
};
