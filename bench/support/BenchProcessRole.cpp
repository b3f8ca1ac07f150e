/*
 * Keeps role entries in a map by name and runs the one the environment names. The map is a
 * function-local static, so static initialisers in other files can add to it in whatever order
 * they run.
 */
#include "BenchProcessRole.h"

#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::function<int()>>& roles()
{
    static std::map<std::string, std::function<int()>> s_roles;
    return s_roles;
}

} // namespace

bool BenchProcessRole::add(std::string name, std::function<int()> entry)
{
    // Adding a name again replaces its entry.
    roles()[std::move(name)] = std::move(entry);
    return true;
}

std::optional<int> BenchProcessRole::runFromEnvironment()
{
    const char* name = std::getenv(kVariable);
    if (!name)
        return std::nullopt;
    auto found = roles().find(name);
    if (found == roles().end())
        return std::nullopt;
    return found->second();
}
